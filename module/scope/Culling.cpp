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

// Plain comparisons: these run a few times per target and frame, where
// fmin and fmax are library calls. NaN is checked for by the callers.
float Smaller(float a, float b) { return a < b ? a : b; }
float Larger(float a, float b) { return a > b ? a : b; }

// The box around a segment from a to b, in one axis.
void Span(float a, float b, float& low, float& high) {
  low = Smaller(a, b);
  high = Larger(a, b);
}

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
  float left;
  float right;
  float top;
  float bottom;
  if (map_.m12 == 0.0f && map_.m21 == 0.0f) {
    // Not turned: two corners give the box in pixels. A NaN among them
    // (or infinities that cancel) is unknown.
    const float x0 = map_.m11 * box.left + map_.dx;
    const float x1 = map_.m11 * box.right + map_.dx;
    const float y0 = map_.m22 * box.top + map_.dy;
    const float y1 = map_.m22 * box.bottom + map_.dy;
    if (std::isnan(x0 + x1 + y0 + y1)) return true;
    Span(x0, x1, left, right);
    Span(y0, y1, top, bottom);
  } else {
    const PointF corners[4] = {map_.Apply({box.left, box.top}), map_.Apply({box.right, box.top}),
                               map_.Apply({box.left, box.bottom}), map_.Apply({box.right, box.bottom})};
    left = top = INFINITY;
    right = bottom = -INFINITY;
    for (const PointF& c : corners) {
      if (std::isnan(c.X) || std::isnan(c.Y)) return true;
      left = Smaller(left, c.X);
      right = Larger(right, c.X);
      top = Smaller(top, c.Y);
      bottom = Larger(bottom, c.Y);
    }
  }
  // Written so that NaN, which fails every comparison, counts as touching.
  return !(right < -kMarginPixels || left > widthPixels_ + kMarginPixels || bottom < -kMarginPixels ||
           top > heightPixels_ + kMarginPixels);
}

DesignBox LineBounds(PointF a, PointF b, float penWidth) {
  DesignBox box;
  Span(a.X, b.X, box.left, box.right);
  Span(a.Y, b.Y, box.top, box.bottom);
  if (std::isnan(a.X) || std::isnan(a.Y) || std::isnan(b.X) || std::isnan(b.Y)) return kUnknownBox;
  return Inflated(box, std::fabs(penWidth) * 0.5f);
}

DesignBox PolygonBounds(const PointF* points, int32_t count, float penWidth) {
  if (points == nullptr || count <= 0) return kUnknownBox;
  DesignBox box = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (int32_t i = 0; i < count; ++i) {
    if (std::isnan(points[i].X) || std::isnan(points[i].Y)) return kUnknownBox;
    box = {Smaller(box.left, points[i].X), Smaller(box.top, points[i].Y), Larger(box.right, points[i].X),
           Larger(box.bottom, points[i].Y)};
  }
  return Inflated(box, std::fabs(penWidth) * 0.5f * kMiterLimit);
}

DesignBox EllipseBounds(float x, float y, float width, float height, float penWidth) {
  if (std::isnan(x + width) || std::isnan(y + height)) return kUnknownBox;
  DesignBox box;
  Span(x, x + width, box.left, box.right);
  Span(y, y + height, box.top, box.bottom);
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
