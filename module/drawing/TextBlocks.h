// The lines of a data block copied as one: when the inks of a block's lines
// do not share a pixel, they are put side by side into one bitmap, which
// gives the pixels of the separate copies (each pixel takes at most one of
// them, and a blank pixel leaves the scope as it was), and copied in one
// call: a GDI+ call costs more than the pixels it copies, under Wine by
// far. Each block keeps its bitmap, and puts it together again only when a
// line's rendering or the lines' places relative to each other change.
//
// The storage of all blocks' bitmaps is made on the first block's use and
// bounded; a block beyond it, or any when memory fails, goes line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "GdiObjects.h"
#include "PixelBlend.h"
#include "TextInk.h"

namespace pelmora::gdi {

// A stored rendering of one line as a block sees it.
struct LineRendering {
  const uint32_t* pixels = nullptr;  // its first pixel; rows `stride` pixels apart
  int32_t stride = 0;
  InkBox ink = {0, 0, 0, 0};  // the part that is copied
  uint32_t version = 0;       // one on with every rendering stored in these pixels
};

// A line of an open block: its rendering, and the whole pixel where the
// rendering's top-left corner goes.
struct WaitingLine {
  const LineRendering* line;
  int32_t left;
  int32_t top;
};

// What to copy for a block: its bitmap's width x height pixels from its
// top-left corner, to (x, y) in pixels, rows `stride` pixels apart from
// `pixels`, their ink in `rows` (InkRows). As memory, only the rows' pixels,
// packed one after another from `pixels`.
struct BlockCopy {
  gdip::GpImage* image;  // null unless asked for
  const uint32_t* pixels;
  int32_t stride;
  const InkRow* rows;
  int32_t rowCount;
  bool packed;
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

class TextBlocks {
 public:
  static constexpr int kMaxLines = 8;

  TextBlocks();
  ~TextBlocks();
  TextBlocks(const TextBlocks&) = delete;
  TextBlocks& operator=(const TextBlocks&) = delete;

  // Room for `count` blocks of bitmaps of width x height pixels, in at most
  // maxBytes; nothing is made yet. Forgets what was made before.
  void Configure(int32_t count, int32_t width, int32_t height, size_t maxBytes);
  void Release();

  // The copy that draws block `block`'s lines as one, put together anew
  // when its bitmap holds other renderings or places; false when they
  // cannot go as one (they share a pixel, do not fit, or there is no
  // storage for the block, or no GDI+ bitmap when `image` asks for one).
  bool Compose(int32_t block, const WaitingLine* lines, int count, bool image, BlockCopy& copy);

 private:
  struct Block;
  bool Make();
  bool PutTogether(Block& block);
  bool AddLine(const LineRendering& line, int32_t left, int32_t top, uint32_t* pixels);
  uint32_t* PixelsOf(const Block& block) const;

  int32_t requested_ = 0;
  int32_t count_ = 0;  // made
  int32_t width_ = 0;
  int32_t height_ = 0;
  size_t maxBytes_ = 0;
  bool refused_ = false;  // Make failed: not tried again until configured anew
  std::unique_ptr<uint32_t[]> pixels_;
  std::unique_ptr<Block[]> blocks_;
  std::unique_ptr<InkRow[]> rows_;   // each block's inked rows, height_ a block
  std::unique_ptr<bool[]> rowUsed_;  // rows of a block's bitmap a line has reached
};

}  // namespace pelmora::gdi
