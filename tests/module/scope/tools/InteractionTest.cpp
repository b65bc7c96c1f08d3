// The measuring tools through their steps, as the gauge drives them.
#include <cmath>
#include <cstring>

#include "TrafficScope.h"

namespace {

using fake::Call;

// Drives the measuring tools the way the gauge does, through host variables for the tool, its step
// and the mouse, and checks the lines, labels and wedge each frame draws. A test acts as the click
// by writing Action_Step, and the following frame acts on it. When a tool picks targets, the click
// leaves an odd step, which the view moves on to the next even step if a target is in reach and
// back to the previous one if not. The frame that sees a tool's last step resets both tool and
// step to zero. The last test checks the picking reach by itself.
enum Tool { kIdle = 0, kRangeFromCentre = 1, kRangeBetweenTargets = 2, kRangeBetweenPoints = 3, kHeadingWedge = 4 };

class Interaction : public TrafficScope {
 protected:
  // Measuring lines are the only lines drawn with the cyan pen.
  static std::vector<Call> MeasureLines() {
    std::vector<Call> lines;
    for (const Call& c : fake::CallsNamed("GdipDrawLine")) {
      if (ColourOf(c.handles[1]) == 0xFF00FFFFu) lines.push_back(c);
    }
    return lines;
  }
  // Labels drawn with the cyan brush: text and top-left corner.
  struct Label {
    std::string text;
    float x, y;
  };
  static std::vector<Label> MeasureLabels() {
    std::vector<Label> labels;
    for (const Call& c : fake::CallsNamed("GdipDrawString")) {
      if (ColourOf(c.handles[3]) != 0xFF00FFFFu) continue;
      // With no format the recorded point is the top-left corner of the text, unlike the centred
      // data blocks.
      EXPECT_EQ(c.handles[2], nullptr) << "no string format";
      labels.push_back({Narrow(c.text), static_cast<float>(c.args[1]), static_cast<float>(c.args[2])});
    }
    return labels;
  }
  static void ExpectLine(const Call& line, gdip::PointF a, gdip::PointF b) {
    EXPECT_NEAR(line.args[0], a.X, 1e-3);
    EXPECT_NEAR(line.args[1], a.Y, 1e-3);
    EXPECT_NEAR(line.args[2], b.X, 1e-3);
    EXPECT_NEAR(line.args[3], b.Y, 1e-3);
  }
  double Step() { return host.Variable("Action_Step"); }

  // Two standing targets: slot 1 north-east, slot 2 south-west.
  void StartWithTwoTargets(double zoomStep = 13) {
    sim::Scenario scenario = EmptyArea();
    scenario.ai = {Ai("FIRST", At(5, 5), 5000, 0, 0), Ai("SECOND", At(-5, -5), 5000, 180, 0)};
    Start(scenario, zoomStep);
    // This frame places the targets. Until it has run, TargetPosition has nothing to return and a
    // pick has nothing to hit. At the default zoom they stand at about (138, -138) and (-138,
    // 138), and with no speed they stay there however many frames follow.
    Frame();
  }
};

TEST_F(Interaction, IdleDrawsNothingAndEmptiesPicksOnlyAtStepZero) {
  StartWithTwoTargets();
  PickWithTool(1);
  // Idle at a step other than zero leaves the picks alone, so a tool put away halfway keeps its
  // highlighted target. Only step 0 empties them.
  SetTool(kIdle, 1);
  FreshFrame();
  EXPECT_STREQ(view->Picks().first.callsign, "FIRST");
  EXPECT_EQ(fake::CountOf("GdipFillPolygon"), 1u) << "a kept pick is highlighted";
  SetTool(kIdle, 0);
  FreshFrame();
  EXPECT_STREQ(view->Picks().first.callsign, "");
  EXPECT_TRUE(MeasureLines().empty());
  EXPECT_TRUE(MeasureLabels().empty());
  SetTool(9, 0);  // no such tool
  FreshFrame();
  EXPECT_TRUE(MeasureLines().empty());
}

TEST_F(Interaction, RangeFromCentreFollowsFreezesAndEnds) {
  sim::Scenario scenario = EmptyArea();
  Start(scenario, 15);  // 50 NM, 11.04 units per NM
  SetTool(kRangeFromCentre, 0);
  // The mouse is given from the top left, with the scope centre at (626, 552), so 1252 is 626
  // units to the right. At 11.04 units per NM that is 56.7 NM.
  host.SetVariable("Mouse_Move_X", 1252);
  host.SetVariable("Mouse_Move_Y", 552);
  FreshFrame();
  auto lines = MeasureLines();
  ASSERT_EQ(lines.size(), 1u);
  ExpectLine(lines[0], {0, 0}, {626, 0});
  auto labels = MeasureLabels();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].text, "56.7NM");
  // The distance label stands at the middle of the line, 626 / 2.
  EXPECT_FLOAT_EQ(labels[0].x, 313.0f);
  EXPECT_EQ(labels[1].text, "90\xB0");
  EXPECT_FLOAT_EQ(labels[1].x, 547.75f);  // an eighth of the way back from the mouse
  EXPECT_EQ(labels[2].text, "270\xB0");
  EXPECT_FLOAT_EQ(labels[2].x, 78.25f);  // an eighth of the way out from the centre
  const auto pen = fake::Object(lines[0].handles[1]);
  ASSERT_NE(pen, nullptr);
  // GDI+ measures dashes in pen widths: one width drawn, then a gap of four.
  EXPECT_EQ(pen->dashes, (std::vector<float>{1.0f, 4.0f}));

  host.SetVariable("Action_Step", 1);  // the click freezes the line
  // The mouse moves in the same frame as the click. The line must keep the end seen by the last
  // frame of step 0 and not jump to the new position.
  host.SetVariable("Mouse_Move_X", 0);
  FreshFrame();
  lines = MeasureLines();
  ASSERT_EQ(lines.size(), 1u);
  ExpectLine(lines[0], {0, 0}, {626, 0});

  host.SetVariable("Action_Step", 2);
  FreshFrame();
  EXPECT_TRUE(MeasureLines().empty());
  EXPECT_EQ(host.Variable("User_Action"), 0.0);
  EXPECT_EQ(Step(), 0.0);
}

// The variation is taken off the true bearing before rounding, and the result is not wrapped again
// afterwards. Due north with a variation of 0.4 is 359.6 and reads 360, while -0.4 gives 0.4 and
// reads 0. The reciprocal is rounded from its own value: 359.4 less 180 is 179.4, so 179.
TEST_F(Interaction, BearingsRoundToWholeDegreesWithTheVariation) {
  const struct {
    double variation;
    const char* bearing;
    const char* reciprocal;
  } cases[] = {
      {0.4, "360\xB0", "180\xB0"},  // 359.6
      {-0.4, "0\xB0", "180\xB0"},   // 0.4
      {0.6, "359\xB0", "179\xB0"},  // 359.4
      {-90, "90\xB0", "270\xB0"},
  };
  for (const auto& c : cases) {
    sim::Scenario scenario = EmptyArea();
    scenario.magneticVariation = c.variation;
    Start(scenario, 15);
    SetTool(kRangeFromCentre, 0);
    SetMouseAtScopePoint({0, -300});  // due north
    FreshFrame();
    const auto labels = MeasureLabels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[1].text, c.bearing) << c.variation;
    EXPECT_EQ(labels[2].text, c.reciprocal) << c.variation;
    TearDown();
  }
}

TEST_F(Interaction, DistancesBeyondTheLabelAreShortened) {
  Start(EmptyArea(), 6);  // 552 units per NM
  SetTool(kRangeFromCentre, 0);
  host.SetVariable("Mouse_Move_X", 1e12);
  host.SetVariable("Mouse_Move_Y", 552);
  FreshFrame();
  const auto labels = MeasureLabels();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].text, ">99999NM");
  // The 626 is the scope centre in mouse units and 552 is one NM at this zoom, so the line is
  // 99999.9 NM long and its label takes nine characters. Anything longer is cut to the form with
  // the greater-than sign.
  host.SetVariable("Mouse_Move_X", 626 + 552.0 * 99999.9);
  FreshFrame();
  EXPECT_EQ(MeasureLabels()[0].text, "99999.9NM") << "the longest that fits is shown whole";
}

TEST_F(Interaction, RangeBetweenTargetsPicksFollowsAndEnds) {
  StartWithTwoTargets();
  const gdip::PointF first = view->TargetPosition(1);
  const gdip::PointF second = view->TargetPosition(2);
  SetTool(kRangeBetweenTargets, 0);
  SetMouseAtScopePoint({300, 300});  // nothing there
  Frame();
  host.SetVariable("Action_Step", 1);
  Frame();
  EXPECT_EQ(Step(), 0.0) << "a click on empty scope starts over";

  // The mouse is 5 units off the target on both axes, to show that a click need not hit the
  // centre.
  SetMouseAtScopePoint({first.X + 5, first.Y - 5});
  Frame();
  host.SetVariable("Action_Step", 1);
  Frame();
  EXPECT_EQ(Step(), 2.0);
  EXPECT_STREQ(view->Picks().first.callsign, "FIRST");

  // This point is about 162 units from the second target on each axis, far outside the reach, so
  // the click misses.
  SetMouseAtScopePoint({-300, 300});
  Frame();
  host.SetVariable("Action_Step", 3);
  FreshFrame();
  EXPECT_EQ(Step(), 2.0) << "a second click on empty scope goes back one step";
  FreshFrame();
  EXPECT_EQ(fake::CountOf("GdipFillPolygon"), 1u) << "the first pick stays highlighted";

  SetMouseAtScopePoint(second);
  Frame();
  host.SetVariable("Action_Step", 3);
  Frame();
  EXPECT_EQ(Step(), 4.0);
  FreshFrame();
  auto lines = MeasureLines();
  ASSERT_EQ(lines.size(), 1u);
  ExpectLine(lines[0], first, second);

  // The host lists the two the other way round: the line stays on them.
  auto& ai = traffic->Model().State().ai;
  // The picks follow their targets and not their slots, so after the refresh the first pick is in
  // slot 2 and the second in slot 1. The line still runs from the first to the second, because
  // neither target has moved.
  std::swap(ai[0], ai[1]);
  for (int i = 0; i < 20; ++i) Frame();
  FreshFrame();
  EXPECT_EQ(view->Picks().first.slot, 2);
  EXPECT_EQ(view->Picks().second.slot, 1);
  lines = MeasureLines();
  ASSERT_EQ(lines.size(), 1u);
  ExpectLine(lines[0], first, second);

  host.SetVariable("Action_Step", 5);
  Frame();
  EXPECT_EQ(host.Variable("User_Action"), 0.0);
  EXPECT_EQ(Step(), 0.0);
  EXPECT_STREQ(view->Picks().first.callsign, "");
  EXPECT_STREQ(view->Picks().second.callsign, "");
  EXPECT_EQ(view->Picks().first.slot, 0);
  EXPECT_EQ(view->Picks().second.slot, 0);
}

// Step 0 follows the first point, step 1 holds it while the second follows the mouse, step 2 holds
// both and step 3 ends the tool. Each point is kept from the last frame of its own step, so a
// frame must run before the step is raised. That is why the first end stays at (-100, 50) although
// the mouse has already moved on.
TEST_F(Interaction, RangeBetweenPointsThroughItsSteps) {
  Start(EmptyArea(), 15);
  SetTool(kRangeBetweenPoints, 0);
  SetMouseAtScopePoint({-100, 50});
  FreshFrame();
  EXPECT_TRUE(MeasureLines().empty()) << "step 0 only aims";
  host.SetVariable("Action_Step", 1);
  SetMouseAtScopePoint({200, -150});
  FreshFrame();
  auto lines = MeasureLines();
  ASSERT_EQ(lines.size(), 1u);
  ExpectLine(lines[0], {-100, 50}, {200, -150});
  host.SetVariable("Action_Step", 2);
  SetMouseAtScopePoint({0, 0});
  FreshFrame();
  lines = MeasureLines();
  ASSERT_EQ(lines.size(), 1u);
  ExpectLine(lines[0], {-100, 50}, {200, -150});
  host.SetVariable("Action_Step", 3);
  FreshFrame();
  EXPECT_TRUE(MeasureLines().empty());
  EXPECT_EQ(Step(), 0.0);
  EXPECT_EQ(host.Variable("User_Action"), 0.0);
}

TEST_F(Interaction, HeadingWedgeHangsAlongTheTargetsHeading) {
  StartWithTwoTargets(13);
  const gdip::PointF target = view->TargetPosition(2);  // heading 180
  SetTool(kHeadingWedge, 0);
  SetMouseAtScopePoint({target.X - 10, target.Y + 10});
  Frame();
  host.SetVariable("Action_Step", 1);
  Frame();
  EXPECT_EQ(Step(), 2.0);
  FreshFrame();
  std::vector<Call> wedges;
  for (const Call& c : fake::CallsNamed("GdipFillPolygon")) {
    // The picked target's own symbol is a filled polygon too, so the wedge is told apart by its
    // translucent green brush.
    if (ColourOf(c.handles[1]) == 0x3232FF32u) wedges.push_back(c);
  }
  ASSERT_EQ(wedges.size(), 1u);
  const float length = 5 * 27.6f;                                 // 5 NM at 27.6 units per NM
  // The sine of 10 radians is about -0.544, so the absolute value is needed. The wedge is 138 long
  // and reaches 0.544 * 138 / 2, about 37.5, to each side. With a heading of 180 the far corners
  // lie below the target.
  const float half = std::fabs(std::sin(10.0f)) * length * 0.5f;  // sin of 10 radians
  const gdip::PointF expected[] = {target, {target.X - half, target.Y + length}, {target.X + half, target.Y + length}};
  ASSERT_EQ(wedges[0].points.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The two far corners swap sides when turned; compare as a set.
    bool matched = false;
    for (const gdip::PointF& p : wedges[0].points) {
      matched |= std::fabs(p.X - expected[i].X) < 1e-2 && std::fabs(p.Y - expected[i].Y) < 1e-2;
    }
    EXPECT_TRUE(matched) << i;
  }
  host.SetVariable("Action_Step", 3);
  Frame();
  EXPECT_EQ(Step(), 0.0);
}

// The reach is a square, tested on each axis by itself, and excludes its edge. Slots are searched
// upwards and the first in reach is taken, whatever the distances.
TEST_F(Interaction, PicksReachTwentyUnitsAndTheLowerSlotWins) {
  // At 27.6 units per NM: slot 1 near (100, 50), slot 2 far off, slot 3
  // about (10, 5) beyond slot 1.
  const double kNmPerUnit = 1.0 / 27.6;
  sim::Scenario scenario = EmptyArea();
  scenario.ai.push_back(Ai("T1", At(-50 * kNmPerUnit, 100 * kNmPerUnit), 5000, 0, 0));
  scenario.ai.push_back(Ai("T2", At(300 * kNmPerUnit, -300 * kNmPerUnit), 5000, 0, 0));
  scenario.ai.push_back(Ai("T3", At(-55 * kNmPerUnit, 110 * kNmPerUnit), 5000, 0, 0));
  Start(scenario);
  Frame();
  const gdip::PointF p1 = view->TargetPosition(1);
  const gdip::PointF p3 = view->TargetPosition(3);
  ASSERT_NEAR(p1.X, 100.0, 0.5);
  ASSERT_NEAR(p1.Y, 50.0, 0.5);
  ASSERT_NEAR(p3.X - p1.X, 10.0, 0.5);
  ASSERT_NEAR(p3.Y - p1.Y, 5.0, 0.5);
  // The case exactly 20 away only tests the edge if adding 20 to the position loses nothing to
  // float rounding.
  ASSERT_EQ((p1.X + 20.0f) - p1.X, 20.0f) << "the edge of the reach must be exact";
  const struct {
    gdip::PointF at;
    int32_t slot;
  } cases[] = {
      {{p1.X + 19.9f, p1.Y + 19.9f}, 1},                // just inside
      {{p1.X + 20.0f, p1.Y}, 3},                        // 20 away from slot 1 is out, 10 from slot 3 is in
      {{p1.X + 8.0f, p1.Y + 4.0f}, 1},                  // both in reach: the lower slot, though farther
      {{p1.X + 31.0f, p1.Y}, -1},        {{0, 0}, -1},  // the own aircraft in slot 0 is never picked
  };
  for (const auto& c : cases) {
    EXPECT_EQ(view->FindTargetAt(c.at), c.slot) << c.at.X - p1.X << ", " << c.at.Y - p1.Y << " from slot 1";
  }
}

}  // namespace
