// The picture checks themselves, on pictures made here: they must pass the
// differences between two GDI+ implementations and catch a scope drawn
// wrong.
#include <cmath>

#include <gtest/gtest.h>

#include "ScopePicture.h"

namespace {

using picture::Picture;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRingGrey = 0xFFB4B4B4;

Picture BlackPicture(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.argb.assign(static_cast<size_t>(width) * height, kBlack);
  return p;
}

uint32_t Scaled(uint32_t argb, double cover) {
  auto channel = [cover](int value) { return static_cast<uint32_t>(std::lround(value * cover)); };
  return 0xFF000000 | channel(picture::Red(argb)) << 16 | channel(picture::Green(argb)) << 8 |
         channel(picture::Blue(argb));
}

// A one-pixel-wide ring of radius radiusPx around the picture's centre.
// Sharp: pixels whose centre lies within half a pixel of the circle, in
// full colour. Smooth: every pixel covered in proportion to how close its
// centre is, as anti-aliasing spreads a line over its neighbours.
void DrawRing(Picture& p, double radiusPx, uint32_t argb, bool smooth) {
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double off = std::fabs(std::hypot(x + 0.5 - p.width * 0.5, y + 0.5 - p.height * 0.5) - radiusPx);
      const double cover = smooth ? 1.0 - off : (off < 0.5 ? 1.0 : 0.0);
      if (cover > 0) p.argb[static_cast<size_t>(y) * p.width + x] = Scaled(argb, cover);
    }
  }
}

// 626 x 552 pixels is half a pixel per design unit.
TEST(PictureChecks, FindRingsWhereTheZoomStepPutsThemAndNowhereElse) {
  const std::vector<double> radii = picture::RingRadii(13);  // 5, 10, 15, 20 NM of 20
  ASSERT_EQ(radii.size(), 4u);
  EXPECT_DOUBLE_EQ(radii[0], 138.0);
  EXPECT_DOUBLE_EQ(radii[3], 552.0);
  EXPECT_EQ(picture::RingRadii(9).size(), 3u);  // 1, 2, 3 NM of 3.5: none at the range
  EXPECT_TRUE(picture::RingRadii(5).empty());
  EXPECT_TRUE(picture::RingRadii(21).empty());

  for (const bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "anti-aliased" : "sharp");
    Picture p = BlackPicture(626, 552);
    DrawRing(p, 69.0, kRingGrey, smooth);
    EXPECT_EQ(picture::GreyBearingsOnCircle(p, 138.0, 1.5), 12);
    EXPECT_EQ(picture::GreyBearingsOnCircle(p, 138.0 + 8.0, 1.5), 0);  // 4 px further out
    EXPECT_EQ(picture::GreyBearingsOnCircle(p, 276.0, 1.5), 0);
  }
  // A ring in a target colour is not a range ring.
  Picture orange = BlackPicture(626, 552);
  DrawRing(orange, 69.0, 0xFFFF6E00, false);
  EXPECT_EQ(picture::GreyBearingsOnCircle(orange, 138.0, 1.5), 0);
}

TEST(PictureChecks, TellBandsByHueWhateverTheCover) {
  const struct {
    uint32_t argb;
    int band;
    const char* why;
  } cases[] = {
      {0xFFFF6E00, 0, "band 0, full"},
      {Scaled(0xFFFF6E00, 0.5), 0, "band 0, half cover over black"},
      {0xFFFF9600, 1, "band 1"},
      {Scaled(0xFFFFC800, 0.4), 2, "band 2, faint edge"},
      {0xFFFFFF00, 3, "band 3, yellow"},
      {0xFFC8FF00, 4, "band 4"},
      {kRingGrey, -1, "ring grey"},
      {0xFFD9D95A, -1, "yellow mixed with ring grey"},
      {0xFF00FFFF, -1, "measurement cyan"},
      {Scaled(0xFFFF6E00, 0.2), -1, "too dark to judge"},
      {kBlack, -1, "background"},
  };
  for (const auto& c : cases) EXPECT_EQ(picture::BandOf(c.argb), c.band) << c.why;
}

TEST(PictureChecks, TellMeasuringInkFromRingsAndTraffic) {
  const struct {
    uint32_t argb;
    bool measure;
    const char* why;
  } cases[] = {
      {0xFF00FFFF, true, "measurement cyan"},
      {Scaled(0xFF00FFFF, 0.3), true, "anti-aliased edge over black"},
      {0xFF2DADAD, true, "cyan half over an azimuth line's grey"},
      {0xFF0A320A, true, "the wedge's green over black"},
      {0xFF517A51, true, "the wedge's green over a ring's anti-aliased edge"},
      {kRingGrey, false, "ring grey"},
      {0xFFC8FF00, false, "band 4, the greenest band"},
      {0xFFFFFFFF, false, "white"},
      {kBlack, false, "background"},
  };
  for (const auto& c : cases) EXPECT_EQ(picture::IsMeasureInk(c.argb), c.measure) << c.why;
}

TEST(PictureChecks, RegionsPassAntiAliasingButNotMovedOrMissingInk) {
  Picture sharp = BlackPicture(626, 552);
  Picture smooth = BlackPicture(626, 552);
  Picture moved = BlackPicture(626, 552);
  Picture missing = BlackPicture(626, 552);
  for (const double r : {69.0, 138.0, 207.0}) {
    DrawRing(sharp, r, kRingGrey, false);
    DrawRing(smooth, r, kRingGrey, true);
    DrawRing(moved, r + 6.0, kRingGrey, false);
    if (r != 207.0) DrawRing(missing, r, kRingGrey, false);
  }
  const auto same = picture::CompareRegions(sharp, smooth, 16, 8);
  EXPECT_LT(same.meanLevels, 1.0);
  EXPECT_EQ(same.differingShare, 0.0) << "worst " << same.worstLevels;

  for (const Picture* wrong : {&moved, &missing}) {
    const auto different = picture::CompareRegions(sharp, *wrong, 16, 8);
    EXPECT_GT(different.differingShare, 0.03);
  }
  EXPECT_EQ(picture::CompareRegions(sharp, BlackPicture(626, 551), 16, 8).differingShare, 1.0);
}

}  // namespace
