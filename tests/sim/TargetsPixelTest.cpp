// A target as the real module paints it with libgdiplus: zoom step 13
// (20 NM, 27.6 design units per NM) in a 626 x 552 element, half a pixel per
// design unit, the centre at pixel (313, 276).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "Simulation.h"

namespace {

struct Box {
  int x0, y0, x1, y1;
};

// Pixels in the box within 40 of the colour on each channel.
int PixelsNear(const std::vector<uint32_t>& pixels, int width, Box box, uint32_t colour) {
  int count = 0;
  for (int y = box.y0; y <= box.y1; ++y) {
    for (int x = box.x0; x <= box.x1; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      bool near = true;
      for (int shift : {16, 8, 0}) near &= std::abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 40;
      count += near;
    }
  }
  return count;
}

TEST(TargetsPixels, SymbolInItsBandColourWithItsCallsignBelow) {
  sim::Options options;
  options.zoomStep = 13;
  std::string error;
  auto simulation = sim::Simulation::Start(options, error);
  ASSERT_TRUE(simulation) << error;
  sim::Scenario& world = simulation->Traffic().Model().State();
  world.players.clear();
  world.magneticVariation = 0;
  // 25000 ft (band 2, 0xFFFFC800), 5 NM due north, standing still so no
  // leader line is drawn: symbol at design (0, -138), pixel (313, 207).
  sim::ScenarioAircraft target = world.own;
  target.atcId = "WWWWWW";
  target.position = {world.own.position.latitude + 5.0 / 60.0, world.own.position.longitude};
  target.altitudeFeet = 25000 + world.own.groundElevationFeet;
  target.headingTrue = 0;
  target.groundSpeedKnots = 0;
  world.ai = {target};
  world.own.groundSpeedKnots = 0;
  simulation->Parameters().labelPosition = 1;
  simulation->Frame();

  simulation->Surface().SavePng(std::string(PELMORA_TEST_OUTPUT) + "/target.png", error);
  const auto& pixels = simulation->Surface().ReadPixels();
  const uint32_t band2 = 0xFFFFC800;
  EXPECT_GT(PixelsNear(pixels, 626, {305, 201, 321, 211}, band2), 4) << "the triangle around (313, 207)";
  EXPECT_EQ(PixelsNear(pixels, 626, {290, 150, 336, 199}, band2), 0) << "nothing above it";
  EXPECT_EQ(PixelsNear(pixels, 626, {340, 195, 400, 215}, band2), 0) << "nor beside it";
  // Anti-aliased 3-pixel text is blended with black: look for its hue.
  int textInk = 0;
  for (int y = 211; y <= 216; ++y) {
    for (int x = 295; x <= 331; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * 626 + x];
      const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
      textInk += red > blue + 40 && green > blue && red >= green;
    }
  }
  EXPECT_GT(textInk, 4) << "the call sign's ink, just below";
}

}  // namespace
