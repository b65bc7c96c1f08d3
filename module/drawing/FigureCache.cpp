#include "FigureCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace pelmora::gdi {

using namespace gdip;

namespace {

// The widest and highest figure kept, in pixels: a symbol at any size the
// sample gauge takes, and a leader of a few minutes at 1252 x 1104; a
// larger figure is drawn.
constexpr int32_t kLargestFigure = 192;
// Clear pixels kept around a figure's box: anti-aliasing reaches a pixel
// beyond the ink, and a rendering that touches the box's edge is not kept.
constexpr int32_t kMarginPixels = 2;
// What all the kept figures may hold: at 556 targets and 1252 x 1104 the
// symbols and leaders keep some 130,000 pixels in some 26,000 runs. When it
// is full everything kept is forgotten and kept again.
constexpr uint32_t kKeptPixels = 1u << 19;
constexpr uint32_t kKeptRuns = 1u << 17;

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
  if (!Place(bounds, box) || !RenderAlone(entry.figure, box)) {
    entry.refused = true;
    return false;
  }
  if (!StoreRuns(entry, box)) return false;
  entry.generation = generation_;
  ++counts_.kept;
  return true;
}

// The bounds' pixels with the margin, when they are no larger than
// kLargestFigure and reach the element.
bool FigureCache::Place(const FigureBounds& bounds, PixelBox& box) const {
  const float left = std::floor((bounds.left + transform_.dx) * transform_.scaleX) - kMarginPixels;
  const float top = std::floor((bounds.top + transform_.dy) * transform_.scaleY) - kMarginPixels;
  const float right = std::ceil((bounds.right + transform_.dx) * transform_.scaleX) + kMarginPixels + 1;
  const float bottom = std::ceil((bounds.bottom + transform_.dy) * transform_.scaleY) + kMarginPixels + 1;
  const float side = static_cast<float>(kLargestFigure);
  // Written so that NaN fails.
  if (!(right - left <= side && bottom - top <= side && right > 0.0f && bottom > 0.0f &&
        left < static_cast<float>(width_) && top < static_cast<float>(height_))) {
    return false;
  }
  box = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
         static_cast<int32_t>(bottom)};
  return true;
}

// The figure into the scratch bitmap, its box cleared first, where the
// frame draws it; false when GDI+ failed or ink reached an edge of the box
// that lies within the element.
bool FigureCache::RenderAlone(const Figure& figure, const PixelBox& box) {
  GraphicsRecord& graphics = *scratchGraphics_;
  if (!(transform_ == scratchTransform_)) {
    graphics.ResetWorldTransform();
    transform_.ApplyTo(graphics);
    scratchTransform_ = transform_;
  }
  const PixelBox in = Within(box);
  for (int32_t y = in.top; y < in.bottom; ++y) {
    std::memset(ScratchAt(in.left, y), 0, static_cast<size_t>(in.right - in.left) * sizeof(uint32_t));
  }
  if (figure.DrawOn(graphics) != Ok) return false;
  for (int32_t x = in.left; x < in.right; ++x) {
    if ((in.top == box.top && *ScratchAt(x, box.top) != 0) ||
        (in.bottom == box.bottom && *ScratchAt(x, box.bottom - 1) != 0)) {
      return false;
    }
  }
  for (int32_t y = in.top; y < in.bottom; ++y) {
    if ((in.left == box.left && *ScratchAt(box.left, y) != 0) ||
        (in.right == box.right && *ScratchAt(box.right - 1, y) != 0)) {
      return false;
    }
  }
  return true;
}

// The scratch's pixels that the figure touched within the element, as runs
// at their place in the back buffer; false when the store is full (it is
// then emptied).
bool FigureCache::StoreRuns(Entry& entry, const PixelBox& box) {
  const uint32_t firstPixel = pixelsUsed_;
  const uint32_t firstRun = runsUsed_;
  const PixelBox in = Within(box);
  for (int32_t y = in.top; y < in.bottom; ++y) {
    const uint32_t* pixels = ScratchAt(in.left, y);  // the pixel of in.left
    for (int32_t x = in.left; x < in.right;) {
      if (pixels[x - in.left] == 0) {
        ++x;
        continue;
      }
      int32_t end = x;
      while (end < in.right && pixels[end - in.left] != 0) ++end;
      const uint32_t count = static_cast<uint32_t>(end - x);
      if (runsUsed_ == kKeptRuns || kKeptPixels - pixelsUsed_ < count) {
        Forget();
        return false;
      }
      keptRuns_[runsUsed_++] = {static_cast<uint32_t>(y * width_ + x), count};
      std::memcpy(keptPixels_.get() + pixelsUsed_, pixels + (x - in.left), count * sizeof(uint32_t));
      pixelsUsed_ += count;
      x = end;
    }
  }
  entry.firstPixel = firstPixel;
  entry.firstRun = firstRun;
  entry.runCount = runsUsed_ - firstRun;
  return true;
}

FigureCache::PixelBox FigureCache::Within(const PixelBox& box) const {
  return {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, width_), std::min(box.bottom, height_)};
}

uint32_t* FigureCache::ScratchAt(int32_t x, int32_t y) const {
  return scratchPixels_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
}

// Of the element's size, so that a figure is drawn into it with the frame's
// own transform, at the same points to the last bit of GDI+'s arithmetic
// (under Wine, which does not anti-alias, a point shifted by a whole pixel
// can round to another pixel), and cut off at the element's edges as on
// the element. Made as the back buffer is: premultiplied ARGB,
// anti-aliased; made again when the size changes. One that came out at
// another resolution than the frame's is not used.
bool FigureCache::MakeScratch(float dpiY) {
  if (width_ != scratchWidth_ || height_ != scratchHeight_) {
    scratchGraphics_.reset();  // before its bitmap
    scratch_.Dispose();
    scratchWidth_ = width_;
    scratchHeight_ = height_;
    scratchTransform_ = {0.0f, 0.0f, 0.0f, 0.0f};  // none yet
    scratchPixels_.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width_) * static_cast<size_t>(height_)]);
    if (scratchPixels_) scratch_.MakeOver(scratchPixels_.get(), width_, height_, width_);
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
