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
// or the stored pixels moved by one pixel; at any other phase it is drawn
// again into a scratch bitmap and compared. A renderer that does not round
// never matches at a new phase, and then the cache only helps a string that
// stands still.
//
// Texts move between slots: the scope's traffic slots are filled afresh on
// every refresh, and an aircraft that joins or leaves the list moves those
// after it by one. A slot draws through whichever stored rendering holds
// its text (an index by text finds it), so a text that moves keeps its
// rendering and what was learned about its phases. A rendering that another
// slot drew this frame stays with it; the same text in two slots has two.
//
// The lines of a data block may be copied as one: between BeginBlock and
// EndBlock the copies wait, and when their inks do not overlap they are put
// side by side into one bitmap and copied in one call, which gives the
// pixels of the separate copies (each pixel takes at most one of them, and
// a blank pixel leaves the scope as it was). A GDI+ call costs more than
// the pixels it copies, under Wine by far. Each block keeps its bitmap, and
// puts it together again only when a line's rendering or the lines' places
// relative to each other change.
//
// The storage is made by Prepare, a slot's bitmap on its first use, and all
// of it is bounded: at most kMaxBytes of the lines' renderings, and as much
// again of the blocks' bitmaps (made on the first block's use).
#pragma once

#include <cstdint>
#include <memory>

#include "GdiObjects.h"
#include "GdiplusFlat.h"

namespace pelmora::gdi {

// Where along one axis a stored rendering gives the direct drawing's pixels.
// A text whose layout origin lands at a whole pixel n plus a phase p
// (0 <= p < 1) draws the stored pixels moved to n + shift exactly when
// p - shift lies in one span: glyphs are rounded to whole pixels, each by a
// monotonic step, so the offsets that round like the stored one's form one
// interval less than a pixel long, and every offset between two seen to
// round alike rounds alike too.
class PhaseSpan {
 public:
  // The rendering was made at this phase: known there only.
  void Reset(float phase);
  // Seen: at this phase the pixels are the stored ones moved by shift.
  void Learn(float phase, int shift);
  // The shift, -1, 0 or 1, that gives the pixels at this phase; false when
  // it is not known.
  bool Find(float phase, int& shift) const;
  // The offsets not known yet lie between High() and Low() + 1.
  float Low() const { return low_; }
  float High() const { return high_; }

 private:
  float low_ = 1.0f;
  float high_ = 0.0f;
};

// Whether a fresh rendering is a stored one moved by (dx, dy) whole pixels,
// each -1, 0 or 1; both of width x height premultiplied pixels.
bool FindShift(const uint32_t* stored, const uint32_t* fresh, int32_t width, int32_t height, int& dx, int& dy);

// Whether any pixel within border pixels of the edge has ink.
bool InkAtBorder(const uint32_t* pixels, int32_t width, int32_t height, int32_t border);

class TextCache {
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

  // Draws text as graphics.DrawText(text, font, origin, brush, format)
  // would, through slot's bitmap when it can. graphics' world transform
  // must be the prepared one, or set aside by the Draw before: a copy sets
  // it aside and leaves it so, for the next copy in a run (the lines of a
  // data block) to do without setting it twice.
  void Draw(GraphicsRecord& graphics, int32_t slot, const gdip::Char* text, const FontRecord* font, gdip::PointF origin,
            const BrushRecord* brush, const StringFormatRecord* format);
  // Asks for the stored renderings of `count` slots from `first` to be
  // brought into the processor's cache ahead of their Draws: between two
  // frames everything else the frame touches pushes them out.
  void Prefetch(int32_t first, int32_t count) const;
  // After a run of Draws: graphics' world transform is the prepared one
  // again, and a block's waiting copies are made.
  void Finish(GraphicsRecord& graphics);

  // The Draws until EndBlock are the lines of one block; EndBlock makes
  // their copies. A direct drawing in between makes the waiting ones first,
  // so the order of what overlaps stays.
  void BeginBlock(int32_t block);
  void EndBlock(GraphicsRecord& graphics);

  const Counts& DrawCounts() const { return counts_; }

 private:
  struct Entry;

  void Release();
  bool Render(const gdip::Char* text, const FontRecord* font, const BrushRecord* brush,
              const StringFormatRecord* format, gdip::PointF phase);
  void Store(Entry& entry, const gdip::Char* text, const FontRecord* font, const BrushRecord* brush,
             const StringFormatRecord* format, bool direct);
  void Copy(GraphicsRecord& graphics, Entry& entry, int32_t left, int32_t top);
  void CopyNow(GraphicsRecord& graphics, const Entry& entry, int32_t left, int32_t top);
  void SetTransformAside(GraphicsRecord& graphics);
  void FlushBlock(GraphicsRecord& graphics);
  struct Block;
  bool CopyAsOne(GraphicsRecord& graphics);
  bool MakeBlocks();
  bool PutTogether(Block& block);
  void Probe(Entry& entry, bool alongX, gdip::PointF phase, const gdip::Char* text, const FontRecord* font,
             const BrushRecord* brush, const StringFormatRecord* format);
  uint32_t* Pixels(int32_t index) const;
  // The index by text: an entry not drawn this frame that holds text
  // (drawn with font, brush and format); -1 when none does.
  int32_t FindEntry(const gdip::Char* text, const void* font, const void* brush, const void* format) const;
  void Index(int32_t entry);
  void Unindex(int32_t entry);
  // Slot and the slot drawing through `entry` exchange their renderings.
  void Exchange(int32_t slot, int32_t entry);

  ScaleTranslate transform_;
  float emDesignUnits_ = 0.0f;
  int32_t requestedSlots_ = 0;
  int32_t slots_ = 0;  // slots with a bitmap
  int32_t width_ = 0;
  int32_t height_ = 0;
  // Where a text's layout origin lies in its bitmap, at phase (0, 0).
  int32_t originX_ = 0;
  int32_t originY_ = 0;
  std::unique_ptr<uint32_t[]> pixels_;  // every slot's bitmap, then the scratch
  std::unique_ptr<Entry[]> entries_;    // one per slot: the renderings
  // Which entry each slot draws through, and the other way round.
  std::unique_ptr<int32_t[]> slotEntry_;
  std::unique_ptr<int32_t[]> entrySlot_;
  // The index by text: chains of entries per bucket of the texts' hashes.
  uint32_t buckets_ = 0;  // a power of two
  std::unique_ptr<int32_t[]> bucketFirst_;
  std::unique_ptr<int32_t[]> entryNext_;
  uint32_t frame_ = 0;
  gdip::GpBitmap* scratch_ = nullptr;
  RecordPtr<GraphicsRecord> scratchGraphics_;
  int32_t probesLeft_ = kProbesPerFrame;
  bool transformSetAside_ = false;  // by a copy, until Finish

  // A block's copies while it is open, and the bitmap they are put into.
  static constexpr int kMaxBlockLines = 8;
  struct Waiting {
    const Entry* entry;
    int32_t left;  // where the slot's whole bitmap would go
    int32_t top;
  };
  bool blockOpen_ = false;
  int32_t openBlock_ = -1;
  int waitingCount_ = 0;
  Waiting waiting_[kMaxBlockLines] = {};
  int32_t requestedBlocks_ = 0;
  int32_t blockCount_ = 0;  // made: at most kMaxBytes of them
  int32_t blockWidth_ = 0;
  int32_t blockHeight_ = 0;
  bool blocksRefused_ = false;
  std::unique_ptr<uint32_t[]> blockPixels_;
  std::unique_ptr<Block[]> blocks_;
  std::unique_ptr<bool[]> blockRowUsed_;  // rows of a block's bitmap a line has reached
  Counts counts_;
};

}  // namespace pelmora::gdi
