// The gauge's part played by the simulator: which step a click moves each
// tool to, and how mouse, tools, zoom and sources land on the variables.
#include <vector>

#include <gtest/gtest.h>

#include "GaugeInput.h"
#include "PanelHost.h"

namespace {

using sim::GaugeInput;
using sim::StepAfterClick;

TEST(GaugeClicks, MoveOnlyTheStepsTheGaugeOwns) {
  // -1: the click does nothing (a module's pick step, or past the tool's end).
  struct Case {
    int tool;
    int afterStep[7];  // for steps 0 to 6
  } const cases[] = {
      {sim::kIdle, {-1, -1, -1, -1, -1, -1, -1}},
      {sim::kRangeFromCentre, {1, 2, -1, -1, -1, -1, -1}},     // freeze, then done
      {sim::kRangeBetweenTargets, {1, -1, 3, -1, 5, -1, -1}},  // 1 and 3 are the module's picks
      {sim::kRangeBetweenPoints, {1, 2, 3, -1, -1, -1, -1}},   // start, end, done
      {sim::kHeadingWedge, {1, -1, 3, -1, -1, -1, -1}},        // 1 is the module's pick
      {5, {-1, -1, -1, -1, -1, -1, -1}},                       // unknown tools act like idle
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepAfterClick(c.tool, -1), -1) << "tool " << c.tool;
    for (int step = 0; step < 7; ++step) {
      EXPECT_EQ(StepAfterClick(c.tool, step), c.afterStep[step]) << "tool " << c.tool << " step " << step;
    }
  }
}

TEST(GaugeClicks, AClickWritesTheNextStepAndLeavesTheToolAlone) {
  sim::PanelHost host;
  GaugeInput gauge(host);
  ASSERT_TRUE(gauge.ChooseTool(sim::kRangeBetweenTargets));
  EXPECT_TRUE(gauge.Click());
  EXPECT_EQ(host.Variable("Action_Step"), 1.0);
  EXPECT_FALSE(gauge.Click()) << "step 1 waits for the module's pick";
  EXPECT_EQ(host.Variable("Action_Step"), 1.0);
  host.SetVariable("Action_Step", 2.0);  // what the module writes after a pick
  EXPECT_TRUE(gauge.Click());
  EXPECT_EQ(host.Variable("Action_Step"), 3.0);
  EXPECT_EQ(host.Variable("User_Action"), 2.0);
}

TEST(GaugeTools, StartAtStepZeroAndEscEndsAny) {
  sim::PanelHost host;
  GaugeInput gauge(host);
  host.SetVariable("Action_Step", 3.0);
  EXPECT_TRUE(gauge.ChooseTool(sim::kHeadingWedge));
  EXPECT_EQ(host.Variable("User_Action"), 4.0);
  EXPECT_EQ(host.Variable("Action_Step"), 0.0) << "a tool starts at step 0 whatever went before";
  host.SetVariable("Action_Step", 2.0);
  EXPECT_TRUE(gauge.ChooseTool(sim::kIdle));
  EXPECT_EQ(host.Variable("User_Action"), 0.0);
  EXPECT_EQ(host.Variable("Action_Step"), 0.0);
  for (int refused : {-1, 5}) {
    EXPECT_FALSE(gauge.ChooseTool(refused)) << refused;
    EXPECT_EQ(host.Variable("User_Action"), 0.0) << refused;
  }
}

TEST(GaugeMouse, ElementPixelsBecomeDesignUnitsFromTheTopLeft) {
  struct Case {
    double x, y;
    int width, height;
    bool over;
    double designX, designY;
  } const cases[] = {
      {0, 0, 626, 552, true, 0, 0},           {313, 276, 626, 552, true, 626, 552},  // the centre: the own aircraft
      {625.5, 0.5, 626, 552, true, 1251, 1},                                         // the last pixel's centre
      {100, 100, 1252, 1104, true, 100, 100},                                        // one pixel per unit
      {78.25, 69, 313, 276, true, 313, 276},                                         // four units per pixel
      {626, 10, 626, 552, false, 0, 0},                                              // right of the element
      {10, -0.5, 626, 552, false, 0, 0},                                             // above it
      {10, 552, 626, 552, false, 0, 0},                                              // below it
  };
  for (const Case& c : cases) {
    sim::PanelHost host;
    GaugeInput gauge(host);
    EXPECT_EQ(gauge.MouseAtPixel(c.x, c.y, c.width, c.height), c.over) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(host.Variable("Mouse_Move_X"), c.designX) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(host.Variable("Mouse_Move_Y"), c.designY) << c.x << "," << c.y;
  }
}

TEST(GaugeZoom, StaysWithinStepsSixToTwenty) {
  struct Case {
    double start;
    int delta;
    double expected;
  } const cases[] = {
      {13, -1, 12}, {13, 1, 14}, {6, -1, 6}, {20, 1, 20}, {13.7, -1, 12},  // the gauge truncates, as the module does
      {0, 1, 6},  // a fresh variable: up to the first step with a range
      {25, -1, 20},
  };
  for (const Case& c : cases) {
    sim::PanelHost host;
    GaugeInput gauge(host);
    host.SetVariable("ZoomStep0", c.start);
    gauge.ZoomBy(c.delta);
    EXPECT_EQ(host.Variable("ZoomStep0"), c.expected) << c.start << " by " << c.delta;
  }
  EXPECT_EQ(sim::ZoomRangeNm(6), 1.0);
  EXPECT_EQ(sim::ZoomRangeNm(15), 50.0);
  EXPECT_EQ(sim::ZoomRangeNm(20), 500.0);
  EXPECT_EQ(sim::ZoomRangeNm(5), 0.0);
  EXPECT_EQ(sim::ZoomRangeNm(21), 0.0);
}

TEST(GaugeSources, EachSwitchHasItsOwnVariable) {
  sim::PanelHost host;
  GaugeInput gauge(host);
  host.SetVariable("SourceFSAI", 1.0);
  host.SetVariable("SourceWEXNET", 1.0);
  gauge.ToggleSource(sim::Source::Wexnet);
  EXPECT_EQ(host.Variable("SourceFSAI"), 1.0);
  EXPECT_EQ(host.Variable("SourceWEXNET"), 0.0);
  gauge.ToggleSource(sim::Source::FsAi);
  EXPECT_EQ(host.Variable("SourceFSAI"), 0.0);
  gauge.SetSource(sim::Source::Wexnet, true);
  EXPECT_EQ(host.Variable("SourceWEXNET"), 1.0);
}

// The option keys, one press at a time from a given start: the cycles come
// round to off, and a value no cycle holds (another gauge's, or --var's)
// goes to off first.
TEST(GaugeOptions, CyclesAndTogglesComeRoundToOff) {
  using Press = void (*)(GaugeInput&);
  const Press altitude = [](GaugeInput& g) { g.CycleAltitudeFilter(); };
  const Press trail = [](GaugeInput& g) { g.ToggleTrail(); };
  const Press leader = [](GaugeInput& g) { g.CycleLeaderMinutes(); };
  const Press trend = [](GaugeInput& g) { g.Toggle(sim::kVerticalTrend); };
  const Press map = [](GaugeInput& g) { g.CycleMap(); };
  struct Case {
    Press press;
    const char* variable;
    double start;
    std::vector<double> after;  // the variable after each press
  } const cases[] = {
      {altitude, sim::kAltitudeCeiling, 0, {100, 245, 600, 0}},
      {altitude, sim::kAltitudeCeiling, 300, {0, 100}},
      {altitude, sim::kAltitudeFloor, 0, {0, 100, 245, 0}},
      {trail, sim::kHistoryDots, 0, {5, 0}},
      {trail, sim::kHistoryDots, 10, {0, 5}},
      {trail, sim::kHistoryDots, -3, {5, 0}},  // the module clamps it to 0 dots
      {leader, sim::kLeaderMinutes, 0, {1, 2, 5, 0}},
      {leader, sim::kLeaderMinutes, 3, {0, 1}},
      {trend, sim::kVerticalTrend, 0, {1, 0}},
      {trend, sim::kVerticalTrend, 0.5, {1, 0}},  // truncated, 0.5 is off
      {map, sim::kMap, 0, {14, 127, 0}},
      {map, sim::kMap, 1, {0, 14}},  // coastlines alone are no step
  };
  for (const Case& c : cases) {
    sim::PanelHost host;
    GaugeInput gauge(host);
    host.SetVariable(c.variable, c.start);
    for (size_t i = 0; i < c.after.size(); ++i) {
      c.press(gauge);
      EXPECT_EQ(host.Variable(c.variable), c.after[i]) << c.variable << " from " << c.start << ", press " << i + 1;
    }
  }
}

}  // namespace
