// Which of the scope's draws can be left out. A draw whose ink, taken
// generously (half the pen's width, mitred corners, a text box wide enough
// for the widest glyphs), lies wholly outside the element cannot change a
// pixel, so leaving it out keeps the picture byte for byte as it was. Boxes
// are in design units and go through the same map as the world transform,
// so a turned or scaled scope culls as exactly as a plain one.
#pragma once

#include <cmath>
#include <cstdint>

#include "GdiplusFlat.h"
#include "drawing/GdiObjects.h"

namespace pelmora {

// Whether this build culls. False only in the flavour built without it
// (PelmoraNoCulling), which draws everything as before: pictures are
// compared with it, and it times the drawing as it was.
bool CullingOn();

// Plain comparisons: the bounds run several times per target and frame,
// where fmin and fmax are library calls. NaN is checked for by the callers.
inline float Smaller(float a, float b) { return a < b ? a : b; }
inline float Larger(float a, float b) { return a > b ? a : b; }

// An axis-aligned box in design units (x east, y south). A box with a NaN
// side is unknown and never culled.
struct DesignBox {
  float left;
  float top;
  float right;
  float bottom;
};

// Design units to pixels, in GDI+'s element order:
// pixel x = m11 x + m21 y + dx, pixel y = m12 x + m22 y + dy.
struct PixelMap {
  float m11 = 1.0f;
  float m12 = 0.0f;
  float m21 = 0.0f;
  float m22 = 1.0f;
  float dx = 0.0f;
  float dy = 0.0f;

  // As GDI+'s world-transform operations in prepend order: the operation
  // applies to a point before the map does.
  PixelMap Scaled(float sx, float sy) const;
  PixelMap Translated(float tx, float ty) const;
  PixelMap Rotated(float degrees) const;  // clockwise on the screen
  gdip::PointF Apply(gdip::PointF p) const;
};

// The map a world transform of a scale and a translation makes.
PixelMap MapOf(const gdi::ScaleTranslate& transform);

// The element's pixels as seen through a map. A window made without an
// element (the default) culls nothing.
class CullWindow {
 public:
  CullWindow() = default;
  CullWindow(const PixelMap& map, int32_t widthPixels, int32_t heightPixels);

  // False only when nothing inside the box can reach a pixel of the element.
  // Asked for every dot, symbol, leader and line of text: most boxes lie a
  // pixel or more inside or outside the window's edge, where the window in
  // design units decides as the pixel arithmetic would, with a comparison
  // per side. Boxes nearer the edge, NaN and turned maps take the pixels.
  // A box in design units beyond which nothing reaches the element
  // (everywhere without culling).
  const DesignBox& Reach() const { return surelyOut_; }

  bool MayTouch(const DesignBox& box) const {
    if (box.right >= surelyIn_.left && box.left <= surelyIn_.right && box.bottom >= surelyIn_.top &&
        box.top <= surelyIn_.bottom) {
      return true;
    }
    // Only boxes of moderate numbers: the pixels count NaN, and infinities
    // that cancel, as touching. Either edge of a side may be the larger.
    if (Moderate(box.left) && Moderate(box.top) && Moderate(box.right) && Moderate(box.bottom) &&
        (Larger(box.left, box.right) < surelyOut_.left || Smaller(box.left, box.right) > surelyOut_.right ||
         Larger(box.top, box.bottom) < surelyOut_.top || Smaller(box.top, box.bottom) > surelyOut_.bottom)) {
      return false;
    }
    return MayTouchPixels(box);
  }

 private:
  // Far from overflowing through any map the window decides in design units.
  static constexpr float kModerate = 1e30f;
  static bool Moderate(float v) { return std::fabs(v) < kModerate; }
  bool MayTouchPixels(const DesignBox& box) const;

  PixelMap map_;
  float widthPixels_ = 0.0f;
  float heightPixels_ = 0.0f;
  bool culls_ = false;
  // In design units: a box reaching a pixel into the window's edges touches,
  // one that ends a pixel short of them does not. Without culling (or a map
  // that is turned or mirrored) the first takes every box, the second none.
  DesignBox surelyIn_ = {-INFINITY, -INFINITY, INFINITY, INFINITY};
  DesignBox surelyOut_ = {-INFINITY, -INFINITY, INFINITY, INFINITY};
};

// Bounds of the scope's drawing, ink included; pen widths in design units.
// The box of two corners and the pen's reach: inline, as every dot, symbol
// and leader asks for one.
inline DesignBox CornerBounds(float x0, float y0, float x1, float y1, float penWidth) {
  const float ink = std::fabs(penWidth) * 0.5f;
  return {Smaller(x0, x1) - ink, Smaller(y0, y1) - ink, Larger(x0, x1) + ink, Larger(y0, y1) + ink};
}
inline DesignBox LineBounds(gdip::PointF a, gdip::PointF b, float penWidth) {
  if (std::isnan(a.X) || std::isnan(a.Y) || std::isnan(b.X) || std::isnan(b.Y)) return {NAN, NAN, NAN, NAN};
  return CornerBounds(a.X, a.Y, b.X, b.Y, penWidth);
}
// A polygon's outline (penWidth > 0, corners mitred) or its fill (0).
DesignBox PolygonBounds(const gdip::PointF* points, int32_t count, float penWidth);
inline DesignBox EllipseBounds(float x, float y, float width, float height, float penWidth) {
  if (std::isnan(x + width) || std::isnan(y + height)) return {NAN, NAN, NAN, NAN};
  return CornerBounds(x, y, x + width, y + height, penWidth);
}
// One line of text drawn at origin, left-aligned or centred on it, with an
// em of emDesignUnits. Control characters and line separators may break the
// text into lines or tabs of any width: such text is unbounded.
DesignBox TextBounds(gdip::PointF origin, const gdip::Char* text, float emDesignUnits);

// The em of a font of `points` in design units, where GDI+ lays fonts out
// at dpi dots per inch of world space.
inline float EmDesignUnits(float points, float dpi) { return points * dpi / 72.0f; }

}  // namespace pelmora
