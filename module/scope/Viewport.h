// Where a scope draws: the element's device context and size, the graphics
// object made for that context, and the world transform from scope
// coordinates to the element's pixels.
//
// Scope coordinates are design units of a 1252 x 1104 area centred on the
// own aircraft: x grows east (right), y south (down), north is up.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"
#include "drawing/GdiObjects.h"

namespace pelmora {

class Viewport {
 public:
  static constexpr float kDesignWidth = 1252.0f;
  static constexpr float kDesignHeight = 1104.0f;
  static constexpr gdip::PointF kCentre = {0.0f, 0.0f};  // the own aircraft

  // A graphics object belongs to one device context: a new context means a
  // new graphics object and a new transform; a new size, a new transform.
  void Fit(gdip::DeviceContext dc, int32_t width, int32_t height);
  // Design units per NM for a display range (centre to top or bottom edge).
  void SetRange(double rangeNm);

  // Null when no record could be had for it: nothing can be drawn then.
  gdi::GraphicsRecord* Graphics() const { return graphics_.get(); }
  float UnitsPerNm() const { return unitsPerNm_; }
  int32_t PixelWidth() const { return pixelWidth_; }
  int32_t PixelHeight() const { return pixelHeight_; }

 private:
  void KeepGraphics(gdip::DeviceContext dc);
  void KeepTransform(int32_t width, int32_t height);

  gdip::DeviceContext dc_ = nullptr;
  int32_t pixelWidth_ = 0;
  int32_t pixelHeight_ = 0;
  float unitsPerNm_ = 0.0f;
  gdi::RecordPtr<gdi::GraphicsRecord> graphics_;
};

}  // namespace pelmora
