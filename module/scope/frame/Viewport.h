// Where a scope draws: the element's device context and size, the graphics
// object made for that context, and the world transform from scope
// coordinates to the element's pixels.
//
// Scope coordinates are design units of a 1252 x 1104 area centred on the
// own aircraft: x grows east (right), y south (down), north is up.
#pragma once

#include <cstdint>

#include "Culling.h"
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

  // The world transform for an element of width x height pixels: the
  // design area onto the element, its centre on the element's centre.
  static gdi::ScaleTranslate TransformFor(int32_t width, int32_t height);

  // Null when no record could be had for it: nothing can be drawn then.
  gdi::GraphicsRecord* Graphics() const { return graphics_.get(); }
  float UnitsPerNm() const { return unitsPerNm_; }
  int32_t PixelWidth() const { return pixelWidth_; }
  int32_t PixelHeight() const { return pixelHeight_; }
  const gdi::ScaleTranslate& Transform() const { return transform_; }
  // What can reach the element's pixels (nothing is culled in the flavour
  // built without culling).
  const CullWindow& Cull() const { return cull_; }
  // Dots per inch at which the graphics object lays fonts out: a font of p
  // points is p x DpiY() / 72 design units high.
  float DpiY() const { return dpiY_; }

 private:
  void KeepGraphics(gdip::DeviceContext dc);
  void KeepTransform(int32_t width, int32_t height);

  gdip::DeviceContext dc_ = nullptr;
  int32_t pixelWidth_ = 0;
  int32_t pixelHeight_ = 0;
  float unitsPerNm_ = 0.0f;
  gdi::ScaleTranslate transform_;
  CullWindow cull_;
  float dpiY_ = 0.0f;
  gdi::RecordPtr<gdi::GraphicsRecord> graphics_;
};

}  // namespace pelmora
