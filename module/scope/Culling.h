// Which of the scope's draws can be left out. A draw whose ink, taken
// generously (half the pen's width, mitred corners, a text box wide enough
// for the widest glyphs), lies wholly outside the element cannot change a
// pixel, so leaving it out keeps the picture byte for byte as it was. Boxes
// are in design units and go through the same map as the world transform,
// so a turned or scaled scope culls as exactly as a plain one.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"
#include "drawing/GdiObjects.h"

namespace pelmora {

// Whether this build culls. False only in the flavour built without it
// (PelmoraNoCulling), which draws everything as before: pictures are
// compared with it, and it times the drawing as it was.
bool CullingOn();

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
  bool MayTouch(const DesignBox& box) const;

 private:
  PixelMap map_;
  float widthPixels_ = 0.0f;
  float heightPixels_ = 0.0f;
  bool culls_ = false;
};

// Bounds of the scope's drawing, ink included; pen widths in design units.
DesignBox LineBounds(gdip::PointF a, gdip::PointF b, float penWidth);
// A polygon's outline (penWidth > 0, corners mitred) or its fill (0).
DesignBox PolygonBounds(const gdip::PointF* points, int32_t count, float penWidth);
DesignBox EllipseBounds(float x, float y, float width, float height, float penWidth);
// One line of text drawn at origin, left-aligned or centred on it, with an
// em of emDesignUnits. Control characters and line separators may break the
// text into lines or tabs of any width: such text is unbounded.
DesignBox TextBounds(gdip::PointF origin, const gdip::Char* text, float emDesignUnits);

// The em of a font of `points` in design units, where GDI+ lays fonts out
// at dpi dots per inch of world space.
inline float EmDesignUnits(float points, float dpi) { return points * dpi / 72.0f; }

}  // namespace pelmora
