// Text drawn through small bitmaps. GdipDrawString lays every string out
// anew (on libgdiplus nine tenths of its cost is that layout), so a string
// whose text, font, brush and format stay the same is drawn once into a
// premultiplied ARGB bitmap of its own and copied onto the scope from then
// on, at whole pixels, with the world transform set aside for the copy.
//
// A copy must give the direct call's pixels. GDI+ places glyphs on whole
// pixels (libgdiplus and Wine do), so where a string lands within a pixel,
// its sub-pixel phase, changes its pixels only through rounding: at some
// phases the glyphs move by a pixel, at others not at all. A copy is used
// only at phases where the string has been seen to draw the stored pixels,
// or the stored pixels moved by one pixel (TextInk.h); at any other phase
// it is drawn again into a scratch bitmap and compared. A renderer that
// does not round never matches at a new phase, and then the cache only
// helps a string that stands still.
//
// Texts move between slots: the scope's traffic slots are filled afresh on
// every refresh, and an aircraft that joins or leaves the list moves those
// after it by one. A slot draws through whichever stored rendering holds
// its text (found through TextIndex), so a text that moves keeps its
// rendering and what was learned about its phases. A rendering that another
// slot drew this frame stays with it; the same text in two slots has two.
//
// The lines of a block wait until the block ends and are then copied as one
// where they can be (TextBlocks.h). A direct drawing in between makes the
// waiting copies first, so the order of what overlaps stays.
//
// When the scope draws into pixels of its own (its back buffer), a copy is
// no GDI+ call at all: the cache composites the stored pixels into them
// itself (PixelBlend.h), where and when GDI+ would have copied them. GDI+
// draws into a bitmap over its caller's memory as it is called, so what
// it drew before is there to blend over, and what it draws after covers
// the blend.
//
// The layers: TextInk (pure functions of pixels), TextIndex (the index by
// text), TextBlocks (the blocks' bitmaps) and this class, which owns the
// renderings and the scratch bitmap and combines the rest.
//
// The storage is made by Prepare, a slot's bitmap on its first use, and all
// of it is bounded: at most kMaxBytes of the lines' renderings, and as much
// again of the blocks' bitmaps (made on the first block's use), and with
// each bitmap 6 bytes a row saying where its ink lies (a line's bitmap at
// 1252 x 1104 has rows of 68 pixels, 272 bytes).
#pragma once

#include <cstdint>
#include <memory>

#include "GdiObjects.h"
#include "GdiplusFlat.h"
#include "PixelBlend.h"
#include "TextBlocks.h"
#include "TextDrawer.h"
#include "TextIndex.h"
#include "TextInk.h"

namespace pelmora::gdi {

class TextCache final : public TextDrawer {
 public:
  // Longer texts are drawn directly.
  static constexpr int32_t kMaxCharacters = 15;
  static constexpr size_t kMaxBytes = 16u << 20;
  static constexpr int32_t kProbesPerFrame = 512;

  struct Counts {
    long copies = 0;   // drawn as a copy of the stored bitmap
    long renders = 0;  // drawn into the scratch bitmap first
    long direct = 0;   // drawn with GdipDrawString on the scope
    long probes = 0;   // drawn at a phase in between to learn it
    long moves = 0;    // a text found in another slot's rendering
    long blocks = 0;   // copies of several lines at once
  };

  TextCache();
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Room for `slots` texts drawn through `transform` with a font whose em
  // is emDesignUnits. Makes the storage when nothing is made yet or any of
  // the three changed, and keeps it otherwise; a slot's bitmap is made the
  // first time it is drawn. Slots beyond what kMaxBytes holds, and every
  // slot when memory or GDI+ fails, draw directly.
  // `blocks`: how many blocks may keep a bitmap of their lines (none when 0).
  void Prepare(int32_t slots, const ScaleTranslate& transform, float emDesignUnits, int32_t blocks = 0);

  // A new frame: its budget of drawings to learn phases.
  void BeginFrame() {
    probesLeft_ = kProbesPerFrame;
    ++frame_;
  }
  // The pixels that the graphics objects handed to Draw draw into, when
  // they are the caller's own (premultiplied ARGB, width x height in rows
  // of that width): copies then go into them as memory, without a GDI+
  // call. Null: copies go through GDI+. Holds until set again.
  void DrawInto(uint32_t* pixels, int32_t width, int32_t height) { target_ = {pixels, width, height, width}; }

  // Draws as TextDrawer::Draw, through slot's bitmap when it can.
  // graphics' world transform must be the prepared one, or set aside by
  // the Draw before: a copy sets it aside and leaves it so, for the next
  // copy in a run (the lines of a data block) to do without setting it
  // twice, until Finish or the block's end.
  void Draw(GraphicsRecord& graphics, int32_t slot, const gdip::Char* text, const FontRecord* font, gdip::PointF origin,
            const BrushRecord* brush, const StringFormatRecord* format) override;
  // Between two frames everything else the frame touches pushes the stored
  // renderings out of the processor's cache.
  void Prefetch(int32_t first, int32_t count) override;
  // The copies of a block's lines wait for its end, which is a Finish too;
  // `block` names the bitmap the block keeps (TextBlock opens and ends one).
  void BeginBlock(int32_t block) override;
  void EndBlock(GraphicsRecord& graphics) override;
  // After a run of Draws: graphics' world transform is the prepared one
  // again, and waiting copies are made.
  void Finish(GraphicsRecord& graphics);

  const Counts& DrawCounts() const { return counts_; }

 private:
  struct Text;
  struct Landing;
  struct Entry;

  void Release();
  bool LayOut(const ScaleTranslate& transform, float emDesignUnits);
  bool MakeStorage(int32_t count);
  bool MakeScratch(int32_t count, const ScaleTranslate& transform);
  uint32_t* Pixels(int32_t index) const;

  bool Land(gdip::PointF origin, Landing& landing) const;
  bool FindRendering(int32_t slot, const Text& text, bool& holds);
  // Slot and the slot drawing through `entry` exchange their renderings.
  void Exchange(int32_t slot, int32_t entry);
  void DrawDirect(GraphicsRecord& graphics, const Text& text, gdip::PointF origin);
  bool Render(const Text& text, gdip::PointF phase);
  void Store(Entry& entry, const Text& text, bool direct);
  void LearnShift(Entry& entry, const Text& text, gdip::PointF phase, int shiftX, int shiftY);
  void Probe(Entry& entry, const Text& text, bool alongX, gdip::PointF phase);

  void Copy(GraphicsRecord& graphics, Entry& entry, int32_t left, int32_t top);
  void CopyNow(GraphicsRecord& graphics, const Entry& entry, int32_t left, int32_t top);
  bool CopyBlock(GraphicsRecord& graphics);
  void SetTransformAside(GraphicsRecord& graphics);
  void FlushBlock(GraphicsRecord& graphics);

  ScaleTranslate transform_;
  float emDesignUnits_ = 0.0f;
  int32_t requestedSlots_ = 0;
  int32_t requestedBlocks_ = 0;
  int32_t slots_ = 0;  // slots with a bitmap
  int32_t width_ = 0;
  int32_t height_ = 0;
  // Where a text's layout origin lies in its bitmap, at phase (0, 0).
  int32_t originX_ = 0;
  int32_t originY_ = 0;
  std::unique_ptr<uint32_t[]> pixels_;  // every slot's bitmap, then the scratch
  std::unique_ptr<Entry[]> entries_;    // one per slot: the renderings
  std::unique_ptr<InkRow[]> rows_;      // each entry's inked rows, height_ a slot
  // Which entry each slot draws through, and the other way round.
  std::unique_ptr<int32_t[]> slotEntry_;
  std::unique_ptr<int32_t[]> entrySlot_;
  TextIndex index_;
  uint32_t frame_ = 0;
  BitmapRecord scratch_;
  RecordPtr<GraphicsRecord> scratchGraphics_;  // declared after its bitmap, so gone before it
  int32_t probesLeft_ = kProbesPerFrame;
  bool transformSetAside_ = false;            // by a copy, until Finish
  TargetPixels target_ = {nullptr, 0, 0, 0};  // DrawInto's

  // A block's copies while it is open.
  bool blockOpen_ = false;
  int32_t openBlock_ = -1;
  int waitingCount_ = 0;
  WaitingLine waiting_[TextBlocks::kMaxLines] = {};
  TextBlocks blocks_;
  Counts counts_;
};

}  // namespace pelmora::gdi
