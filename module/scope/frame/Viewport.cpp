/*
 * Keeps the graphics object and world transform between calls to Fit; KeepGraphics must run before
 * KeepTransform, since making a graphics object zeroes the remembered size, which forces the
 * transform onto the new object.
 */
#include "Viewport.h"

namespace pelmora {

using namespace gdip;

void Viewport::Fit(DeviceContext dc, int32_t width, int32_t height) {
  KeepGraphics(dc);
  KeepTransform(width, height);
}

// At 10 NM this gives 552 / 10 = 55.2 units per NM.
void Viewport::SetRange(double rangeNm) { unitsPerNm_ = static_cast<float>((kDesignHeight * 0.5) / rangeNm); }

void Viewport::KeepGraphics(DeviceContext dc) {
  if (dc != dc_ && graphics_) graphics_.reset();
  // After a failed creation graphics_ stays null, so the next Fit tries again even for the same
  // context.
  if (graphics_) return;
  dc_ = dc;
  graphics_ = gdi::MakeGraphics(dc);
  dpiY_ = graphics_ ? graphics_->DpiY() : 0.0f;
  pixelWidth_ = 0;
  pixelHeight_ = 0;
}

// Maps design units onto pixels: design (0, 0) lands on the element's centre.
void Viewport::KeepTransform(int32_t width, int32_t height) {
  if (width == pixelWidth_ && height == pixelHeight_) return;
  pixelWidth_ = width;
  pixelHeight_ = height;
  transform_ = TransformFor(width, height);
  cull_ = CullingOn() ? CullWindow(MapOf(transform_), width, height) : CullWindow();
  if (!graphics_) return;
  graphics_->ResetWorldTransform();
  transform_.ApplyTo(*graphics_);
}

gdi::ScaleTranslate Viewport::TransformFor(int32_t width, int32_t height) {
  return {static_cast<float>(width / kDesignWidth), static_cast<float>(height / kDesignHeight), kDesignWidth * 0.5f,
          kDesignHeight * 0.5f};
}

}  // namespace pelmora
