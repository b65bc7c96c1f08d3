#include "Culling.h"

#include <cmath>

namespace pelmora {

using namespace gdip;

namespace {

// Anti-aliasing reaches into the pixel beside an edge, GDI+ on Windows puts
// pixel centres on whole coordinates, and thin lines are widened to a
// pixel: two pixels of margin cover all three.
constexpr float kMarginPixels = 2.0f;
// GDI+'s default miter limit, in half pen widths: no mitred corner of an
// outline reaches further from its vertex.
constexpr float kMiterLimit = 10.0f;
// Wider than any glyph of the Latin-1 range in a sans-serif face, overhang
// included, and the padding GDI+ lays before and after a line of text.
constexpr float kGlyphAdvanceEm = 1.5f;
constexpr float kTextPaddingEm = 1.0f;
// How far a line of text reaches above its layout origin (libgdiplus lifts
// it by its ink's offset) and below it (the line's height with descenders).
constexpr float kTextAboveEm = 1.0f;
constexpr float kTextBelowEm = 2.0f;

constexpr DesignBox kUnknownBox = {NAN, NAN, NAN, NAN};

DesignBox Inflated(DesignBox box, float by) { return {box.left - by, box.top - by, box.right + by, box.bottom + by}; }

// Text that GDI+ may break into lines or stretch with tabs.
bool BreaksLayout(Char c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

}  // namespace

PixelMap PixelMap::Scaled(float sx, float sy) const { return {sx * m11, sx * m12, sy * m21, sy * m22, dx, dy}; }

PixelMap PixelMap::Translated(float tx, float ty) const {
  return {m11, m12, m21, m22, tx * m11 + ty * m21 + dx, tx * m12 + ty * m22 + dy};
}

PixelMap PixelMap::Rotated(float degrees) const {
  const double radians = static_cast<double>(degrees) * 3.141592653589793 / 180.0;
  const float c = static_cast<float>(std::cos(radians));
  const float s = static_cast<float>(std::sin(radians));
  return {c * m11 + s * m21, c * m12 + s * m22, c * m21 - s * m11, c * m22 - s * m12, dx, dy};
}

PointF PixelMap::Apply(PointF p) const { return {m11 * p.X + m21 * p.Y + dx, m12 * p.X + m22 * p.Y + dy}; }

PixelMap MapOf(const gdi::ScaleTranslate& transform) {
  return PixelMap().Scaled(transform.scaleX, transform.scaleY).Translated(transform.dx, transform.dy);
}

CullWindow::CullWindow(const PixelMap& map, int32_t widthPixels, int32_t heightPixels)
    : map_(map),
      widthPixels_(static_cast<float>(widthPixels)),
      heightPixels_(static_cast<float>(heightPixels)),
      culls_(true) {}

bool CullWindow::MayTouch(const DesignBox& box) const {
  if (!culls_) return true;
  const PointF corners[4] = {map_.Apply({box.left, box.top}), map_.Apply({box.right, box.top}),
                             map_.Apply({box.left, box.bottom}), map_.Apply({box.right, box.bottom})};
  float left = INFINITY;
  float top = INFINITY;
  float right = -INFINITY;
  float bottom = -INFINITY;
  for (const PointF& c : corners) {
    if (std::isnan(c.X) || std::isnan(c.Y)) return true;  // unknown: drawn as always
    left = std::fmin(left, c.X);
    right = std::fmax(right, c.X);
    top = std::fmin(top, c.Y);
    bottom = std::fmax(bottom, c.Y);
  }
  return right >= -kMarginPixels && left <= widthPixels_ + kMarginPixels && bottom >= -kMarginPixels &&
         top <= heightPixels_ + kMarginPixels;
}

DesignBox LineBounds(PointF a, PointF b, float penWidth) {
  const DesignBox ends = {std::fmin(a.X, b.X), std::fmin(a.Y, b.Y), std::fmax(a.X, b.X), std::fmax(a.Y, b.Y)};
  if (std::isnan(a.X) || std::isnan(a.Y) || std::isnan(b.X) || std::isnan(b.Y)) return kUnknownBox;
  return Inflated(ends, std::fabs(penWidth) * 0.5f);
}

DesignBox PolygonBounds(const PointF* points, int32_t count, float penWidth) {
  if (points == nullptr || count <= 0) return kUnknownBox;
  DesignBox box = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (int32_t i = 0; i < count; ++i) {
    if (std::isnan(points[i].X) || std::isnan(points[i].Y)) return kUnknownBox;
    box = {std::fmin(box.left, points[i].X), std::fmin(box.top, points[i].Y), std::fmax(box.right, points[i].X),
           std::fmax(box.bottom, points[i].Y)};
  }
  return Inflated(box, std::fabs(penWidth) * 0.5f * kMiterLimit);
}

DesignBox EllipseBounds(float x, float y, float width, float height, float penWidth) {
  const DesignBox box = {std::fmin(x, x + width), std::fmin(y, y + height), std::fmax(x, x + width),
                         std::fmax(y, y + height)};
  if (std::isnan(x + width) || std::isnan(y + height)) return kUnknownBox;
  return Inflated(box, std::fabs(penWidth) * 0.5f);
}

DesignBox TextBounds(PointF origin, const Char* text, float emDesignUnits) {
  if (text == nullptr) return kUnknownBox;
  int characters = 0;
  for (const Char* c = text; *c != 0; ++c, ++characters) {
    if (BreaksLayout(*c)) return kUnknownBox;
  }
  const float em = std::fabs(emDesignUnits);
  const float halfWidth = (static_cast<float>(characters) * kGlyphAdvanceEm + kTextPaddingEm) * em;
  return {origin.X - halfWidth, origin.Y - kTextAboveEm * em, origin.X + halfWidth, origin.Y + kTextBelowEm * em};
}

}  // namespace pelmora
