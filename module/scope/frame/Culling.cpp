#include "Culling.h"

#include <cmath>

#include "core/Units.h"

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
  const double radians = static_cast<double>(degrees) * kPi / 180.0;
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
      culls_(true) {
  // Not turned nor mirrored, and small enough that moderate boxes stay
  // finite in pixels.
  constexpr float kLargestScale = 1e6f;
  constexpr float kFarthestShift = 1e30f;
  const bool plain = map.m12 == 0.0f && map.m21 == 0.0f && map.m11 > 0.0f && map.m22 > 0.0f &&
                     map.m11 <= kLargestScale && map.m22 <= kLargestScale && std::fabs(map.dx) <= kFarthestShift &&
                     std::fabs(map.dy) <= kFarthestShift;
  surelyOut_ = {-INFINITY, -INFINITY, INFINITY, INFINITY};
  if (!plain) {
    surelyIn_ = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    return;
  }
  // The pixel edges of the window, a pixel further in and out, back in
  // design units. A pixel is thousands of times the rounding of either
  // side's arithmetic, and both are monotonic, so the boxes these decide
  // are decided the same way in pixels.
  const auto designX = [&](double pixels) { return static_cast<float>((pixels - map.dx) / map.m11); };
  const auto designY = [&](double pixels) { return static_cast<float>((pixels - map.dy) / map.m22); };
  const double low = -kMarginPixels;
  const double right = widthPixels_ + kMarginPixels;
  const double bottom = heightPixels_ + kMarginPixels;
  surelyIn_ = {designX(low + 1.0), designY(low + 1.0), designX(right - 1.0), designY(bottom - 1.0)};
  surelyOut_ = {designX(low - 1.0), designY(low - 1.0), designX(right + 1.0), designY(bottom + 1.0)};
}

bool CullWindow::MayTouchPixels(const DesignBox& box) const {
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

DesignBox TextBounds(PointF origin, const Char* text, float emDesignUnits) {
  if (text == nullptr) return kUnknownBox;
  const Char* c = text;
  for (; *c != 0; ++c) {
    // Printable ASCII, nearly every character of a data block, in one test.
    if (static_cast<Char>(*c - 0x20) < 0x5F) continue;
    if (BreaksLayout(*c)) return kUnknownBox;
  }
  const auto characters = c - text;
  const float em = std::fabs(emDesignUnits);
  const float halfWidth = (static_cast<float>(characters) * kGlyphAdvanceEm + kTextPaddingEm) * em;
  return {origin.X - halfWidth, origin.Y - kTextAboveEm * em, origin.X + halfWidth, origin.Y + kTextBelowEm * em};
}

}  // namespace pelmora
