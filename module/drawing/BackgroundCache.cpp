#include "BackgroundCache.h"

#include <cstring>
#include <new>
#include <utility>

namespace pelmora::gdi {

using namespace gdip;

bool BackgroundCache::Key::operator==(const Key& other) const {
  for (int i = 0; i < kKeyValues; ++i) {
    if (!(values[i] == other.values[i])) return false;
  }
  return true;
}

BackgroundCache::~BackgroundCache() { Release(); }

void BackgroundCache::Release() {
  graphics_.reset();  // before its bitmap
  bitmap_.Dispose();
  pixels_.reset();
  width_ = 0;
  height_ = 0;
  holds_ = false;
  copyable_ = false;
}

BackgroundCache::Plan BackgroundCache::PlanFor(const Key& key, bool keepAtOnce) {
  const bool steady = seen_ && key == lastSeen_;
  lastSeen_ = key;
  seen_ = true;
  planned_ = key;
  copyable_ = holds_ && key == held_;
  if (copyable_) return Plan::Copy;
  return steady || keepAtOnce ? Plan::Render : Plan::Direct;
}

bool BackgroundCache::Make(int32_t width, int32_t height, float dpiY) {
  if (bitmap_.handle != nullptr && width == width_ && height == height_) return true;
  Release();
  if (width <= 0 || height <= 0 || static_cast<size_t>(width) * static_cast<size_t>(height) > kMaxBytes / 4) {
    return false;
  }
  pixels_.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width) * height]);
  graphics_ = AllocateRecord<GraphicsRecord>();
  if (!pixels_ || !graphics_) return Release(), false;
  bitmap_.MakeOver(pixels_.get(), width, height, width);
  if (bitmap_.handle == nullptr) return Release(), false;
  graphics_->lastStatus = GdipGetImageGraphicsContext(bitmap_.handle, &graphics_->handle);
  if (graphics_->handle == nullptr || graphics_->DpiY() != dpiY) return Release(), false;
  width_ = width;
  height_ = height;
  return true;
}

GraphicsRecord* BackgroundCache::Begin(int32_t width, int32_t height, const ScaleTranslate& transform, float dpiY,
                                       Argb clear) {
  holds_ = false;
  copyable_ = false;
  if (!Make(width, height, dpiY)) return nullptr;
  GraphicsRecord& graphics = *graphics_;
  graphics.lastStatus = Ok;
  // As the frame sets up the element's graphics object.
  graphics.ResetWorldTransform();
  transform.ApplyTo(graphics);
  transparent_ = (clear >> 24) == 0;
  if (graphics.Clear(clear) != Ok) return nullptr;
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
  return &graphics;
}

// A picture that a failing call left short is copied this once, as the
// direct drawing would have shown it, and drawn again next frame.
void BackgroundCache::Keep() {
  copyable_ = bitmap_.handle != nullptr;
  holds_ = copyable_ && graphics_->lastStatus == Ok;
  if (holds_) held_ = planned_;
  if (copyable_ && transparent_) FindRuns();
}

// The runs of pixels with any ink (a gap of a few clear pixels does not
// end one: blending them changes nothing, and fewer runs cost less), and
// then the runs' pixels packed to the front of the bitmap's memory in
// their order, so that a blend reads them in one sweep. The layer is then
// only ever blended. Without room for the runs it is drawn directly.
void BackgroundCache::FindRuns() {
  constexpr size_t kMostGap = 4;
  runCount_ = 0;
  const size_t total = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  for (size_t i = 0; i < total;) {
    if (pixels_[i] == 0) {
      ++i;
      continue;
    }
    const size_t first = i;
    size_t end = i;
    while (i < total && i - end <= kMostGap) {
      if (pixels_[i] != 0) end = i + 1;
      ++i;
    }
    i = end;
    if (!AddRun({static_cast<uint32_t>(first), static_cast<uint32_t>(end - first)})) {
      holds_ = copyable_ = false;
      return;
    }
  }
  size_t packed = 0;
  for (size_t r = 0; r < runCount_; ++r) {
    std::memmove(pixels_.get() + packed, pixels_.get() + runs_[r].first, runs_[r].count * sizeof(uint32_t));
    packed += runs_[r].count;
  }
}

bool BackgroundCache::AddRun(PixelRun run) {
  if (runCount_ == runRoom_) {
    const size_t room = runRoom_ == 0 ? 1024 : runRoom_ * 2;
    std::unique_ptr<PixelRun[]> grown(new (std::nothrow) PixelRun[room]);
    if (!grown) return false;
    if (runCount_ > 0) std::memcpy(grown.get(), runs_.get(), runCount_ * sizeof(PixelRun));
    runs_ = std::move(grown);
    runRoom_ = room;
  }
  runs_[runCount_++] = run;
  return true;
}

bool BackgroundCache::BlendPixels(uint32_t* pixels, int32_t width, int32_t height) const {
  if (!copyable_ || !transparent_ || pixels == nullptr || width != width_ || height != height_) return false;
  BlendRuns(pixels, pixels_.get(), runs_.get(), runCount_);
  return true;
}

void BackgroundCache::KeepPixels(const uint32_t* pixels, int32_t width, int32_t height, float dpiY) {
  holds_ = copyable_ = false;
  if (pixels == nullptr || !Make(width, height, dpiY)) return;
  std::memcpy(pixels_.get(), pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t));
  transparent_ = false;
  holds_ = copyable_ = true;
  held_ = planned_;
}

bool BackgroundCache::CopyPixels(uint32_t* pixels, int32_t width, int32_t height) const {
  if (!copyable_ || pixels == nullptr || width != width_ || height != height_) return false;
  std::memcpy(pixels, pixels_.get(), static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t));
  return true;
}

bool BackgroundCache::Copy(GraphicsRecord& graphics, const ScaleTranslate& transform) {
  return copyable_ && CopyOpaque(graphics, bitmap_.handle, width_, height_, transform) == Ok;
}

}  // namespace pelmora::gdi
