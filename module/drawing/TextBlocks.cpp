#include "TextBlocks.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace pelmora::gdi {

// What a block's bitmap holds: the renderings it was put together from,
// each line's place relative to the first's, and where the ink of them all
// lies relative to the first line's place; or that they share a pixel.
struct TextBlocks::Block {
  BitmapRecord bitmap;  // made on the block's first copy as one
  bool valid = false;
  bool together = false;  // false: the inks share a pixel or do not fit
  int count = 0;
  const LineRendering* lines[kMaxLines] = {};
  uint32_t versions[kMaxLines] = {};
  int32_t dx[kMaxLines] = {};
  int32_t dy[kMaxLines] = {};
  InkBox ink = {0, 0, 0, 0};
  InkRow* rows = nullptr;  // where in the bitmap the ink lies, once together
  int32_t rowCount = 0;
  bool packed = false;

  bool Holds(const WaitingLine* waiting, int waitingCount) const {
    if (!valid || count != waitingCount) return false;
    for (int i = 0; i < count; ++i) {
      if (lines[i] != waiting[i].line || versions[i] != waiting[i].line->version ||
          dx[i] != waiting[i].left - waiting[0].left || dy[i] != waiting[i].top - waiting[0].top) {
        return false;
      }
    }
    return true;
  }
  void Remember(const WaitingLine* waiting, int waitingCount) {
    valid = true;
    count = waitingCount;
    for (int i = 0; i < count; ++i) {
      lines[i] = waiting[i].line;
      versions[i] = waiting[i].line->version;
      dx[i] = waiting[i].left - waiting[0].left;
      dy[i] = waiting[i].top - waiting[0].top;
    }
  }
};

TextBlocks::TextBlocks() = default;
TextBlocks::~TextBlocks() { Release(); }

void TextBlocks::Configure(int32_t count, int32_t width, int32_t height, size_t maxBytes) {
  Release();
  requested_ = count;
  width_ = width;
  height_ = height;
  maxBytes_ = maxBytes;
}

void TextBlocks::Release() {
  blocks_.reset();  // their bitmaps before the pixels under them
  pixels_.reset();
  rows_.reset();
  rowUsed_.reset();
  count_ = 0;
  requested_ = 0;
  width_ = 0;
  height_ = 0;
  refused_ = false;
}

uint32_t* TextBlocks::PixelsOf(const Block& block) const {
  return pixels_.get() + static_cast<size_t>(&block - blocks_.get()) * width_ * height_;
}

// The storage of the blocks' bitmaps, once; a block's GDI+ bitmap is made on
// its first use.
bool TextBlocks::Make() {
  if (blocks_) return true;
  if (refused_ || requested_ <= 0 || width_ <= 0 || height_ <= 0) return false;
  refused_ = true;  // until made
  const size_t blockBytes = static_cast<size_t>(width_) * height_ * sizeof(uint32_t);
  const size_t fitting = maxBytes_ / blockBytes;
  const int32_t count = fitting < static_cast<size_t>(requested_) ? static_cast<int32_t>(fitting) : requested_;
  if (count <= 0) return false;
  pixels_.reset(new (std::nothrow) uint32_t[static_cast<size_t>(count) * width_ * height_]());
  blocks_.reset(new (std::nothrow) Block[count]);
  rows_.reset(new (std::nothrow) InkRow[static_cast<size_t>(count) * height_]);
  rowUsed_.reset(new (std::nothrow) bool[height_]);
  if (!pixels_ || !blocks_ || !rows_ || !rowUsed_) {
    blocks_.reset();
    pixels_.reset();
    rows_.reset();
    rowUsed_.reset();
    return false;
  }
  for (int32_t i = 0; i < count; ++i) blocks_[i].rows = rows_.get() + static_cast<size_t>(i) * height_;
  count_ = count;
  refused_ = false;
  return true;
}

bool TextBlocks::Compose(int32_t block, const WaitingLine* lines, int count, bool image, BlockCopy& copy) {
  if (block < 0 || count > kMaxLines || !Make() || block >= count_) return false;
  Block& held = blocks_[block];
  // Blended as memory, the rows' pixels are read fastest packed; a GDI+
  // bitmap needs them in their places.
  const bool laidOutAsAsked = !held.together || held.packed == !image;
  if (!held.Holds(lines, count) || !laidOutAsAsked) {
    held.Remember(lines, count);
    held.together = PutTogether(held);
    held.packed = held.together && !image;
    if (held.packed) PackRows(PixelsOf(held), width_, held.rows, held.rowCount);
  }
  if (!held.together) return false;
  if (image && held.bitmap.handle == nullptr) {
    held.bitmap.MakeOver(PixelsOf(held), width_, height_, width_);
    if (held.bitmap.handle == nullptr) return false;
  }
  copy = {image ? held.bitmap.handle : nullptr,
          PixelsOf(held),
          width_,
          held.rows,
          held.rowCount,
          held.packed,
          lines[0].left + held.ink.left,
          lines[0].top + held.ink.top,
          held.ink.right - held.ink.left,
          held.ink.bottom - held.ink.top};
  return true;
}

// The lines' inks into the block's bitmap from its top-left corner; false
// when two share a pixel (one would be composited over the other) or they
// do not fit. Their boxes may overlap where one of the two is blank.
bool TextBlocks::PutTogether(Block& block) {
  InkBox placed[kMaxLines];
  InkBox& all = block.ink;  // relative to the first line's place
  for (int i = 0; i < block.count; ++i) {
    const InkBox& ink = block.lines[i]->ink;
    placed[i] = {block.dx[i] + ink.left, block.dy[i] + ink.top, block.dx[i] + ink.right, block.dy[i] + ink.bottom};
    all = i == 0 ? placed[0]
                 : InkBox{std::min(all.left, placed[i].left), std::min(all.top, placed[i].top),
                          std::max(all.right, placed[i].right), std::max(all.bottom, placed[i].bottom)};
  }
  const int32_t width = all.right - all.left;
  const int32_t height = all.bottom - all.top;
  if (width > width_ || height > height_) return false;
  uint32_t* pixels = PixelsOf(block);
  for (int32_t y = 0; y < height; ++y) {
    std::memset(pixels + static_cast<size_t>(y) * width_, 0, static_cast<size_t>(width) * 4);
    rowUsed_[y] = false;
  }
  for (int i = 0; i < block.count; ++i) {
    if (!AddLine(*block.lines[i], placed[i].left - all.left, placed[i].top - all.top, pixels)) return false;
  }
  block.rowCount = InkRowsOf(pixels, width, height, width_, block.rows);
  return true;
}

// A line's ink into a block's pixels, its ink box's top-left corner at
// (left, top); false when it has ink where another line put some.
bool TextBlocks::AddLine(const LineRendering& line, int32_t left, int32_t top, uint32_t* pixels) {
  const int32_t columns = line.ink.right - line.ink.left;
  for (int32_t y = line.ink.top; y < line.ink.bottom; ++y) {
    const uint32_t* source = line.pixels + static_cast<size_t>(y) * line.stride + line.ink.left;
    const int32_t row = top + y - line.ink.top;
    uint32_t* target = pixels + static_cast<size_t>(row) * width_ + left;
    // A row no other line has reached yet is blank: the line's row as it is.
    if (!rowUsed_[row]) {
      std::memcpy(target, source, static_cast<size_t>(columns) * 4);
      rowUsed_[row] = true;
      continue;
    }
    for (int32_t x = 0; x < columns; ++x) {
      if (source[x] == 0) continue;
      if (target[x] != 0) return false;
      target[x] = source[x];
    }
  }
  return true;
}

}  // namespace pelmora::gdi
