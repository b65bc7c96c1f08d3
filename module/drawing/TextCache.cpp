#include "TextCache.h"

#include <cmath>
#include <cstring>
#include <new>

namespace pelmora::gdi {

using namespace gdip;

namespace {

// Room around the ink: a rendering with ink this close to its bitmap's
// edge may have been cut off there, and is drawn directly instead.
constexpr int32_t kBorderPixels = 2;
// A bitmap holds about twelve characters of a data block (eight ems) and a
// line of text with room above it (two and a quarter ems): 6 KB at the
// label font's default size on a 1252 x 1104 element, so that the four
// lines of all 556 targets fit kMaxBytes.
constexpr float kWidthEm = 8.0f;
constexpr float kHeightEm = 2.25f;
constexpr float kAboveOriginEm = 0.5f;
// Probing stops once the gap left is this narrow (in pixels), and after
// this many drawings for one axis.
constexpr float kNarrowestGap = 1.0f / 64.0f;
constexpr int kProbesPerAxis = 6;
// A block's bitmap is as high as this many lines' bitmaps: five lines a line
// height (1.2 ems) apart span 7.05 ems, less than 4 x 2.25.
constexpr int32_t kBlockBitmapLines = 4;
// Bitmaps beyond these sides are not worth caching.
constexpr float kLargestSidePixels = 1024.0f;

int32_t Length(const Char* text) {
  int32_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

bool SameText(const Char* a, const Char* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return false;
    if (*a == 0) return true;
  }
}

}  // namespace

// What one Draw draws: the text and the handles it is drawn with.
struct TextCache::Text {
  const Char* text;
  const FontRecord* font;
  const BrushRecord* brush;
  const StringFormatRecord* format;
};

// Where a text's layout origin lands: its bitmap's top-left corner at a
// whole pixel, and the phase within the pixel.
struct TextCache::Landing {
  PointF phase;
  int32_t left;
  int32_t top;
};

// One slot's rendering: its pixels (the line a block sees), the text they
// hold, what it was drawn with, and the phases at which they are known to
// give the direct drawing's pixels.
struct TextCache::Entry : LineRendering {
  // Over the part of the pixels that holds ink, or over all of them when
  // there is none: the rest is transparent, and copying transparent pixels
  // leaves the scope as it was, so only the ink is copied.
  BitmapRecord bitmap;
  // Where in the pixels the ink lies, row by row: what a blend into memory
  // reads, instead of the blank pixels around and between.
  InkRow* rows = nullptr;
  int32_t rowCount = 0;
  Char text[kMaxCharacters + 1] = {};
  const void* font = nullptr;
  const void* brush = nullptr;
  const void* format = nullptr;
  bool valid = false;   // holds a rendering of text
  bool direct = false;  // the text's ink does not fit: drawn directly
  uint32_t hash = 0;    // of text, font, brush and format, while valid
  uint32_t drawnFrame = 0;
  PhaseSpan x;
  PhaseSpan y;

  bool Holds(const Text& t) const {
    return valid && font == HandleOf(t.font) && brush == HandleOf(t.brush) && format == HandleOf(t.format) &&
           SameText(text, t.text);
  }
};

TextCache::TextCache() = default;
TextCache::~TextCache() { Release(); }

void TextCache::Release() {
  entries_.reset();          // their bitmaps before the pixels under them
  scratchGraphics_.reset();  // before its bitmap
  scratch_.Dispose();
  blocks_.Release();
  waitingCount_ = 0;
  pixels_.reset();
  rows_.reset();
  slotEntry_.reset();
  entrySlot_.reset();
  index_.Release();
  slots_ = 0;
}

uint32_t* TextCache::Pixels(int32_t index) const {
  return pixels_.get() + static_cast<size_t>(index) * static_cast<size_t>(width_) * height_;
}

void TextCache::Prepare(int32_t slots, const ScaleTranslate& transform, float emDesignUnits, int32_t blocks) {
  if (slots == requestedSlots_ && transform == transform_ && emDesignUnits == emDesignUnits_ &&
      blocks == requestedBlocks_) {
    return;
  }
  Release();
  requestedSlots_ = slots;
  requestedBlocks_ = blocks;
  transform_ = transform;
  emDesignUnits_ = emDesignUnits;
  if (slots <= 0 || !LayOut(transform, emDesignUnits)) return;
  const size_t bitmapBytes = static_cast<size_t>(width_) * height_ * sizeof(uint32_t);
  const size_t fitting = kMaxBytes / bitmapBytes - 1;  // one bitmap is the scratch
  const int32_t count = fitting < static_cast<size_t>(slots) ? static_cast<int32_t>(fitting) : slots;
  if (!MakeStorage(count) || !MakeScratch(count, transform)) return Release();
  slots_ = count;
  // Room for the lines of a block a line's height apart, a pixel's shift
  // either way.
  blocks_.Configure(blocks, width_ + 2, kBlockBitmapLines * height_, kMaxBytes);
}

// The bitmaps' size and where a text's origin lies in them; false when a
// font of that em, through that transform, is not worth caching.
bool TextCache::LayOut(const ScaleTranslate& transform, float emDesignUnits) {
  const float emX = emDesignUnits * transform.scaleX;
  const float emY = emDesignUnits * transform.scaleY;
  const float width = std::ceil(kWidthEm * emX) + 2.0f * kBorderPixels;
  const float height = std::ceil(kHeightEm * emY) + 2.0f * kBorderPixels;
  // NaN fails every comparison and stays uncached.
  if (!(emX > 0.0f && emY > 0.0f && width <= kLargestSidePixels && height <= kLargestSidePixels)) return false;
  width_ = static_cast<int32_t>(width);
  height_ = static_cast<int32_t>(height);
  originX_ = width_ / 2;
  originY_ = kBorderPixels + static_cast<int32_t>(std::ceil(kAboveOriginEm * emY));
  return true;
}

// Pixels for `count` slots and the scratch, the renderings and the index.
bool TextCache::MakeStorage(int32_t count) {
  pixels_.reset(new (std::nothrow) uint32_t[static_cast<size_t>(count + 1) * width_ * height_]());
  entries_.reset(new (std::nothrow) Entry[count]);
  rows_.reset(new (std::nothrow) InkRow[static_cast<size_t>(count) * height_]);
  slotEntry_.reset(new (std::nothrow) int32_t[count]);
  entrySlot_.reset(new (std::nothrow) int32_t[count]);
  if (!index_.Make(count) || !pixels_ || !entries_ || !rows_ || !slotEntry_ || !entrySlot_) return false;
  for (int32_t i = 0; i < count; ++i) {
    slotEntry_[i] = entrySlot_[i] = i;
    entries_[i].pixels = Pixels(i);
    entries_[i].stride = width_;
    entries_[i].rows = rows_.get() + static_cast<size_t>(i) * height_;
  }
  return true;
}

// The scratch bitmap after the slots' and a graphics object drawing into
// it, set as the frame sets the scope's graphics; only the scale: a text's
// place in the scratch bitmap is given in pixels.
bool TextCache::MakeScratch(int32_t count, const ScaleTranslate& transform) {
  scratch_.MakeOver(Pixels(count), width_, height_, width_);
  scratchGraphics_ = AllocateRecord<GraphicsRecord>();
  if (scratch_.handle == nullptr || !scratchGraphics_) return false;
  scratchGraphics_->lastStatus = GdipGetImageGraphicsContext(scratch_.handle, &scratchGraphics_->handle);
  if (scratchGraphics_->handle == nullptr) return false;
  scratchGraphics_->SetSmoothingMode(SmoothingModeAntiAlias);
  scratchGraphics_->SetTextRenderingHint(TextRenderingHintAntiAlias);
  scratchGraphics_->ScaleWorldTransform(transform.scaleX, transform.scaleY, MatrixOrderPrepend);
  return true;
}

// Draws text into the cleared scratch bitmap with its layout origin at
// (originX_, originY_) plus the phase, in pixels.
bool TextCache::Render(const Text& text, PointF phase) {
  std::memset(Pixels(slots_), 0, static_cast<size_t>(width_) * height_ * sizeof(uint32_t));
  const PointF origin = {(static_cast<float>(originX_) + phase.X) / transform_.scaleX,
                         (static_cast<float>(originY_) + phase.Y) / transform_.scaleY};
  ++counts_.renders;
  return scratchGraphics_->DrawText(text.text, text.font, origin, text.brush, text.format) == Ok;
}

// The scratch rendering becomes the entry's, for this text; its bitmap is
// made anew when the ink lies elsewhere.
void TextCache::Store(Entry& entry, const Text& text, bool direct) {
  const int32_t index = static_cast<int32_t>(&entry - entries_.get());
  if (entry.valid) index_.Remove(index, entry.hash);
  std::memcpy(Pixels(index), Pixels(slots_), static_cast<size_t>(width_) * height_ * sizeof(uint32_t));
  std::memcpy(entry.text, text.text, static_cast<size_t>(Length(text.text) + 1) * sizeof(Char));
  entry.font = HandleOf(text.font);
  entry.brush = HandleOf(text.brush);
  entry.format = HandleOf(text.format);
  entry.direct = direct;
  entry.valid = true;
  ++entry.version;
  entry.hash = TextHash(entry.text, entry.font, entry.brush, entry.format);
  index_.Add(index, entry.hash);
  entry.rowCount = InkRowsOf(Pixels(index), width_, height_, width_, entry.rows);
  InkBox ink = InkOf(Pixels(index), width_, height_);
  if (ink.Empty()) ink = {0, 0, width_, height_};
  if (entry.bitmap.handle != nullptr && ink == entry.ink) return;
  entry.ink = ink;
  entry.bitmap.MakeOver(Pixels(index) + static_cast<size_t>(ink.top) * width_ + ink.left, ink.right - ink.left,
                        ink.bottom - ink.top, width_);
}

// A rendering of the text for a slot that holds another: one that no slot
// drew this frame, found by the index, becomes the slot's; `holds` says
// whether there was one. False when the text is too long to store.
bool TextCache::FindRendering(int32_t slot, const Text& text, bool& holds) {
  // A stored text is never longer than a bitmap holds, so only a text that
  // the slot does not hold needs its length checked.
  if (Length(text.text) > kMaxCharacters) return false;
  const void* font = HandleOf(text.font);
  const void* brush = HandleOf(text.brush);
  const void* format = HandleOf(text.format);
  const int32_t found = index_.Find(TextHash(text.text, font, brush, format), [&](int32_t e) {
    const Entry& entry = entries_[e];
    // One drawn this frame shows the same text in another slot, which
    // wants it again next frame: that slot keeps it.
    return entry.drawnFrame != frame_ && entry.font == font && entry.brush == brush && entry.format == format &&
           SameText(entry.text, text.text);
  });
  if (found >= 0) Exchange(slot, found);
  holds = found >= 0;
  return true;
}

void TextCache::Exchange(int32_t slot, int32_t entry) {
  const int32_t other = entrySlot_[entry];
  const int32_t mine = slotEntry_[slot];
  slotEntry_[slot] = entry;
  entrySlot_[entry] = slot;
  slotEntry_[other] = mine;
  entrySlot_[mine] = other;
  ++counts_.moves;
}

// Where the layout origin lands in pixels; false when far off any element.
bool TextCache::Land(PointF origin, Landing& landing) const {
  const double x = (static_cast<double>(origin.X) + transform_.dx) * transform_.scaleX;
  const double y = (static_cast<double>(origin.Y) + transform_.dy) * transform_.scaleY;
  if (!(std::fabs(x) < 1e6 && std::fabs(y) < 1e6)) return false;
  const double wholeX = std::floor(x);
  const double wholeY = std::floor(y);
  landing = {{static_cast<float>(x - wholeX), static_cast<float>(y - wholeY)},
             static_cast<int32_t>(wholeX) - originX_,
             static_cast<int32_t>(wholeY) - originY_};
  return true;
}

void TextCache::Draw(GraphicsRecord& graphics, int32_t slot, const Char* text, const FontRecord* font, PointF origin,
                     const BrushRecord* brush, const StringFormatRecord* format) {
  const Text drawn = {text, font, brush, format};
  Landing at;
  if (slot < 0 || slot >= slots_ || text == nullptr || !Land(origin, at)) return DrawDirect(graphics, drawn, origin);
  bool holds = entries_[slotEntry_[slot]].Holds(drawn);
  if (!holds && !FindRendering(slot, drawn, holds)) return DrawDirect(graphics, drawn, origin);
  Entry& entry = entries_[slotEntry_[slot]];  // whose bitmap holds the slot's rendering
  entry.drawnFrame = frame_;
  if (holds && entry.direct) return DrawDirect(graphics, drawn, origin);
  int shiftX = 0;
  int shiftY = 0;
  if (holds && entry.x.Find(at.phase.X, shiftX) && entry.y.Find(at.phase.Y, shiftY)) {
    return Copy(graphics, entry, at.left + shiftX, at.top + shiftY);
  }
  if (!Render(drawn, at.phase)) return DrawDirect(graphics, drawn, origin);
  if (InkAtBorder(Pixels(slots_), width_, height_, kBorderPixels)) {
    Store(entry, drawn, true);
    return DrawDirect(graphics, drawn, origin);
  }
  if (holds && FindShift(entry.pixels, Pixels(slots_), width_, height_, shiftX, shiftY)) {
    LearnShift(entry, drawn, at.phase, shiftX, shiftY);
    return Copy(graphics, entry, at.left + shiftX, at.top + shiftY);
  }
  Store(entry, drawn, false);
  entry.x.Reset(at.phase.X);
  entry.y.Reset(at.phase.Y);
  if (entry.bitmap.handle == nullptr) return DrawDirect(graphics, drawn, origin);
  Copy(graphics, entry, at.left, at.top);
}

void TextCache::DrawDirect(GraphicsRecord& graphics, const Text& text, PointF origin) {
  Finish(graphics);
  ++counts_.direct;
  graphics.DrawText(text.text, text.font, origin, text.brush, text.format);
}

// The fresh rendering is the stored one moved by a whole pixel: learned.
// Known along one axis or neither, the text both stands still and moves,
// and the rest of that axis' pixel is probed.
void TextCache::LearnShift(Entry& entry, const Text& text, PointF phase, int shiftX, int shiftY) {
  int known = 0;
  const bool probeX = !entry.x.Find(phase.X, known);
  const bool probeY = !entry.y.Find(phase.Y, known);
  entry.x.Learn(phase.X, shiftX);
  entry.y.Learn(phase.Y, shiftY);
  if (probeX) Probe(entry, text, true, phase);
  if (probeY) Probe(entry, text, false, phase);
}

// Halves the gap of one axis' span a few times: draws at the gap's middle
// (the other axis at its current phase, which is known) and learns where
// that drawing falls, just below the span's low end or above its high end.
void TextCache::Probe(Entry& entry, const Text& text, bool alongX, PointF phase) {
  PhaseSpan& span = alongX ? entry.x : entry.y;
  for (int i = 0; i < kProbesPerAxis && probesLeft_ > 0; ++i) {
    const float low = span.Low();
    const float high = span.High();
    const float gap = low + 1.0f - high;
    if (gap <= kNarrowestGap) return;
    const float middle = high + 0.5f * gap;
    (alongX ? phase.X : phase.Y) = middle - std::floor(middle);
    --probesLeft_;
    ++counts_.probes;
    int shiftX = 0;
    int shiftY = 0;
    if (!Render(text, phase) || !FindShift(entry.pixels, Pixels(slots_), width_, height_, shiftX, shiftY)) {
      return;  // not the stored pixels moved: the span ends before the middle
    }
    entry.x.Learn(phase.X, shiftX);
    entry.y.Learn(phase.Y, shiftY);
    if (span.Low() == low && span.High() == high) return;  // nothing learned: stop
  }
}

// The entry's bitmap onto the scope, its top-left corner at a whole pixel;
// in a block, once the block ends.
void TextCache::Copy(GraphicsRecord& graphics, Entry& entry, int32_t left, int32_t top) {
  ++counts_.copies;
  if (blockOpen_ && waitingCount_ < TextBlocks::kMaxLines) {
    waiting_[waitingCount_++] = {&entry, left, top};
    return;
  }
  CopyNow(graphics, entry, left, top);
}

// Copies are placed in pixels: the world transform is set aside for the
// first of a run and stays so until Finish.
void TextCache::SetTransformAside(GraphicsRecord& graphics) {
  if (!transformSetAside_) graphics.ResetWorldTransform();
  transformSetAside_ = true;
}

void TextCache::CopyNow(GraphicsRecord& graphics, const Entry& entry, int32_t left, int32_t top) {
  const InkBox& box = entry.ink;
  const int32_t width = box.right - box.left;
  const int32_t height = box.bottom - box.top;
  if (target_.first != nullptr) {
    return BlendInkRows(target_, {entry.pixels, entry.stride, entry.rows, entry.rowCount}, left, top);
  }
  SetTransformAside(graphics);
  graphics.DrawImage(entry.bitmap.handle, left + box.left, top + box.top, width, height);
}

void TextCache::BeginBlock(int32_t block) {
  blockOpen_ = true;
  openBlock_ = block;
  waitingCount_ = 0;
}

void TextCache::EndBlock(GraphicsRecord& graphics) {
  Finish(graphics);
  blockOpen_ = false;
}

// The waiting copies as one where they can go so, otherwise one by one.
void TextCache::FlushBlock(GraphicsRecord& graphics) {
  if (!CopyBlock(graphics)) {
    for (int i = 0; i < waitingCount_; ++i) {
      CopyNow(graphics, static_cast<const Entry&>(*waiting_[i].line), waiting_[i].left, waiting_[i].top);
    }
  }
  waitingCount_ = 0;
}

// The waiting lines as one block's bitmap; false when they cannot go so.
bool TextCache::CopyBlock(GraphicsRecord& graphics) {
  const bool memory = target_.first != nullptr;
  BlockCopy copy = {};
  if (waitingCount_ <= 1 || openBlock_ < 0 || !blocks_.Compose(openBlock_, waiting_, waitingCount_, !memory, copy)) {
    return false;
  }
  ++counts_.blocks;
  if (memory) {
    BlendInkRows(target_, {copy.pixels, copy.stride, copy.rows, copy.rowCount, copy.packed}, copy.x, copy.y);
    return true;
  }
  SetTransformAside(graphics);
  graphics.DrawImagePart(copy.image, copy.x, copy.y, 0, 0, copy.width, copy.height);
  return true;
}

void TextCache::Prefetch(int32_t first, int32_t count) {
  for (int32_t slot = first; slot < first + count; ++slot) {
    if (slot < 0 || slot >= slots_) continue;
    const char* entry = reinterpret_cast<const char*>(&entries_[slotEntry_[slot]]);
    for (size_t offset = 0; offset < sizeof(Entry); offset += 64) __builtin_prefetch(entry + offset);
  }
}

void TextCache::Finish(GraphicsRecord& graphics) {
  FlushBlock(graphics);
  if (transformSetAside_) transform_.ApplyTo(graphics);
  transformSetAside_ = false;
}

}  // namespace pelmora::gdi
