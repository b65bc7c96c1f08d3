// The real module drawing through libgdiplus into the simulator's canvas.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "Simulation.h"
#include "SimulatorRun.h"

namespace {

// Tests the module at two levels. The first two tests start a Simulation in this process, call
// Frame and look at the surface's pixels or at the counted GDI+ start-ups. The other two run the
// program through RunSimulator and judge its exit status, its printed output and the PNG it
// leaves.
constexpr uint32_t kBlack = 0xFF000000;

std::unique_ptr<sim::Simulation> StartScope(double zoomStep, std::string& error) {
  sim::Options options;
  options.zoomStep = zoomStep;
  return sim::Simulation::Start(options, error);
}

TEST(ScopeEndToEnd, BelowZoomStepSixTheElementIsBlackEverywhere) {
  std::string error;
  auto simulation = StartScope(5.0, error);
  ASSERT_TRUE(simulation) << error;
  simulation->Frame();
  const auto& pixels = simulation->Surface().ReadPixels();
  size_t notBlack = 0;
  for (uint32_t pixel : pixels) notBlack += pixel != kBlack;
  EXPECT_EQ(notBlack, 0u);
  // 626 x 552 is 345,552 pixels; without this check an empty picture would also count no pixel
  // that is not black.
  EXPECT_EQ(pixels.size(), 626u * 552u);
}

TEST(ScopeEndToEnd, SurvivesAThousandFramesAndAFullRelease) {
  std::string ignored;
  sim::Canvas::Create(1, 1, ignored);  // the simulator's own GDI+ start-up, made once
  // Counted after the canvas above, so that its start-up falls outside the differences taken
  // below.
  const sim::GdiplusStartups before = sim::CountedGdiplusStartups();
  {
    std::string error;
    // Lives only in this inner block, so it is destroyed, and its shut-down counted, before the
    // second reading.
    auto simulation = StartScope(13.0, error);
    ASSERT_TRUE(simulation) << error;
    for (int i = 0; i < 1000; ++i) simulation->Frame();
  }
  const sim::GdiplusStartups after = sim::CountedGdiplusStartups();
  EXPECT_EQ(after.startups - before.startups, 1) << "one scope, one start-up";
  EXPECT_EQ(after.shutdowns - before.shutdowns, 1) << "and its shut-down at teardown";
}

TEST(SimulatorProgram, WritesThePngItNames) {
  const std::string png = std::string(PELMORA_TEST_OUTPUT) + "/program.png";
  // A picture left by an earlier run would otherwise satisfy the checks below.
  std::remove(png.c_str());
  std::string output;
  ASSERT_EQ(RunSimulator("--size 320x240 --zoom 13 --frames 3 --png " + png, output), 0) << output;
  EXPECT_NE(output.find(png), std::string::npos) << output;
  FILE* file = std::fopen(png.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  unsigned char signature[8] = {};
  EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
  std::fclose(file);
  EXPECT_EQ(signature[1], 'P');
  EXPECT_EQ(signature[2], 'N');
  EXPECT_EQ(signature[3], 'G');
}

TEST(SimulatorProgram, BadArgumentsGiveOneLineWithStatus2) {
  const char* cases[] = {"--size 10by10", "--zoom", "--frames 0", "--bogus 1", "--module /nonexistent/Pelmora.so"};
  for (const char* arguments : cases) {
    std::string output;
    EXPECT_EQ(RunSimulator(arguments, output), 2) << arguments;
    // Searching backwards from position 0 can match only at the very start of the output.
    EXPECT_EQ(output.rfind("pelmora-sim: ", 0), 0u) << output;
  }
}

}  // namespace
