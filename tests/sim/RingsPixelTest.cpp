// Range rings and their labels as the real module paints them with
// libgdiplus: zoom step 6 (1 NM range) in a 626 x 552 element, half a pixel
// per design unit, the centre at pixel (313, 276).
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "Simulation.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000;

int Red(uint32_t argb) { return (argb >> 16) & 0xFF; }
int Green(uint32_t argb) { return (argb >> 8) & 0xFF; }
int Blue(uint32_t argb) { return argb & 0xFF; }
bool IsGreyInk(uint32_t argb) {
  return argb != kBlack && Red(argb) == Green(argb) && Green(argb) == Blue(argb);
}

// The brightest column of row y between x0 and x1 (inclusive).
int BrightestColumn(sim::Canvas& canvas, int y, int x0, int x1) {
  int best = x0;
  for (int x = x0; x <= x1; ++x) {
    if (Red(canvas.Pixel(x, y)) > Red(canvas.Pixel(best, y))) best = x;
  }
  return best;
}

// Pixels in the box [x0, x1] x [y0, y1] that are not black.
int InkIn(sim::Canvas& canvas, int x0, int y0, int x1, int y1, bool* allGrey = nullptr) {
  int ink = 0;
  if (allGrey != nullptr) *allGrey = true;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const uint32_t pixel = canvas.Pixel(x, y);
      if (pixel == kBlack) continue;
      ++ink;
      if (allGrey != nullptr && !IsGreyInk(pixel)) *allGrey = false;
    }
  }
  return ink;
}

class RingsPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Options options;
    options.zoomStep = 6.0;
    options.width = 626;
    options.height = 552;
    std::string error;
    simulation = sim::Simulation::Start(options, error);
    ASSERT_TRUE(simulation) << error;
    // No traffic: only rings, labels and azimuth lines are painted.
    simulation->Host().SetVariable("SourceFSAI", 0.0);
    simulation->Host().SetVariable("SourceWEXNET", 0.0);
    simulation->Frame();
  }

  void TearDown() override {
    if (HasFailure() && simulation) {
      const std::string png = std::string(PELMORA_TEST_OUTPUT) + "/rings-step6.png";
      std::string error;
      if (simulation->Surface().SavePng(png, error)) std::printf("actual picture: %s\n", png.c_str());
    }
  }

  std::unique_ptr<sim::Simulation> simulation;
};

// Row 276 carries the east-west azimuth line, so the rings are found 6 px
// above it, where a ring of radius r px lies at 313 + sqrt(r^2 - 36),
// 0.07 px inside its east point.
TEST_F(RingsPixels, RingsCrossTheirRowsWhereTheScaleSays) {
  sim::Canvas& canvas = simulation->Surface();
  const int row = 270;
  const struct {
    const char* ring;
    int x0, x1;     // where to look
    int expectedX;  // the ring's east point, 313 + radius in px
  } rings[] = {
      {"1 NM, 276 px", 560, 620, 589},
      {"0.5 NM, 138 px", 430, 480, 451},
      {"1 NM west", 10, 70, 37},
  };
  for (const auto& r : rings) {
    SCOPED_TRACE(r.ring);
    const int x = BrightestColumn(canvas, row, r.x0, r.x1);
    EXPECT_NEAR(x, r.expectedX, 1);
    EXPECT_TRUE(IsGreyInk(canvas.Pixel(x, row))) << std::hex << canvas.Pixel(x, row);
  }
  // Outlines only: black between the rings, and inside the inner ring away
  // from the azimuth lines (15 degrees below east, 100 px out).
  EXPECT_EQ(InkIn(canvas, 460, row, 580, row), 0);
  EXPECT_EQ(canvas.Pixel(410, 302), kBlack);
  EXPECT_EQ(canvas.Pixel(313 - 97, 276 - 26), kBlack);
}

TEST_F(RingsPixels, LabelsHangRightOfEachRingsEastPoint) {
  sim::Canvas& canvas = simulation->Surface();
  const struct {
    const char* label;
    int eastX;
  } labels[] = {{"1", 589}, {"0.5", 451}};
  for (const auto& l : labels) {
    SCOPED_TRACE(l.label);
    // Below the azimuth line, just right of the ring.
    bool allGrey = false;
    EXPECT_GT(InkIn(canvas, l.eastX + 2, 278, l.eastX + 16, 292, &allGrey), 3);
    EXPECT_TRUE(allGrey);
    // Nothing above the line there: the text's top is at the centre line.
    EXPECT_EQ(InkIn(canvas, l.eastX + 2, 262, l.eastX + 16, 273), 0);
  }
  // No label left of the west point.
  EXPECT_EQ(InkIn(canvas, 20, 278, 34, 292), 0);
}

}  // namespace
