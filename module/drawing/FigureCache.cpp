#include "FigureCache.h"

#include <cmath>
#include <cstring>
#include <new>

namespace pelmora::gdi {

using namespace gdip;

namespace {

// The scratch bitmap's side in pixels: a symbol at any size the sample
// gauge takes, and a leader of a few minutes at 1252 x 1104; a larger
// figure is drawn.
constexpr int32_t kScratchSide = 192;
// Clear pixels kept around a figure's box: anti-aliasing reaches a pixel
// beyond the ink, and a rendering that touches the box's edge is not kept.
constexpr int32_t kMarginPixels = 2;
// What all the kept figures may hold: at 556 targets and 1252 x 1104 the
// symbols and leaders keep some 150,000 pixels in some 40,000 runs. When it
// is full everything kept is forgotten and kept again.
constexpr uint32_t kKeptPixels = 1u << 19;
constexpr uint32_t kKeptRuns = 1u << 17;

// Whether a translation of t instead of d, at scale s, moves every point
// by exactly `pixels`: true when s x d - s x t, computed as GDI+ keeps
// the world transform (in doubles, from the floats), is that whole number.
bool ExactShift(float s, float d, float t, int32_t pixels) {
  return static_cast<double>(s) * (static_cast<double>(d) - static_cast<double>(t)) == static_cast<double>(pixels);
}

}  // namespace

bool FigureCache::Prepare(int32_t sites) {
  if (sites == sites_ && entries_) return true;
  sites_ = 0;
  entries_.reset(new (std::nothrow) Entry[static_cast<size_t>(sites)]);
  keptPixels_.reset(new (std::nothrow) uint32_t[kKeptPixels]);
  keptRuns_.reset(new (std::nothrow) PixelRun[kKeptRuns]);
  if (!entries_ || !keptPixels_ || !keptRuns_) return false;
  sites_ = sites;
  Forget();
  return true;
}

void FigureCache::BeginFrame(uint32_t* pixels, int32_t width, int32_t height, const ScaleTranslate& transform,
                             float dpiY) {
  framePixels_ = nullptr;
  if (pixels == nullptr || sites_ == 0 || !(transform.scaleX > 0.0f) || !(transform.scaleY > 0.0f)) return;
  if (pixels != keptFor_ || width != width_ || height != height_ || !(transform == transform_)) Forget();
  keptFor_ = pixels;
  width_ = width;
  height_ = height;
  transform_ = transform;
  if (!MakeScratch(dpiY)) return;
  framePixels_ = pixels;
}

void FigureCache::Draw(GraphicsRecord& graphics, int32_t site, const Figure& figure, const FigureBounds& bounds) {
  if (framePixels_ == nullptr || site < 0 || site >= sites_) {
    ++counts_.drawn;
    figure.DrawOn(graphics);
    return;
  }
  Entry& entry = entries_[site];
  if (!(entry.figure == figure)) {
    entry.figure = figure;
    entry.generation = 0;
    entry.refused = false;
  } else if (entry.generation == generation_ || (!entry.refused && Keep(entry, bounds))) {
    BlendRuns(framePixels_, keptPixels_.get() + entry.firstPixel, keptRuns_.get() + entry.firstRun, entry.runCount);
    ++counts_.blended;
    return;
  }
  ++counts_.drawn;
  figure.DrawOn(graphics);
}

// The figure drawn alone and kept; false (and refused until the figure
// changes) where it cannot be kept exactly.
bool FigureCache::Keep(Entry& entry, const FigureBounds& bounds) {
  PixelBox box;
  if (!BoxOf(bounds, box) || !RenderAlone(entry.figure, box)) {
    entry.refused = true;
    return false;
  }
  if (!StoreRuns(entry, box)) return false;
  entry.generation = generation_;
  ++counts_.kept;
  return true;
}

// The bounds' pixels with the margin, when they lie within the element and
// the scratch bitmap and the scratch's transform can place them exactly.
bool FigureCache::BoxOf(const FigureBounds& bounds, PixelBox& box) const {
  const float left = std::floor((bounds.left + transform_.dx) * transform_.scaleX) - kMarginPixels;
  const float top = std::floor((bounds.top + transform_.dy) * transform_.scaleY) - kMarginPixels;
  const float right = std::ceil((bounds.right + transform_.dx) * transform_.scaleX) + kMarginPixels + 1;
  const float bottom = std::ceil((bounds.bottom + transform_.dy) * transform_.scaleY) + kMarginPixels + 1;
  // Written so that NaN fails.
  if (!(left >= 0.0f && top >= 0.0f && right <= static_cast<float>(width_) && bottom <= static_cast<float>(height_)))
    return false;
  box = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
         static_cast<int32_t>(bottom)};
  return box.right - box.left <= kScratchSide && box.bottom - box.top <= kScratchSide && box.right > box.left &&
         box.bottom > box.top;
}

// The figure into the cleared scratch bitmap, the box's top-left pixel on
// the scratch's; false when GDI+ failed, the shift is not exact, or ink
// reached the box's edge.
bool FigureCache::RenderAlone(const Figure& figure, const PixelBox& box) {
  ScaleTranslate shifted = transform_;
  shifted.dx = transform_.dx - static_cast<float>(box.left) / transform_.scaleX;
  shifted.dy = transform_.dy - static_cast<float>(box.top) / transform_.scaleY;
  if (!ExactShift(transform_.scaleX, transform_.dx, shifted.dx, box.left) ||
      !ExactShift(transform_.scaleY, transform_.dy, shifted.dy, box.top)) {
    return false;
  }
  GraphicsRecord& graphics = *scratchGraphics_;
  if (!(shifted == scratchTransform_)) {
    graphics.ResetWorldTransform();
    shifted.ApplyTo(graphics);
    scratchTransform_ = shifted;
  }
  const int32_t width = box.right - box.left;
  const int32_t height = box.bottom - box.top;
  for (int32_t row = 0; row < height; ++row) {
    std::memset(scratchPixels_.get() + row * kScratchSide, 0, static_cast<size_t>(width) * sizeof(uint32_t));
  }
  if (figure.DrawOn(graphics) != Ok) return false;
  const uint32_t* first = scratchPixels_.get();
  const uint32_t* last = first + (height - 1) * kScratchSide;
  for (int32_t x = 0; x < width; ++x) {
    if (first[x] != 0 || last[x] != 0) return false;
  }
  for (int32_t row = 0; row < height; ++row) {
    if (first[row * kScratchSide] != 0 || first[row * kScratchSide + width - 1] != 0) return false;
  }
  return true;
}

// The scratch's pixels that the figure touched, as runs at the box's place
// in the back buffer; false when the store is full (it is then emptied).
bool FigureCache::StoreRuns(Entry& entry, const PixelBox& box) {
  const uint32_t firstPixel = pixelsUsed_;
  const uint32_t firstRun = runsUsed_;
  const int32_t width = box.right - box.left;
  for (int32_t row = 0; row < box.bottom - box.top; ++row) {
    const uint32_t* pixels = scratchPixels_.get() + row * kScratchSide;
    const uint32_t rowStart = static_cast<uint32_t>((box.top + row) * width_ + box.left);
    for (int32_t x = 0; x < width;) {
      if (pixels[x] == 0) {
        ++x;
        continue;
      }
      int32_t end = x;
      while (end < width && pixels[end] != 0) ++end;
      const uint32_t count = static_cast<uint32_t>(end - x);
      if (runsUsed_ == kKeptRuns || kKeptPixels - pixelsUsed_ < count) {
        Forget();
        return false;
      }
      keptRuns_[runsUsed_++] = {rowStart + static_cast<uint32_t>(x), count};
      std::memcpy(keptPixels_.get() + pixelsUsed_, pixels + x, count * sizeof(uint32_t));
      pixelsUsed_ += count;
      x = end;
    }
  }
  entry.firstPixel = firstPixel;
  entry.firstRun = firstRun;
  entry.runCount = runsUsed_ - firstRun;
  return true;
}

// Made on first use, as the back buffer is: premultiplied ARGB, anti-aliased;
// tried once. One that came out at another resolution than the frame's is
// not used.
bool FigureCache::MakeScratch(float dpiY) {
  if (!scratchTried_) {
    scratchTried_ = true;
    scratchPixels_.reset(new (std::nothrow) uint32_t[static_cast<size_t>(kScratchSide) * kScratchSide]);
    if (scratchPixels_) scratch_.MakeOver(scratchPixels_.get(), kScratchSide, kScratchSide, kScratchSide);
    if (scratch_.handle != nullptr) scratchGraphics_ = AllocateRecord<GraphicsRecord>();
    if (!scratchGraphics_) return false;
    scratchGraphics_->lastStatus = GdipGetImageGraphicsContext(scratch_.handle, &scratchGraphics_->handle);
    if (scratchGraphics_->handle == nullptr) return false;
    scratchGraphics_->SetSmoothingMode(SmoothingModeAntiAlias);
    scratchDpiY_ = scratchGraphics_->DpiY();
  }
  return scratchGraphics_ && scratchGraphics_->handle != nullptr && scratchDpiY_ == dpiY;
}

void FigureCache::Forget() {
  if (++generation_ == 0) generation_ = 1;  // 0 marks an entry with nothing kept
  pixelsUsed_ = 0;
  runsUsed_ = 0;
}

}  // namespace pelmora::gdi
