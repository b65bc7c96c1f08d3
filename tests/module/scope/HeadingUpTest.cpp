// Heading-up and leader lines in minutes, through the scope: what turns,
// what stays, what the tools read, and that with the options off the calls
// are those of the scope without them.
#include <cmath>
#include <string>
#include <vector>

#include "TrafficScope.h"

namespace {

using fake::Call;

constexpr gdip::Argb kGrey = 0xFFB4B4B4;
constexpr gdip::Argb kCyan = 0xFF00FFFF;
constexpr double kPi = 3.141592653589793;

class HeadingUp : public TrafficScope {
 protected:
  // The own aircraft stands at the centre heading ownHeading; targets stand
  // still unless they say otherwise.
  void StartWith(double ownHeading, std::vector<sim::ScenarioAircraft> ai, double zoomStep = 13) {
    sim::Scenario scenario = EmptyArea();
    scenario.own.headingTrue = ownHeading;
    scenario.ai = std::move(ai);
    Start(scenario, zoomStep);
  }
  void SetOption(const char* name, double value) { host.SetVariable(std::string("Pelmora_") + name, value); }

  static std::vector<Call> LinesIn(gdip::Argb colour) {
    std::vector<Call> lines;
    for (const Call& c : fake::CallsNamed("GdipDrawLine")) {
      if (ColourOf(c.handles[1]) == colour) lines.push_back(c);
    }
    return lines;
  }
  static std::vector<std::string> MeasureTexts() {
    std::vector<std::string> texts;
    for (const Call& c : fake::CallsNamed("GdipDrawString")) {
      if (ColourOf(c.handles[3]) == kCyan) texts.push_back(Narrow(c.text));
    }
    return texts;
  }
  // The triangle of a target: its centre is 8 units below the apex.
  static gdip::PointF TriangleCentre(const Call& polygon) { return {polygon.points[0].X, polygon.points[0].Y + 8.0f}; }
};

// A busy frame (targets turning at every angle, a magnetic variation, a
// frozen measuring line, the sweep) with the options at 0 but the own
// aircraft's values and the separation limits set: the same calls as with
// every variable at 0.
TEST_F(HeadingUp, OptionsOffGiveTheCallsOfTheScopeWithoutThem) {
  const auto record = [&](bool ownValues) {
    sim::Scenario scenario = EmptyArea();
    scenario.magneticVariation = 3.5;
    for (int i = 0; i < 12; ++i) {
      scenario.ai.push_back(Ai(("AI" + std::to_string(i)).c_str(), At(10 * std::cos(i), 10 * std::sin(i)),
                               2000 + 3000 * i, 30 * i, 100 + 40 * i));
    }
    scenario.players = {Player("P1", At(3, -4), 7000, 45, 300), Player("P2", At(-3, 4), 7000, 225, 300)};
    Start(scenario, 14);
    SetTool(1, 0);
    SetMouseAtScopePoint({120, -80});
    Frame();
    SetTool(1, 1);
    const auto frame = [&] {
      host.AdvanceClock(kSecondsPerFrame);
      traffic->Sync();
      SetOption("OwnHeading", ownValues ? 137 : 0);
      SetOption("OwnGroundSpeed", ownValues ? 300 : 0);
      SetOption("OwnAltitude", ownValues ? 7000 : 0);
      SetOption("ConflictNm", ownValues ? 5 : 0);
      SetOption("ConflictFeet", ownValues ? 2000 : 0);
      SetOption("ConflictSeconds", ownValues ? 300 : 0);
      SetOption("HeadingUp", 0);
      SetOption("LeaderMinutes", 0);
      SetOption("ConflictAlert", 0);
      view->DrawFrame(kDc, 626, 552, nullptr);
    };
    frame();
    fake::Reset();
    frame();
    return Described(fake::Calls());
  };
  const std::vector<std::string> without = record(false);
  const std::vector<std::string> with = record(true);
  ASSERT_GT(without.size(), 100u);
  EXPECT_EQ(with, without);
}

// Heading 090: a target due east (dead ahead) is drawn straight up, one due
// north to the left; a leader along the own heading points up. (The targets
// fly at 250 kt: a frame takes them 0.1 units on.)
TEST_F(HeadingUp, TargetsAndLeadersTurnByMinusTheOwnHeading) {
  StartWith(90, {Ai("AHEAD", At(0, 10), 5000, 90, 250), Ai("NORTH", At(10, 0), 5000, 0, 250)});
  SetOption("HeadingUp", 1);
  FreshFrame();
  std::vector<Call> triangles;
  for (const Call& c : fake::CallsNamed("GdipDrawPolygon")) {
    if (ColourOf(c.handles[1]) != kGrey) triangles.push_back(c);  // not the own mark
  }
  ASSERT_EQ(triangles.size(), 2u);
  const gdip::PointF expected[] = {{0.0f, -276.0f}, {-276.0f, 0.0f}};  // 10 NM at 27.6 units per NM
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(TriangleCentre(triangles[i]).X, expected[i].X, 0.2) << i;
    EXPECT_NEAR(TriangleCentre(triangles[i]).Y, expected[i].Y, 0.2) << i;
    EXPECT_NEAR(view->TargetPosition(i + 1).X, expected[i].X, 0.2);
    EXPECT_NEAR(view->TargetPosition(i + 1).Y, expected[i].Y, 0.2);
  }
  // Leaders start at the symbols' centres, 50 units long at 250 kt.
  std::vector<Call> leaders;
  for (const Call& c : fake::CallsNamed("GdipDrawLine")) {
    if (ColourOf(c.handles[1]) != kGrey) leaders.push_back(c);
  }
  ASSERT_EQ(leaders.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const gdip::PointF start = TriangleCentre(triangles[i]);
    EXPECT_NEAR(leaders[i].args[0], start.X, 1e-3);
    EXPECT_NEAR(leaders[i].args[1], start.Y, 1e-3);
  }
  EXPECT_NEAR(leaders[0].args[2] - leaders[0].args[0], 0.0, 1e-3);  // heading 090: straight up
  EXPECT_NEAR(leaders[0].args[3] - leaders[0].args[1], -50.0, 1e-3);
  EXPECT_NEAR(leaders[1].args[2] - leaders[1].args[0], -50.0, 1e-3);  // heading 360: to the left, as north is
  EXPECT_NEAR(leaders[1].args[3] - leaders[1].args[1], 0.0, 1e-3);
}

// Rings and their labels stay where they are; the azimuth lines turn; a
// small mark at the centre points up.
TEST_F(HeadingUp, RingsStayAzimuthLinesTurnAndTheOwnMarkPointsUp) {
  StartWith(90, {});
  FreshFrame();
  const auto ringsNorthUp = Described(fake::CallsNamed("GdipDrawEllipse"));
  const auto labelsNorthUp = Described(fake::CallsNamed("GdipDrawString"));
  EXPECT_EQ(fake::CountOf("GdipDrawPolygon"), 0u) << "no own mark north up";
  SetOption("HeadingUp", 1);
  FreshFrame();
  EXPECT_EQ(Described(fake::CallsNamed("GdipDrawEllipse")), ringsNorthUp);
  EXPECT_EQ(Described(fake::CallsNamed("GdipDrawString")), labelsNorthUp);
  const auto spokes = LinesIn(kGrey);
  ASSERT_EQ(spokes.size(), 12u);
  // North up the first spoke is east turned by 30 degrees; heading 090 it
  // starts from north turned by 30.
  EXPECT_NEAR(spokes[0].args[2], 1252.0 * std::sin(30.0 * kPi / 180.0), 0.01);
  EXPECT_NEAR(spokes[0].args[3], -1252.0 * std::cos(30.0 * kPi / 180.0), 0.01);
  const auto marks = fake::CallsNamed("GdipDrawPolygon");
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(ColourOf(marks[0].handles[1]), kGrey);
  EXPECT_FLOAT_EQ(marks[0].points[0].X, 0.0f);
  EXPECT_LT(marks[0].points[0].Y, marks[0].points[1].Y) << "apex up";
}

// The range and bearing line drawn straight up from the centre reads the own
// heading; a frozen line keeps its true bearing and turns with the scope.
TEST_F(HeadingUp, ToolsMeasureTrueBearings) {
  StartWith(90, {Ai("EASTBOUND", At(0, 10), 5000, 90, 0)});
  SetOption("HeadingUp", 1);
  SetTool(1, 0);
  SetMouseAtScopePoint({0, -276});
  FreshFrame();
  EXPECT_EQ(MeasureTexts(), (std::vector<std::string>{"10.0NM", "90\xB0", "270\xB0"}));

  SetTool(1, 1);  // frozen, then the own aircraft turns to 180
  traffic->Model().TurnOwn(90);
  FreshFrame();
  EXPECT_EQ(MeasureTexts(), (std::vector<std::string>{"10.0NM", "90\xB0", "270\xB0"}));
  const auto lines = LinesIn(kCyan);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].args[2], -276.0, 1e-2) << "east is to the left, heading south";
  EXPECT_NEAR(lines[0].args[3], 0.0, 1e-2);

  // Between two points, both picked on the turned scope.
  SetTool(3, 0);
  SetMouseAtScopePoint({0, 0});
  Frame();
  SetTool(3, 1);
  SetMouseAtScopePoint({0, 276});  // straight down, heading 180: north
  FreshFrame();
  EXPECT_EQ(MeasureTexts(), (std::vector<std::string>{"10.0NM", "0\xB0", "180\xB0"}));

  // The wedge of a target flying the own heading hangs straight up.
  traffic->Model().TurnOwn(-90);  // heading 090 again
  Frame();
  PickWithTool(1);
  SetTool(4, 2);
  FreshFrame();
  const auto wedges = fake::CallsNamed("GdipFillPolygon");
  ASSERT_FALSE(wedges.empty());
  const Call& wedge = wedges.back();
  EXPECT_NEAR((wedge.points[1].X + wedge.points[2].X) * 0.5f, 0.0, 0.05);
  EXPECT_NEAR(wedge.points[1].Y, -276.0 - 5 * 27.6, 0.05);
}

// With N minutes a leader ends where the target will be: 240 kt for two
// minutes is 8 NM, at any zoom.
TEST_F(HeadingUp, LeaderLinesInMinutes) {
  const struct {
    double zoomStep;
    double minutes;
    double length;
  } cases[] = {
      {13, 0, 48.0},    // 0.2 units per knot
      {16, 0, 48.0},    // whatever the zoom
      {13, 2, 220.8},   // 8 NM at 27.6 units per NM
      {16, 2, 44.16},   // at 5.52
      {16, 10, 220.8},  // 40 NM
      {13, 0.9, 48.0},  // whole minutes
  };
  for (const auto& c : cases) {
    StartWith(0, {Ai("NORTHBOUND", At(-2, 0), 5000, 0, 240)}, c.zoomStep);
    SetOption("LeaderMinutes", c.minutes);
    FreshFrame();
    std::vector<Call> leaders;
    for (const Call& line : fake::CallsNamed("GdipDrawLine")) {
      if (ColourOf(line.handles[1]) != kGrey) leaders.push_back(line);
    }
    ASSERT_EQ(leaders.size(), 1u);
    EXPECT_NEAR(leaders[0].args[1] - leaders[0].args[3], c.length, 1e-2)
        << "zoom " << c.zoomStep << ", " << c.minutes << " min";
    TearDown();
  }
}

}  // namespace
