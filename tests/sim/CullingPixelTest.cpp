// Draws that culling leaves out must not reach a pixel on libgdiplus. The
// target's pieces as the scope draws them (outlined and filled triangles
// and circles, leader lines, data-block text) are stepped across each edge
// of elements of several sizes; every piece whose bounds are culled is
// drawn anyway, and the element must stay black.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "GdiplusFlat.h"
#include "scope/frame/Culling.h"

namespace {

using gdip::PointF;
using pelmora::CullWindow;
using pelmora::DesignBox;

constexpr float kDesignWidth = 1252.0f;
constexpr float kDesignHeight = 1104.0f;
constexpr gdip::Argb kInk = 0xFFFFFFFF;

// A canvas with a graphics object set up as the scope's frame sets its own,
// and the pens, font and format a target is drawn with.
class Element {
 public:
  Element(int32_t width, int32_t height) : width_(width), height_(height) {
    std::string error;
    canvas_ = sim::Canvas::Create(width, height, error);
    EXPECT_TRUE(canvas_) << error;
    GdipCreateFromHDC(canvas_->Dc(), &graphics_);
    GdipScaleWorldTransform(graphics_, static_cast<float>(width / kDesignWidth),
                            static_cast<float>(height / kDesignHeight), gdip::MatrixOrderPrepend);
    GdipTranslateWorldTransform(graphics_, kDesignWidth * 0.5f, kDesignHeight * 0.5f, gdip::MatrixOrderPrepend);
    GdipSetSmoothingMode(graphics_, gdip::SmoothingModeAntiAlias);
    GdipSetTextRenderingHint(graphics_, gdip::TextRenderingHintAntiAlias);
    GdipCreateSolidFill(kInk, &brush_);
    GdipCreateFontFamilyFromName(u"Tahoma", nullptr, &family_);
    GdipCreateFont(family_, 6.0f, gdip::FontStyleRegular, gdip::UnitPoint, &font_);
    GdipCreateStringFormat(0, 0, &format_);
    GdipSetStringFormatAlign(format_, gdip::StringAlignmentCenter);
    GdipGetDpiY(graphics_, &dpi_);
  }
  ~Element() {
    for (gdip::GpPen* pen : pens_) GdipDeletePen(pen);
    GdipDeleteStringFormat(format_);
    GdipDeleteFont(font_);
    GdipDeleteFontFamily(family_);
    GdipDeleteBrush(brush_);
    GdipDeleteGraphics(graphics_);
  }

  CullWindow Window() const {
    const pelmora::gdi::ScaleTranslate transform = {static_cast<float>(width_ / kDesignWidth),
                                                    static_cast<float>(height_ / kDesignHeight), kDesignWidth * 0.5f,
                                                    kDesignHeight * 0.5f};
    return CullWindow(pelmora::MapOf(transform), width_, height_);
  }
  gdip::GpPen* Pen(float width) {
    for (size_t i = 0; i < penWidths_.size(); ++i) {
      if (penWidths_[i] == width) return pens_[i];
    }
    gdip::GpPen* pen = nullptr;
    GdipCreatePen2(brush_, width, gdip::UnitWorld, &pen);
    pens_.push_back(pen);
    penWidths_.push_back(width);
    return pen;
  }
  void Clear() { GdipGraphicsClear(graphics_, 0xFF000000); }
  long LitPixels() {
    long lit = 0;
    for (uint32_t pixel : canvas_->ReadPixels()) lit += pixel != 0xFF000000 ? 1 : 0;
    return lit;
  }
  float EmDesignUnits() {
    float points = 0.0f;
    GdipGetFontSize(font_, &points);
    return pelmora::EmDesignUnits(points, dpi_);
  }
  bool Save(const std::string& path) {
    std::string error;
    return canvas_->SavePng(path, error);
  }

  int32_t width_;
  int32_t height_;
  std::unique_ptr<sim::Canvas> canvas_;
  gdip::GpGraphics* graphics_ = nullptr;
  gdip::GpBrush* brush_ = nullptr;
  gdip::GpFontFamily* family_ = nullptr;
  gdip::GpFont* font_ = nullptr;
  gdip::GpStringFormat* format_ = nullptr;
  float dpi_ = 0.0f;
  std::vector<gdip::GpPen*> pens_;
  std::vector<float> penWidths_;
};

// Where a piece is drawn: `beyond` design units past the middle of an edge
// (negative: inside), slid along the edge by `along`.
PointF NearEdge(int edge, float beyond, float along) {
  switch (edge) {
    case 0: return {626.0f + beyond, along};
    case 1: return {-626.0f - beyond, along};
    case 2: return {along, 552.0f + beyond};
    default: return {along, -552.0f - beyond};
  }
}

// One piece of a target at a point: draws it when culled, says whether it was.
using Piece = bool (*)(Element&, const CullWindow&, PointF);

bool Triangle(Element& e, const CullWindow& w, PointF p, float penWidth) {
  const PointF corners[3] = {{p.X, p.Y - 8.0f}, {p.X - 6.928f, p.Y + 4.0f}, {p.X + 6.928f, p.Y + 4.0f}};
  if (w.MayTouch(pelmora::PolygonBounds(corners, 3, penWidth))) return false;
  if (penWidth > 0.0f) {
    GdipDrawPolygon(e.graphics_, e.Pen(penWidth), corners, 3);
  } else {
    GdipFillPolygon(e.graphics_, e.brush_, corners, 3, gdip::FillModeAlternate);
  }
  return true;
}

bool Circle(Element& e, const CullWindow& w, PointF p, float penWidth) {
  if (w.MayTouch(pelmora::EllipseBounds(p.X - 5.5f, p.Y - 5.5f, 11.0f, 11.0f, penWidth))) return false;
  if (penWidth > 0.0f) {
    GdipDrawEllipse(e.graphics_, e.Pen(penWidth), p.X - 5.5f, p.Y - 5.5f, 11.0f, 11.0f);
  } else {
    GdipFillEllipse(e.graphics_, e.brush_, p.X - 5.5f, p.Y - 5.5f, 11.0f, 11.0f);
  }
  return true;
}

// Leaders of 96 knots' length (19.2 units) in eight headings around the point.
bool Leaders(Element& e, const CullWindow& w, PointF p, float penWidth) {
  bool culled = false;
  for (int heading = 0; heading < 360; heading += 45) {
    const double radians = (heading + 7.5) * 3.141592653589793 / 180.0;
    const PointF end = {p.X + 19.2f * static_cast<float>(std::sin(radians)),
                        p.Y - 19.2f * static_cast<float>(std::cos(radians))};
    if (w.MayTouch(pelmora::LineBounds(p, end, penWidth))) continue;
    GdipDrawLine(e.graphics_, e.Pen(penWidth), p.X, p.Y, end.X, end.Y);
    culled = true;
  }
  return culled;
}

// A data block below the point, and wide and descending text at it.
bool Texts(Element& e, const CullWindow& w, PointF p) {
  const gdip::Char* lines[] = {u"AAX100", u"12500FT", u"270\u00B0", u"350KTS", u"WWWWWWWWWW", u"jgpqy|\u00C6"};
  const float em = e.EmDesignUnits();
  const float h = 6.0f * 1.2f;
  bool culled = false;
  for (int k = 0; k < 6; ++k) {
    const PointF origin = {p.X, p.Y + h + static_cast<float>(k) * h};
    if (w.MayTouch(pelmora::TextBounds(origin, lines[k], em))) continue;
    const gdip::RectF layout = {origin.X, origin.Y, 0.0f, 0.0f};
    // Centred as in a data block, and left-aligned as a label without format.
    GdipDrawString(e.graphics_, lines[k], -1, e.font_, &layout, k % 2 == 0 ? e.format_ : nullptr, e.brush_);
    culled = true;
  }
  return culled;
}

struct PieceCase {
  const char* name;
  Piece draw;
};
const PieceCase kPieces[] = {
    {"thin triangle outline", [](Element& e, const CullWindow& w, PointF p) { return Triangle(e, w, p, 2.0f); }},
    {"thick triangle outline", [](Element& e, const CullWindow& w, PointF p) { return Triangle(e, w, p, 7.0f); }},
    {"filled triangle", [](Element& e, const CullWindow& w, PointF p) { return Triangle(e, w, p, 0.0f); }},
    {"circle outline", [](Element& e, const CullWindow& w, PointF p) { return Circle(e, w, p, 3.5f); }},
    {"filled circle", [](Element& e, const CullWindow& w, PointF p) { return Circle(e, w, p, 0.0f); }},
    {"leader lines", [](Element& e, const CullWindow& w, PointF p) { return Leaders(e, w, p, 2.0f); }},
    {"text", Texts},
};

TEST(CullingPixels, CulledPiecesLeaveNoPixel) {
  const int32_t sizes[][2] = {{626, 552}, {313, 276}, {1252, 1104}, {501, 733}};
  for (const auto& size : sizes) {
    Element element(size[0], size[1]);
    const CullWindow window = element.Window();
    for (const PieceCase& piece : kPieces) {
      for (int edge = 0; edge < 4; ++edge) {
        // All the culled placements along one edge at once, then one look.
        element.Clear();
        int culled = 0;
        for (float beyond = -4.0f; beyond < 90.0f; beyond += 0.37f) {
          for (float along : {-500.0f, -3.3f, 0.0f, 211.7f})
            culled += piece.draw(element, window, NearEdge(edge, beyond, along));
        }
        const std::string what = std::string(piece.name) + " at edge " + std::to_string(edge) + " of " +
                                 std::to_string(size[0]) + "x" + std::to_string(size[1]);
        EXPECT_GT(culled, 40) << what << ": far beyond the edge, pieces are culled";
        const long lit = element.LitPixels();
        if (lit != 0) element.Save(std::string(PELMORA_TEST_OUTPUT) + "/culling-failed.png");
        EXPECT_EQ(lit, 0) << what << ": a culled piece reached the element (culling-failed.png)";
      }
    }
  }
}

}  // namespace
