// The culling geometry: the map from design units to pixels against GDI+'s
// own matrix arithmetic (the recording fake's), the window's edges and
// margin, and boxes that must never be culled. That culled draws really
// leave no pixel is checked on libgdiplus (tests/sim/CullingPixelTest.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "GdiplusFake.h"
#include "scope/frame/Culling.h"
#include "scope/frame/Viewport.h"

namespace {

using gdip::PointF;
using pelmora::CullWindow;
using pelmora::DesignBox;
using pelmora::PixelMap;

struct Size {
  int32_t width;
  int32_t height;
};
constexpr Size kSizes[] = {{626, 552}, {313, 276}, {1252, 1104}, {400, 700}};

// The map of the viewport's transform for an element of that size.
PixelMap ElementMap(int32_t width, int32_t height) {
  return pelmora::MapOf(pelmora::Viewport::TransformFor(width, height));
}

// The world matrix the fake builds from the frame's own calls.
PixelMap FakeWorldMap(int32_t width, int32_t height) {
  fake::Reset();
  gdip::GpGraphics* graphics = nullptr;
  EXPECT_EQ(GdipCreateFromHDC(reinterpret_cast<void*>(0x1000), &graphics), gdip::Ok);
  GdipResetWorldTransform(graphics);
  GdipScaleWorldTransform(graphics, static_cast<float>(width / 1252.0f), static_cast<float>(height / 1104.0f),
                          gdip::MatrixOrderPrepend);
  GdipTranslateWorldTransform(graphics, 626.0f, 552.0f, gdip::MatrixOrderPrepend);
  const float* m = fake::Object(graphics)->m;
  const PixelMap map = {m[0], m[1], m[2], m[3], m[4], m[5]};
  GdipDeleteGraphics(graphics);
  return map;
}

TEST(CullingMap, TheMapIsTheFramesWorldTransform) {
  for (const Size& size : kSizes) {
    const PixelMap ours = ElementMap(size.width, size.height);
    const PixelMap gdiplus = FakeWorldMap(size.width, size.height);
    const PointF probes[] = {{-626, -552}, {626, 552}, {0, 0}, {313.5f, -17.25f}};
    for (const PointF& p : probes) {
      const PointF a = ours.Apply(p);
      const PointF b = pelmora::PixelMap(gdiplus).Apply(p);
      EXPECT_NEAR(a.X, b.X, 1e-3) << size.width << "x" << size.height;
      EXPECT_NEAR(a.Y, b.Y, 1e-3) << size.width << "x" << size.height;
    }
    // The design area's corners are the element's.
    EXPECT_NEAR(ours.Apply({-626, -552}).X, 0.0f, 1e-3);
    EXPECT_NEAR(ours.Apply({626, 552}).X, static_cast<float>(size.width), 1e-3);
    EXPECT_NEAR(ours.Apply({626, 552}).Y, static_cast<float>(size.height), 1e-3);
  }
}

TEST(CullingMap, PrependedOperationsApplyFirstAsInGdiplus) {
  // Rotations and translations in both orders of composition, against the
  // fake's matrices built with the same prepended calls.
  struct Case {
    float rotateDegrees;
    float tx;
    float ty;
  } cases[] = {{90.0f, 0.0f, 0.0f}, {-30.0f, 12.5f, -7.0f}, {237.5f, -300.0f, 40.0f}};
  for (const Case& c : cases) {
    fake::Reset();
    gdip::GpMatrix* matrix = nullptr;
    GdipCreateMatrix(&matrix);
    GdipTranslateMatrix(matrix, 100.0f, 50.0f, gdip::MatrixOrderPrepend);
    GdipRotateMatrix(matrix, c.rotateDegrees, gdip::MatrixOrderPrepend);
    GdipTranslateMatrix(matrix, c.tx, c.ty, gdip::MatrixOrderPrepend);
    const PixelMap ours = PixelMap().Translated(100.0f, 50.0f).Rotated(c.rotateDegrees).Translated(c.tx, c.ty);
    PointF points[] = {{0, 0}, {10, 0}, {-3, 25}};
    PointF expected[3] = {points[0], points[1], points[2]};
    GdipTransformMatrixPoints(matrix, expected, 3);
    GdipDeleteMatrix(matrix);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(ours.Apply(points[i]).X, expected[i].X, 1e-3) << c.rotateDegrees;
      EXPECT_NEAR(ours.Apply(points[i]).Y, expected[i].Y, 1e-3) << c.rotateDegrees;
    }
  }
  // Clockwise on the screen: east turns to south.
  const PointF south = PixelMap().Rotated(90.0f).Apply({1.0f, 0.0f});
  EXPECT_NEAR(south.X, 0.0f, 1e-6);
  EXPECT_NEAR(south.Y, 1.0f, 1e-6);
}

// A box one unit square whose near side lies `pixelsOut` pixels beyond an
// edge of the element (negative: inside), in design units of that map.
DesignBox BeyondEdge(const Size& size, int edge, float pixelsOut) {
  const float unitsX = 1252.0f / static_cast<float>(size.width);
  const float unitsY = 1104.0f / static_cast<float>(size.height);
  switch (edge) {
    case 0: return {626.0f + pixelsOut * unitsX, 0.0f, 627.0f + pixelsOut * unitsX, 1.0f};     // right
    case 1: return {-627.0f - pixelsOut * unitsX, 0.0f, -626.0f - pixelsOut * unitsX, 1.0f};   // left
    case 2: return {0.0f, 552.0f + pixelsOut * unitsY, 1.0f, 553.0f + pixelsOut * unitsY};     // bottom
    default: return {0.0f, -553.0f - pixelsOut * unitsY, 1.0f, -552.0f - pixelsOut * unitsY};  // top
  }
}

TEST(CullingWindow, CullsOnlyBeyondTheMarginOfEveryEdge) {
  struct Case {
    float pixelsOut;
    bool mayTouch;
  } cases[] = {
      {-5.0f, true},  // inside
      {0.0f, true},   // on the edge
      {1.9f, true},   // within the two pixels of margin
      {2.5f, false},  // just beyond it
      {400.0f, false},
  };
  for (const Size& size : kSizes) {
    const CullWindow window(ElementMap(size.width, size.height), size.width, size.height);
    for (int edge = 0; edge < 4; ++edge) {
      for (const Case& c : cases) {
        EXPECT_EQ(window.MayTouch(BeyondEdge(size, edge, c.pixelsOut)), c.mayTouch)
            << size.width << "x" << size.height << " edge " << edge << " at " << c.pixelsOut << " px";
      }
    }
  }
}

// The window in design units decides boxes a pixel or more from its edges;
// it must decide them exactly as the pixels of the box's corners do, at
// every size and on all four edges.
TEST(CullingWindow, DecidesNearEveryEdgeAsTheCornersPixelsDo) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> pixelsOut(-6.0f, 6.0f);
  std::uniform_real_distribution<float> extent(0.0f, 4.0f);
  std::uniform_real_distribution<float> along(-700.0f, 700.0f);
  for (const Size& size : kSizes) {
    const PixelMap map = ElementMap(size.width, size.height);
    const CullWindow window(map, size.width, size.height);
    const float width = static_cast<float>(size.width);
    const float height = static_cast<float>(size.height);
    for (int i = 0; i < 20000; ++i) {
      // A box of up to four pixels each way, near one edge's margin.
      DesignBox box = BeyondEdge(size, i % 4, 2.0f + pixelsOut(random));
      const float grow = extent(random) * 1252.0f / width;
      const float shift = along(random);
      if (i % 4 < 2) {
        box = {box.left - grow, box.top + shift, box.right, box.bottom + shift + grow};
      } else {
        box = {box.left + shift, box.top - grow, box.right + shift + grow, box.bottom};
      }
      const PointF a = map.Apply({box.left, box.top});
      const PointF b = map.Apply({box.right, box.bottom});
      const bool pixelsTouch = !(b.X < -2.0f || a.X > width + 2.0f || b.Y < -2.0f || a.Y > height + 2.0f);
      ASSERT_EQ(window.MayTouch(box), pixelsTouch) << size.width << "x" << size.height << " box " << box.left << " "
                                                   << box.top << " " << box.right << " " << box.bottom;
    }
  }
}

TEST(CullingWindow, UnknownBoxesAndWindowsWithoutAnElementCullNothing) {
  const CullWindow window(ElementMap(626, 552), 626, 552);
  const DesignBox unknown[] = {
      {NAN, 0, 1, 1},
      {5000, 5000, 5001, NAN},
      {-INFINITY, -INFINITY, INFINITY, INFINITY},  // the whole plane
      {-INFINITY, 5000, INFINITY, 5001},           // infinities that cancel
  };
  for (const DesignBox& box : unknown) {
    EXPECT_TRUE(window.MayTouch(box)) << box.left << " " << box.top << " " << box.right << " " << box.bottom;
  }
  EXPECT_TRUE(CullWindow().MayTouch({5000, 5000, 5001, 5001}));
  EXPECT_FALSE(window.MayTouch({-INFINITY, 0, -5000, 1})) << "wholly left of the element, however far";
  // A box enclosing the whole element touches it, though no corner lies inside.
  EXPECT_TRUE(window.MayTouch({-2000, -2000, 2000, 2000}));
}

TEST(CullingWindow, BoxesGoThroughATurnedMap) {
  // North beyond the top edge is culled on a north-up scope, but a quarter
  // turn clockwise brings it in on the right.
  const DesignBox north = {-5.0f, -605.0f, 5.0f, -595.0f};
  const PixelMap northUp = ElementMap(626, 552);
  EXPECT_FALSE(CullWindow(northUp, 626, 552).MayTouch(north));
  EXPECT_TRUE(CullWindow(northUp.Rotated(90.0f), 626, 552).MayTouch(north));
  EXPECT_FALSE(CullWindow(northUp.Rotated(90.0f), 626, 552).MayTouch({-5.0f, 700.0f, 5.0f, 710.0f}));
}

TEST(CullingBounds, InkReachesBeyondTheGeometry) {
  // A line's box grows by half the pen, an outline's by the longest miter,
  // an ellipse's by half the pen; a fill by nothing.
  const DesignBox line = pelmora::LineBounds({10, 20}, {-30, 5}, 4.0f);
  EXPECT_FLOAT_EQ(line.left, -32.0f);
  EXPECT_FLOAT_EQ(line.top, 3.0f);
  EXPECT_FLOAT_EQ(line.right, 12.0f);
  EXPECT_FLOAT_EQ(line.bottom, 22.0f);
  const PointF triangle[3] = {{0, -8}, {-6.928f, 4}, {6.928f, 4}};
  const DesignBox outline = pelmora::PolygonBounds(triangle, 3, 2.0f);
  EXPECT_FLOAT_EQ(outline.top, -18.0f);
  EXPECT_FLOAT_EQ(outline.right, 16.928f);
  const DesignBox fill = pelmora::PolygonBounds(triangle, 3, 0.0f);
  EXPECT_FLOAT_EQ(fill.top, -8.0f);
  EXPECT_FLOAT_EQ(fill.bottom, 4.0f);
  const DesignBox circle = pelmora::EllipseBounds(-5.5f, -5.5f, 11.0f, 11.0f, 3.0f);
  EXPECT_FLOAT_EQ(circle.left, -7.0f);
  EXPECT_FLOAT_EQ(circle.bottom, 7.0f);
}

TEST(CullingBounds, TextBoxGrowsWithItsCharactersAndBreaksAreUnbounded) {
  const float em = pelmora::EmDesignUnits(6.0f, 96.0f);
  EXPECT_FLOAT_EQ(em, 8.0f);
  const DesignBox shortText = pelmora::TextBounds({100, 50}, u"AB", em);
  const DesignBox longText = pelmora::TextBounds({100, 50}, u"ABCDEFGHIJ", em);
  EXPECT_LT(shortText.left, 100.0f - 2 * em) << "centred text reaches left of its origin";
  EXPECT_GT(shortText.right, 100.0f + 2 * em) << "left-aligned text reaches right of it";
  EXPECT_LT(longText.left, shortText.left);
  EXPECT_GT(longText.right - longText.left, 10 * em);
  EXPECT_LT(shortText.top, 50.0f);
  EXPECT_GT(shortText.bottom, 50.0f + em);

  // Line breaks and tabs lay text out in ways no box of one line covers.
  const CullWindow window(ElementMap(626, 552), 626, 552);
  const gdip::Char* broken[] = {u"AB\nCD", u"AB\tCD", u"\rX", u"X\u2028Y", u"X\u0085Y"};
  for (const gdip::Char* text : broken) {
    EXPECT_TRUE(window.MayTouch(pelmora::TextBounds({-3000, -3000}, text, em)));
  }
  EXPECT_FALSE(window.MayTouch(pelmora::TextBounds({-3000, -3000}, u"AB CD", em)));
}

}  // namespace
