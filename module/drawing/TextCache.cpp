#include "TextCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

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

// FNV-1a over the text and the handles it is drawn with.
uint32_t HashOf(const Char* text, const void* font, const void* brush, const void* format) {
  uint32_t hash = 2166136261u;
  auto mix = [&hash](uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash = (hash ^ static_cast<uint32_t>((value >> (8 * i)) & 0xFF)) * 16777619u;
    }
  };
  for (const Char* c = text; *c != 0; ++c) mix(static_cast<uint64_t>(*c), 2);
  for (const void* handle : {font, brush, format}) mix(reinterpret_cast<uintptr_t>(handle), sizeof(uintptr_t));
  return hash;
}

// The bounding box of the ink: rows and columns with a pixel that is not 0.
struct InkBox {
  int32_t left;
  int32_t top;
  int32_t right;  // one past
  int32_t bottom;
  bool Empty() const { return right <= left; }
  bool operator==(const InkBox& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

InkBox InkOf(const uint32_t* pixels, int32_t width, int32_t height) {
  InkBox box = {width, height, 0, 0};
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      if (row[x] == 0) continue;
      if (x < box.left) box.left = x;
      if (x + 1 > box.right) box.right = x + 1;
      if (y < box.top) box.top = y;
      box.bottom = y + 1;
    }
  }
  return box;
}

}  // namespace

void PhaseSpan::Reset(float phase) {
  low_ = phase;
  high_ = phase;
}

void PhaseSpan::Learn(float phase, int shift) {
  const float offset = phase - static_cast<float>(shift);
  const float low = std::fmin(low_, offset);
  const float high = std::fmax(high_, offset);
  if (high - low >= 1.0f) return;  // no rounding allows that: not learned
  low_ = low;
  high_ = high;
}

bool PhaseSpan::Find(float phase, int& shift) const {
  if (low_ <= phase && phase <= high_) {
    shift = 0;
    return true;
  }
  for (int candidate : {1, -1}) {
    const float offset = phase - static_cast<float>(candidate);
    if (low_ <= offset && offset <= high_) {
      shift = candidate;
      return true;
    }
  }
  return false;
}

bool FindShift(const uint32_t* stored, const uint32_t* fresh, int32_t width, int32_t height, int& dx, int& dy) {
  const InkBox a = InkOf(stored, width, height);
  const InkBox b = InkOf(fresh, width, height);
  if (a.Empty() || b.Empty()) {
    dx = 0;
    dy = 0;
    return a.Empty() && b.Empty();
  }
  if (b.right - b.left != a.right - a.left || b.bottom - b.top != a.bottom - a.top) return false;
  dx = b.left - a.left;
  dy = b.top - a.top;
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return false;
  // Outside b the fresh pixels are blank, and so are the stored ones moved
  // by (dx, dy), which lie outside a: only the ink boxes are compared.
  const size_t row = static_cast<size_t>(b.right - b.left) * sizeof(uint32_t);
  for (int32_t y = b.top; y < b.bottom; ++y) {
    const uint32_t* now = fresh + static_cast<size_t>(y) * width + b.left;
    const uint32_t* was = stored + static_cast<size_t>(y - dy) * width + a.left;
    if (std::memcmp(now, was, row) != 0) return false;
  }
  return true;
}

bool InkAtBorder(const uint32_t* pixels, int32_t width, int32_t height, int32_t border) {
  for (int32_t y = 0; y < height; ++y) {
    const bool edgeRow = y < border || y >= height - border;
    const uint32_t* row = pixels + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      if (row[x] != 0 && (edgeRow || x < border || x >= width - border)) return true;
    }
  }
  return false;
}

// One slot: the text its bitmap holds, what it was drawn with, and the
// phases at which the bitmap is known to give the direct drawing's pixels.
struct TextCache::Entry {
  // Over the part of the slot's pixels that holds ink, or over all of them
  // when there is none: the rest is transparent, and copying transparent
  // pixels leaves the scope as it was, so only the ink is copied.
  GpBitmap* bitmap = nullptr;
  InkBox copied = {};
  Char text[kMaxCharacters + 1] = {};
  const void* font = nullptr;
  const void* brush = nullptr;
  const void* format = nullptr;
  bool valid = false;   // holds a rendering of text
  bool direct = false;  // the text's ink does not fit: drawn directly
  uint32_t hash = 0;    // of text, font, brush and format, while valid
  uint32_t drawnFrame = 0;
  uint32_t version = 0;  // of the pixels, one on with every rendering stored
  PhaseSpan x;
  PhaseSpan y;

  bool Holds(const Char* t, const FontRecord* f, const BrushRecord* b, const StringFormatRecord* s) const {
    return valid && font == HandleOf(f) && brush == HandleOf(b) && format == HandleOf(s) && SameText(text, t);
  }
};

// What a block's bitmap holds: the renderings it was put together from,
// each line's place relative to the first's, and where the ink of them all
// lies relative to the first line's place; or that they share a pixel.
struct TextCache::Block {
  gdip::GpBitmap* bitmap = nullptr;
  bool valid = false;
  bool together = false;  // false: the inks share a pixel or do not fit
  int count = 0;
  const Entry* entries[kMaxBlockLines] = {};
  uint32_t versions[kMaxBlockLines] = {};
  int32_t dx[kMaxBlockLines] = {};
  int32_t dy[kMaxBlockLines] = {};
  InkBox ink = {0, 0, 0, 0};

  void Remember(const Waiting* waiting, int waitingCount) {
    valid = true;
    count = waitingCount;
    for (int i = 0; i < count; ++i) {
      entries[i] = waiting[i].entry;
      versions[i] = waiting[i].entry->version;
      dx[i] = waiting[i].left - waiting[0].left;
      dy[i] = waiting[i].top - waiting[0].top;
    }
  }
  bool Holds(const Waiting* waiting, int waitingCount) const {
    if (!valid || count != waitingCount) return false;
    for (int i = 0; i < count; ++i) {
      if (entries[i] != waiting[i].entry || versions[i] != waiting[i].entry->version ||
          dx[i] != waiting[i].left - waiting[0].left || dy[i] != waiting[i].top - waiting[0].top) {
        return false;
      }
    }
    return true;
  }
};

TextCache::TextCache() = default;
TextCache::~TextCache() { Release(); }

void TextCache::Release() {
  for (int32_t i = 0; i < slots_; ++i) {
    if (entries_[i].bitmap != nullptr) GdipDisposeImage(entries_[i].bitmap);
  }
  scratchGraphics_.reset();  // before its bitmap
  if (scratch_ != nullptr) GdipDisposeImage(scratch_);
  scratch_ = nullptr;
  for (int32_t i = 0; i < blockCount_; ++i) {
    if (blocks_[i].bitmap != nullptr) GdipDisposeImage(blocks_[i].bitmap);
  }
  blocks_.reset();
  blockCount_ = 0;
  blocksRefused_ = false;
  blockPixels_.reset();
  blockRowUsed_.reset();
  blockWidth_ = 0;
  blockHeight_ = 0;
  waitingCount_ = 0;
  entries_.reset();
  pixels_.reset();
  slotEntry_.reset();
  entrySlot_.reset();
  bucketFirst_.reset();
  entryNext_.reset();
  buckets_ = 0;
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
  const float emX = emDesignUnits * transform.scaleX;
  const float emY = emDesignUnits * transform.scaleY;
  const float width = std::ceil(kWidthEm * emX) + 2.0f * kBorderPixels;
  const float height = std::ceil(kHeightEm * emY) + 2.0f * kBorderPixels;
  // NaN fails every comparison and stays uncached.
  if (slots <= 0 || !(emX > 0.0f && emY > 0.0f && width <= kLargestSidePixels && height <= kLargestSidePixels)) {
    return;
  }
  width_ = static_cast<int32_t>(width);
  height_ = static_cast<int32_t>(height);
  originX_ = width_ / 2;
  originY_ = kBorderPixels + static_cast<int32_t>(std::ceil(kAboveOriginEm * emY));
  const size_t bitmapBytes = static_cast<size_t>(width_) * height_ * sizeof(uint32_t);
  const size_t fitting = kMaxBytes / bitmapBytes - 1;  // one bitmap is the scratch
  const int32_t count = fitting < static_cast<size_t>(slots) ? static_cast<int32_t>(fitting) : slots;
  pixels_.reset(new (std::nothrow) uint32_t[static_cast<size_t>(count + 1) * width_ * height_]());
  entries_.reset(new (std::nothrow) Entry[count]);
  buckets_ = 1;
  while (buckets_ < 2u * static_cast<uint32_t>(count)) buckets_ *= 2;
  slotEntry_.reset(new (std::nothrow) int32_t[count]);
  entrySlot_.reset(new (std::nothrow) int32_t[count]);
  bucketFirst_.reset(new (std::nothrow) int32_t[buckets_]);
  entryNext_.reset(new (std::nothrow) int32_t[count]);
  if (!pixels_ || !entries_ || !slotEntry_ || !entrySlot_ || !bucketFirst_ || !entryNext_) return Release();
  for (int32_t i = 0; i < count; ++i) slotEntry_[i] = entrySlot_[i] = i;
  std::fill(bucketFirst_.get(), bucketFirst_.get() + buckets_, -1);

  GdipCreateBitmapFromScan0(width_, height_, width_ * 4, kPixelFormat32bppPArgb,
                            reinterpret_cast<unsigned char*>(Pixels(count)), &scratch_);
  scratchGraphics_ = AllocateRecord<GraphicsRecord>();
  if (scratch_ == nullptr || !scratchGraphics_) return Release();
  scratchGraphics_->lastStatus = GdipGetImageGraphicsContext(scratch_, &scratchGraphics_->handle);
  if (scratchGraphics_->handle == nullptr) return Release();
  // As the frame sets the scope's graphics; only the scale: a text's place
  // in the scratch bitmap is given in pixels.
  scratchGraphics_->SetSmoothingMode(SmoothingModeAntiAlias);
  scratchGraphics_->SetTextRenderingHint(TextRenderingHintAntiAlias);
  scratchGraphics_->ScaleWorldTransform(transform.scaleX, transform.scaleY, MatrixOrderPrepend);
  slots_ = count;
  // Room for the lines of a block a line's height apart, a pixel's shift
  // either way, made on the first block's use.
  blockWidth_ = width_ + 2;
  blockHeight_ = kBlockBitmapLines * height_;
}

// The storage of the blocks' bitmaps, once; without it lines are copied one
// by one. A block's GDI+ bitmap is made on its first use.
bool TextCache::MakeBlocks() {
  if (blocks_) return true;
  if (blocksRefused_ || requestedBlocks_ <= 0 || blockWidth_ <= 0) return false;
  blocksRefused_ = true;  // until made
  const size_t blockBytes = static_cast<size_t>(blockWidth_) * blockHeight_ * sizeof(uint32_t);
  const size_t fitting = kMaxBytes / blockBytes;
  const int32_t count =
      fitting < static_cast<size_t>(requestedBlocks_) ? static_cast<int32_t>(fitting) : requestedBlocks_;
  if (count <= 0) return false;
  blockPixels_.reset(new (std::nothrow) uint32_t[static_cast<size_t>(count) * blockWidth_ * blockHeight_]());
  blocks_.reset(new (std::nothrow) Block[count]);
  blockRowUsed_.reset(new (std::nothrow) bool[blockHeight_]);
  if (!blockPixels_ || !blocks_ || !blockRowUsed_) {
    blockPixels_.reset();
    blocks_.reset();
    blockRowUsed_.reset();
    return false;
  }
  blockCount_ = count;
  blocksRefused_ = false;
  return true;
}

// Draws text into the cleared scratch bitmap with its layout origin at
// (originX_, originY_) plus the phase, in pixels.
bool TextCache::Render(const Char* text, const FontRecord* font, const BrushRecord* brush,
                       const StringFormatRecord* format, PointF phase) {
  std::memset(Pixels(slots_), 0, static_cast<size_t>(width_) * height_ * sizeof(uint32_t));
  const PointF origin = {(static_cast<float>(originX_) + phase.X) / transform_.scaleX,
                         (static_cast<float>(originY_) + phase.Y) / transform_.scaleY};
  ++counts_.renders;
  return scratchGraphics_->DrawText(text, font, origin, brush, format) == Ok;
}

// The scratch rendering becomes the slot's, for this text.
void TextCache::Store(Entry& entry, const Char* text, const FontRecord* font, const BrushRecord* brush,
                      const StringFormatRecord* format, bool direct) {
  const int32_t slot = static_cast<int32_t>(&entry - entries_.get());
  Unindex(slot);
  std::memcpy(Pixels(slot), Pixels(slots_), static_cast<size_t>(width_) * height_ * sizeof(uint32_t));
  std::memcpy(entry.text, text, static_cast<size_t>(Length(text) + 1) * sizeof(Char));
  entry.font = HandleOf(font);
  entry.brush = HandleOf(brush);
  entry.format = HandleOf(format);
  entry.direct = direct;
  entry.valid = true;
  ++entry.version;
  entry.hash = HashOf(entry.text, entry.font, entry.brush, entry.format);
  Index(slot);
  InkBox copied = InkOf(Pixels(slot), width_, height_);
  if (copied.Empty()) copied = {0, 0, width_, height_};
  if (entry.bitmap != nullptr && copied == entry.copied) return;
  if (entry.bitmap != nullptr) GdipDisposeImage(entry.bitmap);
  entry.bitmap = nullptr;
  entry.copied = copied;
  uint32_t* first = Pixels(slot) + static_cast<size_t>(copied.top) * width_ + copied.left;
  GdipCreateBitmapFromScan0(copied.right - copied.left, copied.bottom - copied.top, width_ * 4, kPixelFormat32bppPArgb,
                            reinterpret_cast<unsigned char*>(first), &entry.bitmap);
}

int32_t TextCache::FindEntry(const Char* text, const void* font, const void* brush, const void* format) const {
  for (int32_t e = bucketFirst_[HashOf(text, font, brush, format) & (buckets_ - 1)]; e >= 0; e = entryNext_[e]) {
    const Entry& entry = entries_[e];
    // One drawn this frame shows the same text in another slot, which
    // wants it again next frame: that slot keeps it.
    if (entry.drawnFrame != frame_ && entry.font == font && entry.brush == brush && entry.format == format &&
        SameText(entry.text, text)) {
      return e;
    }
  }
  return -1;
}

void TextCache::Index(int32_t entry) {
  int32_t& first = bucketFirst_[entries_[entry].hash & (buckets_ - 1)];
  entryNext_[entry] = first;
  first = entry;
}

void TextCache::Unindex(int32_t entry) {
  if (!entries_[entry].valid) return;
  for (int32_t* link = &bucketFirst_[entries_[entry].hash & (buckets_ - 1)]; *link >= 0; link = &entryNext_[*link]) {
    if (*link == entry) {
      *link = entryNext_[entry];
      return;
    }
  }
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

// The slot's bitmap onto the scope, its top-left corner at a whole pixel;
// in a block, once the block ends.
void TextCache::Copy(GraphicsRecord& graphics, Entry& entry, int32_t left, int32_t top) {
  ++counts_.copies;
  if (blockOpen_ && waitingCount_ < kMaxBlockLines) {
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
  SetTransformAside(graphics);
  const InkBox& box = entry.copied;
  graphics.DrawImage(entry.bitmap, left + box.left, top + box.top, box.right - box.left, box.bottom - box.top);
}

void TextCache::BeginBlock(int32_t block) {
  blockOpen_ = true;
  openBlock_ = block;
  waitingCount_ = 0;
}

void TextCache::EndBlock(GraphicsRecord& graphics) {
  FlushBlock(graphics);
  blockOpen_ = false;
}

void TextCache::FlushBlock(GraphicsRecord& graphics) {
  if (waitingCount_ > 1 && CopyAsOne(graphics)) {
    ++counts_.blocks;
  } else {
    for (int i = 0; i < waitingCount_; ++i) CopyNow(graphics, *waiting_[i].entry, waiting_[i].left, waiting_[i].top);
  }
  waitingCount_ = 0;
}

// The open block's lines copied as one from its bitmap, put together
// anew when what it holds is not what waits; false, with nothing drawn,
// when they cannot go as one.
bool TextCache::CopyAsOne(GraphicsRecord& graphics) {
  if (openBlock_ < 0 || !MakeBlocks() || openBlock_ >= blockCount_) return false;
  Block& block = blocks_[openBlock_];
  if (!block.Holds(waiting_, waitingCount_)) {
    block.Remember(waiting_, waitingCount_);
    block.together = PutTogether(block);
  }
  if (!block.together) return false;
  if (block.bitmap == nullptr) {
    uint32_t* first = blockPixels_.get() + static_cast<size_t>(openBlock_) * blockWidth_ * blockHeight_;
    GdipCreateBitmapFromScan0(blockWidth_, blockHeight_, blockWidth_ * 4, kPixelFormat32bppPArgb,
                              reinterpret_cast<unsigned char*>(first), &block.bitmap);
    if (block.bitmap == nullptr) return false;
  }
  SetTransformAside(graphics);
  graphics.DrawImagePart(block.bitmap, waiting_[0].left + block.ink.left, waiting_[0].top + block.ink.top, 0, 0,
                         block.ink.right - block.ink.left, block.ink.bottom - block.ink.top);
  return true;
}

// The lines' inks into the block's bitmap from its top-left corner; false
// when two share a pixel (one would be composited over the other) or they
// do not fit. Their boxes may overlap where one of the two is blank.
bool TextCache::PutTogether(Block& block) {
  InkBox placed[kMaxBlockLines];
  InkBox& all = block.ink;  // relative to the first line's place
  for (int i = 0; i < block.count; ++i) {
    const InkBox& ink = block.entries[i]->copied;
    placed[i] = {block.dx[i] + ink.left, block.dy[i] + ink.top, block.dx[i] + ink.right, block.dy[i] + ink.bottom};
    all = i == 0 ? placed[0]
                 : InkBox{std::min(all.left, placed[i].left), std::min(all.top, placed[i].top),
                          std::max(all.right, placed[i].right), std::max(all.bottom, placed[i].bottom)};
  }
  const int32_t width = all.right - all.left;
  const int32_t height = all.bottom - all.top;
  if (width > blockWidth_ || height > blockHeight_) return false;
  uint32_t* pixels = blockPixels_.get() + static_cast<size_t>(&block - blocks_.get()) * blockWidth_ * blockHeight_;
  for (int32_t y = 0; y < height; ++y) {
    std::memset(pixels + static_cast<size_t>(y) * blockWidth_, 0, static_cast<size_t>(width) * 4);
    blockRowUsed_[y] = false;
  }
  for (int i = 0; i < block.count; ++i) {
    const Entry& entry = *block.entries[i];
    const uint32_t* from = Pixels(static_cast<int32_t>(&entry - entries_.get()));
    const int32_t columns = entry.copied.right - entry.copied.left;
    for (int32_t y = entry.copied.top; y < entry.copied.bottom; ++y) {
      const uint32_t* source = from + static_cast<size_t>(y) * width_ + entry.copied.left;
      const int32_t row = placed[i].top - all.top + y - entry.copied.top;
      uint32_t* target = pixels + static_cast<size_t>(row) * blockWidth_ + (placed[i].left - all.left);
      // A row no other line has reached yet is blank: the line's row as it is.
      if (!blockRowUsed_[row]) {
        std::memcpy(target, source, static_cast<size_t>(columns) * 4);
        blockRowUsed_[row] = true;
        continue;
      }
      for (int32_t x = 0; x < columns; ++x) {
        if (source[x] == 0) continue;
        if (target[x] != 0) return false;
        target[x] = source[x];
      }
    }
  }
  return true;
}

void TextCache::Prefetch(int32_t first, int32_t count) const {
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

// Halves the gap of one axis' span a few times: draws at the gap's middle
// (the other axis at its current phase, which is known) and learns where
// that drawing falls, just below the span's low end or above its high end.
void TextCache::Probe(Entry& entry, bool alongX, PointF phase, const Char* text, const FontRecord* font,
                      const BrushRecord* brush, const StringFormatRecord* format) {
  const int32_t slot = static_cast<int32_t>(&entry - entries_.get());
  PhaseSpan& span = alongX ? entry.x : entry.y;
  for (int i = 0; i < kProbesPerAxis && probesLeft_ > 0; ++i) {
    const float low = span.Low();
    const float high = span.High();
    const float gap = low + 1.0f - high;
    if (gap <= kNarrowestGap) return;
    const float middle = high + 0.5f * gap;
    const float at = middle - std::floor(middle);
    (alongX ? phase.X : phase.Y) = at;
    --probesLeft_;
    ++counts_.probes;
    int shiftX = 0;
    int shiftY = 0;
    if (!Render(text, font, brush, format, phase) ||
        !FindShift(Pixels(slot), Pixels(slots_), width_, height_, shiftX, shiftY)) {
      return;  // not the stored pixels moved: the span ends before the middle
    }
    entry.x.Learn(phase.X, shiftX);
    entry.y.Learn(phase.Y, shiftY);
    if (span.Low() == low && span.High() == high) return;  // nothing learned: stop
  }
}

void TextCache::Draw(GraphicsRecord& graphics, int32_t slot, const Char* text, const FontRecord* font, PointF origin,
                     const BrushRecord* brush, const StringFormatRecord* format) {
  auto direct = [&] {
    Finish(graphics);
    ++counts_.direct;
    graphics.DrawText(text, font, origin, brush, format);
  };
  if (slot < 0 || slot >= slots_ || text == nullptr) return direct();
  // Where the layout origin lands in pixels: a whole pixel and a phase.
  const double x = (static_cast<double>(origin.X) + transform_.dx) * transform_.scaleX;
  const double y = (static_cast<double>(origin.Y) + transform_.dy) * transform_.scaleY;
  if (!(std::fabs(x) < 1e6 && std::fabs(y) < 1e6)) return direct();
  const double wholeX = std::floor(x);
  const double wholeY = std::floor(y);
  const PointF phase = {static_cast<float>(x - wholeX), static_cast<float>(y - wholeY)};
  const int32_t left = static_cast<int32_t>(wholeX) - originX_;
  const int32_t top = static_cast<int32_t>(wholeY) - originY_;

  // A stored text is never longer than a bitmap holds, so only a text that
  // the slot does not hold needs its length checked.
  bool holds = entries_[slotEntry_[slot]].Holds(text, font, brush, format);
  if (!holds) {
    if (Length(text) > kMaxCharacters) return direct();
    const int32_t found = FindEntry(text, HandleOf(font), HandleOf(brush), HandleOf(format));
    if (found >= 0) Exchange(slot, found);
    holds = found >= 0;
  }
  const int32_t stored = slotEntry_[slot];  // whose bitmap holds the slot's rendering
  Entry& entry = entries_[stored];
  entry.drawnFrame = frame_;
  if (holds && entry.direct) return direct();
  int shiftX = 0;
  int shiftY = 0;
  if (holds && entry.x.Find(phase.X, shiftX) && entry.y.Find(phase.Y, shiftY)) {
    return Copy(graphics, entry, left + shiftX, top + shiftY);
  }
  if (!Render(text, font, brush, format, phase)) return direct();
  if (InkAtBorder(Pixels(slots_), width_, height_, kBorderPixels)) {
    Store(entry, text, font, brush, format, true);
    return direct();
  }
  if (holds && FindShift(Pixels(stored), Pixels(slots_), width_, height_, shiftX, shiftY)) {
    // Known along one axis or neither: the text stands still and moves.
    int known = 0;
    const bool probeX = !entry.x.Find(phase.X, known);
    const bool probeY = !entry.y.Find(phase.Y, known);
    entry.x.Learn(phase.X, shiftX);
    entry.y.Learn(phase.Y, shiftY);
    if (probeX) Probe(entry, true, phase, text, font, brush, format);
    if (probeY) Probe(entry, false, phase, text, font, brush, format);
    return Copy(graphics, entry, left + shiftX, top + shiftY);
  }
  Store(entry, text, font, brush, format, false);
  entry.x.Reset(phase.X);
  entry.y.Reset(phase.Y);
  if (entry.bitmap == nullptr) return direct();
  Copy(graphics, entry, left, top);
}

}  // namespace pelmora::gdi
