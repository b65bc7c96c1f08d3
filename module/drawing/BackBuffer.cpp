/*
 * Keeps one bitmap in memory of its own for a frame to be drawn into and then copied from. Begin
 * goes through Make, which reuses the bitmap while size and resolution match and otherwise builds
 * it anew. A failure part way releases everything, so the members describe either a whole bitmap
 * or none.
 */
#include "BackBuffer.h"

#include <cstddef>
#include <new>

#include "ElementSize.h"

namespace pelmora::gdi {

using namespace gdip;

BackBuffer::~BackBuffer() { Release(); }

void BackBuffer::Release() {
  graphics_.reset();  // before its bitmap
  // Goes before pixels_, the memory it lies over.
  bitmap_.Dispose();
  pixels_.reset();
  width_ = 0;
  height_ = 0;
  dpiY_ = 0.0f;
}

bool BackBuffer::Make(int32_t width, int32_t height, float dpiY) {
  if (bitmap_.handle != nullptr && width == width_ && height == height_ && dpiY == dpiY_) return true;
  Release();
  if (!ScopeFits(width, height)) return false;
  // Without this, a bitmap of the wrong resolution would be allocated and thrown away again every
  // frame.
  if (width == refusedWidth_ && height == refusedHeight_ && dpiY == refusedDpiY_) return false;
  pixels_.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]);
  graphics_ = AllocateRecord<GraphicsRecord>();
  if (!pixels_ || !graphics_) return Release(), false;
  bitmap_.MakeOver(pixels_.get(), width, height, width);
  if (bitmap_.handle == nullptr) return Release(), false;
  graphics_->lastStatus = GdipGetImageGraphicsContext(bitmap_.handle, &graphics_->handle);
  if (graphics_->handle == nullptr) return Release(), false;
  if (graphics_->DpiY() != dpiY) {
    refusedWidth_ = width;
    refusedHeight_ = height;
    refusedDpiY_ = dpiY;
    return Release(), false;
  }
  // As the frame sets up the element's graphics object; the transform
  // follows in Begin.
  graphics_->SetSmoothingMode(SmoothingModeAntiAlias);
  graphics_->SetTextRenderingHint(TextRenderingHintAntiAlias);
  // Begin compares against this, so it must describe the new graphics object, not the one just
  // released.
  transform_ = ScaleTranslate();
  width_ = width;
  height_ = height;
  dpiY_ = dpiY;
  return true;
}

GraphicsRecord* BackBuffer::Begin(int32_t width, int32_t height, const ScaleTranslate& transform, float dpiY) {
  if (!Make(width, height, dpiY)) return nullptr;
  GraphicsRecord& graphics = *graphics_;
  // An unchanged transform costs no GDI+ calls.
  if (!(transform == transform_)) {
    graphics.ResetWorldTransform();
    transform.ApplyTo(graphics);
    transform_ = transform;
  }
  return &graphics;
}

// The bitmap is opaque once the frame has cleared it.
bool BackBuffer::CopyTo(GraphicsRecord& element, const ScaleTranslate& transform) {
  return bitmap_.handle != nullptr && CopyOpaque(element, bitmap_.handle, width_, height_, transform) == Ok;
}

}  // namespace pelmora::gdi
