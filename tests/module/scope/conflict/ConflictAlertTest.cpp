// The conflict alert through the scope: which targets turn red, the lines
// joining the pairs, the CPA line of the data blocks, the own aircraft, and
// the work it saves between refreshes of the AI traffic.
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AllocationCount.h"
#include "TrafficScope.h"

namespace {

using fake::Call;

constexpr gdip::Argb kRed = 0xFFFF0000;

class ConflictAlert : public TrafficScope {
 protected:
  // Starts with the alert on and draws a first frame.
  void StartAlert(const sim::Scenario& scenario, double zoomStep = 13) {
    Start(scenario, zoomStep);
    host.SetVariable("Pelmora_ConflictAlert", 1);
    Frame();
  }

  static const fake::FakeObject* Pen(const Call& call, size_t index) { return fake::Object(call.handles[index]); }
  static bool IsRed(const void* handle) { return ColourOf(handle) == kRed; }

  // Symbols drawn in red: triangles and circles, outlined or filled.
  static int RedSymbols() {
    int red = 0;
    for (const char* name : {"GdipDrawPolygon", "GdipFillPolygon", "GdipDrawEllipse", "GdipFillEllipse"}) {
      for (const Call& c : fake::CallsNamed(name)) red += IsRed(c.handles[1]);
    }
    return red;
  }
  // Red lines: the thin ones join pairs, the others are leaders.
  static std::vector<Call> RedLines(bool thin) {
    std::vector<Call> lines;
    for (const Call& c : fake::CallsNamed("GdipDrawLine")) {
      if (IsRed(c.handles[1]) && (Pen(c, 1)->width == 1.0f) == thin) lines.push_back(c);
    }
    return lines;
  }
  // Texts drawn with the red brush.
  static std::multiset<std::string> RedTexts(const std::string& prefix = "") {
    std::multiset<std::string> texts;
    for (const Call& c : fake::CallsNamed("GdipDrawString")) {
      const std::string text = Narrow(c.text);
      if (IsRed(c.handles[3]) && text.compare(0, prefix.size(), prefix) == 0) texts.insert(text);
    }
    return texts;
  }
};

// Two AI aircraft (or an AI aircraft and a player) flying as the issue's
// examples say; limits 3 NM, 1000 ft, 120 s. Each target is 5 NM from the
// own aircraft, which stands still and far below.
TEST_F(ConflictAlert, PairsAsPredicted) {
  const struct {
    const char* name;
    std::vector<sim::ScenarioAircraft> ai;
    std::vector<sim::ScenarioPlayer> players;
    const char* cpa;  // nullptr: no conflict
  } cases[] = {
      {"head-on 10 NM, 250 kt each",
       {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 0), 9000, 0, 250)},
       {},
       "CPA 1:12"},
      {"the same 2000 ft apart", {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 0), 11000, 0, 250)}, {}, nullptr},
      {"diverging", {Ai("N", At(5, 0), 9000, 0, 250), Ai("S", At(-5, 0), 9000, 180, 250)}, {}, nullptr},
      {"parallel 5 NM apart", {Ai("W", At(0, -2.5), 9000, 0, 250), Ai("E", At(0, 2.5), 9000, 0, 250)}, {}, nullptr},
      {"crossing at right angles, both at the crossing in 90 s",
       {Ai("W", At(0, -6.25), 9000, 90, 250), Ai("S", At(-6.25, 0), 9000, 0, 250)},
       {},
       "CPA 1:30"},
      {"passing 3.1 NM abeam", {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 3.1), 9000, 0, 250)}, {}, nullptr},
      {"passing 2.9 NM abeam", {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 2.9), 9000, 0, 250)}, {}, "CPA 1:12"},
      {"1000 ft apart", {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 0), 10000, 0, 250)}, {}, nullptr},
      {"999 ft apart", {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 0), 9999, 0, 250)}, {}, "CPA 1:12"},
      // 3 NM are reached after (D - 3) / 500 h: 121.7 s from 19.9 NM, 117.4 s
      // from 19.3 NM, when the closest point (about 140 s) is still ahead.
      {"3 NM after the look-ahead",
       {Ai("N", At(9.95, 0), 9000, 180, 250), Ai("S", At(-9.95, 0), 9000, 0, 250)},
       {},
       nullptr},
      {"3 NM within it", {Ai("N", At(9.65, 0), 9000, 180, 250), Ai("S", At(-9.65, 0), 9000, 0, 250)}, {}, "CPA 2:00"},
      {"an AI aircraft and a player head-on",
       {Ai("N", At(5, 0), 9000, 180, 250)},
       {Player("S", At(-5, 0), 9000, 0, 250)},
       "CPA 1:12"},
  };
  for (const auto& c : cases) {
    sim::Scenario scenario = EmptyArea();
    scenario.ai = c.ai;
    scenario.players = c.players;
    StartAlert(scenario);
    FreshFrame();
    const bool conflict = c.cpa != nullptr;
    EXPECT_EQ(RedSymbols(), conflict ? 2 : 0) << c.name;
    EXPECT_EQ(RedLines(false).size(), conflict ? 2u : 0u) << c.name << ": leaders";
    EXPECT_EQ(RedLines(true).size(), conflict ? 1u : 0u) << c.name << ": the line joining the pair";
    if (conflict) {
      EXPECT_EQ(RedTexts("CPA"), (std::multiset<std::string>{c.cpa, c.cpa})) << c.name;
      EXPECT_EQ(RedTexts().count(c.ai[0].atcId), 1u) << c.name << ": the data block is red";
      const Call line = RedLines(true)[0];
      const gdip::PointF a = view->TargetPosition(1);
      const gdip::PointF b = view->TargetPosition(2);
      EXPECT_EQ((std::set<float>{static_cast<float>(line.args[0]), static_cast<float>(line.args[2])}),
                (std::set<float>{a.X, b.X}))
          << c.name;
    } else {
      EXPECT_TRUE(RedTexts().empty()) << c.name;
    }
    TearDown();
  }
}

// The limits come from the gauge's variables: each pair is just outside the
// default limit it names and inside the wider one.
TEST_F(ConflictAlert, LimitsFromTheVariables) {
  const struct {
    const char* variable;
    double value;
    std::vector<sim::ScenarioAircraft> ai;
  } cases[] = {
      {"Pelmora_ConflictNm", 3.5, {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 3.1), 9000, 0, 250)}},
      {"Pelmora_ConflictFeet", 1500, {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 0), 10000, 0, 250)}},
      {"Pelmora_ConflictSeconds", 150, {Ai("N", At(9.95, 0), 9000, 180, 250), Ai("S", At(-9.95, 0), 9000, 0, 250)}},
  };
  for (const auto& c : cases) {
    sim::Scenario scenario = EmptyArea();
    scenario.ai = c.ai;
    StartAlert(scenario);
    EXPECT_EQ(view->Conflicts().PairCount(), 0) << c.variable << " at 0";
    host.SetVariable(c.variable, c.value);
    FreshFrame();
    EXPECT_EQ(view->Conflicts().PairCount(), 1) << c.variable;
    EXPECT_EQ(RedSymbols(), 2) << c.variable;
    host.SetVariable(c.variable, 0);
    TearDown();
  }
}

// Only shown targets take part: a target that the altitude filter hides
// is in no conflict and makes none.
TEST_F(ConflictAlert, TargetsTheFilterHidesTakeNoPart) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 0), 9500, 0, 250)};
  StartAlert(scenario);
  EXPECT_EQ(view->Conflicts().PairCount(), 1);
  host.SetVariable("Pelmora_AltitudeFloor", 92);
  host.SetVariable("Pelmora_AltitudeCeiling", 400);
  FreshFrame();
  EXPECT_EQ(view->Conflicts().PairCount(), 0);
  EXPECT_EQ(RedSymbols(), 0);
  EXPECT_TRUE(RedTexts().empty());
  host.SetVariable("Pelmora_AltitudeCeiling", 0);
}

// Two aircraft 7.1 NM apart across the antimeridian, head-on: the great
// circle puts them side by side, not half the world apart.
TEST_F(ConflictAlert, PairAcrossTheAntimeridian) {
  sim::Scenario scenario = EmptyArea();
  scenario.own.position = {10.0, 179.97};
  scenario.ai = {Ai("WEST", {10.0, 179.94}, 24000, 90, 250), Ai("EAST", {10.0, -179.94}, 24000, 270, 250)};
  StartAlert(scenario);
  FreshFrame();
  EXPECT_EQ(RedSymbols(), 2);
  EXPECT_EQ(RedTexts("CPA"), (std::multiset<std::string>{"CPA 0:51", "CPA 0:51"}));
}

// The own aircraft (2500 ft above the sea, 2000 ft above a field at 500 ft)
// against an AI aircraft and a player: the AI aircraft by height above
// ground, which the host lists for the own aircraft too; the player by the
// altitude the gauge writes. The line runs to the centre.
TEST_F(ConflictAlert, AgainstTheOwnAircraft) {
  const struct {
    const char* name;
    bool player;
    double altitudeFeet;  // above the sea
    double groundFeet;    // AI aircraft: the ground below
    bool conflict;
  } cases[] = {
      {"AI aircraft 2000 ft above the field, as the own aircraft", false, 2500, 500, true},
      {"AI aircraft 3200 ft above the ground: 1200 ft above the own height, 700 above its altitude", false, 3200, 0,
       false},
      {"player at 2500 ft, as the own aircraft", true, 2500, 0, true},
      {"player at 1400 ft: 1100 ft below the own altitude, 600 below its height", true, 1400, 0, false},
  };
  for (const auto& c : cases) {
    sim::Scenario scenario = EmptyArea();
    scenario.own = {"OWN", "Own aircraft", {0.0, 0.0}, 2500, 500, 0, 250};
    if (c.player) {
      scenario.players = {Player("HEADON", At(10, 0), c.altitudeFeet, 180, 250)};
    } else {
      scenario.ai = {{"HEADON", "", At(10, 0), c.altitudeFeet, c.groundFeet, 180, 250}};
    }
    StartAlert(scenario);
    FreshFrame();
    EXPECT_EQ(RedSymbols(), c.conflict ? 1 : 0) << c.name;
    const auto lines = RedLines(true);
    ASSERT_EQ(lines.size(), c.conflict ? 1u : 0u) << c.name;
    if (c.conflict) {
      EXPECT_EQ(RedTexts("CPA"), (std::multiset<std::string>{"CPA 1:12"})) << c.name;
      // The host lists the own aircraft in slot 0, the target after it.
      const gdip::PointF target = view->TargetPosition(1);
      using End = std::pair<double, double>;
      EXPECT_EQ((std::set<End>{{lines[0].args[0], lines[0].args[1]}, {lines[0].args[2], lines[0].args[3]}}),
                (std::set<End>{{target.X, target.Y}, {0.0, 0.0}}))
          << c.name << ": from the target to the centre";
    }
    TearDown();
  }
}

// The climb or descent comes from each target's track, over at least 4 s:
// two aircraft head-on 2000 ft apart, the upper descending at 1500 ft/min,
// meet within 1000 ft from 40 s on and within 3 NM from 50 s on.
TEST_F(ConflictAlert, VerticalRatesFromTheTracks) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("LEVEL", At(5, 0), 7000, 180, 250), Ai("DESCENT", At(-5, 0), 9000, 0, 250)};
  StartAlert(scenario);
  EXPECT_EQ(view->Conflicts().PairCount(), 0) << "level until measured";
  double descended = 0.0;
  for (int frame = 0; frame < 6 * 18; ++frame) {
    descended += 1500.0 / 60.0 * kSecondsPerFrame;
    traffic->Model().State().ai[1].altitudeFeet = 9000.0 - descended;
    Frame();
  }
  EXPECT_NEAR(view->Tracks().VerticalRateFeetPerMinute(2), -1500.0, 50.0);
  fake::Reset();
  Frame();
  EXPECT_EQ(RedSymbols(), 2);
  EXPECT_EQ(RedLines(true).size(), 1u);
}

// Heading-up turns the picture, not the prediction; a picked target in
// conflict is filled red; in reduced mode the CPA line follows the third.
TEST_F(ConflictAlert, TurnedPickedAndReduced) {
  sim::Scenario scenario = EmptyArea();
  scenario.own.headingTrue = 70;
  scenario.ai = {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 0), 9000, 0, 250)};
  StartAlert(scenario);
  host.SetVariable("Pelmora_HeadingUp", 1);
  Frame();  // the targets where the turned scope draws them, for the pick
  PickWithTool(1);
  FreshFrame();
  EXPECT_EQ(RedTexts("CPA"), (std::multiset<std::string>{"CPA 1:12", "CPA 1:12"}));
  const auto filled = fake::CallsNamed("GdipFillPolygon");
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_TRUE(IsRed(filled[0].handles[1]));

  traffic->Interface().SetReducedMode(true);
  host.SetVariable("ZoomStep0", 14);  // a refresh at once, in reduced mode
  FreshFrame();
  const auto strings = fake::CallsNamed("GdipDrawString");
  const auto x = [](const Call& c) { return c.args[c.args.size() - 4]; };
  const auto y = [](const Call& c) { return c.args[c.args.size() - 3]; };
  int cpaLines = 0;
  for (const Call& line : strings) {
    if (Narrow(line.text).rfind("CPA", 0) != 0) continue;
    ++cpaLines;
    // The block's fourth line: three lines of 7.2 units under the name.
    int names = 0;
    for (const Call& c : strings) {
      names += Narrow(c.text).rfind("Name of ", 0) == 0 && std::fabs(x(c) - x(line)) < 1e-3 &&
               std::fabs(y(c) + 3 * 7.2 - y(line)) < 1e-3;
    }
    EXPECT_EQ(names, 1) << Narrow(line.text);
  }
  EXPECT_EQ(cpaLines, 2);
}

// With declutter the CPA line is part of the block: N's block fits below
// its symbol with four lines (38.4 units down) but not with five (45.6), as
// LOW's triangle starts 41 units below N: it goes elsewhere.
TEST_F(ConflictAlert, DeclutterMakesRoomForTheCpaLine) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 0), 9000, 0, 250),
                 Ai("LOW", At(5 - 50 / 27.6, -5 / 27.6), 5000, 0, 0)};
  StartAlert(scenario);
  host.SetVariable("Pelmora_Declutter", 1);
  FreshFrame();
  int cpaLines = 0;
  for (const Call& c : fake::CallsNamed("GdipDrawString")) {
    if (Narrow(c.text).rfind("CPA", 0) != 0) continue;
    ++cpaLines;
    const float halfWidth = fake::MeasuredWidth(6.0f, static_cast<int>(c.text.size())) / 2;
    const float x = static_cast<float>(c.args[1]);
    const float y = static_cast<float>(c.args[2]);
    for (int32_t slot = 1; slot <= 3; ++slot) {
      // A triangle's box with the ink of a 2-unit pen.
      const gdip::PointF s = view->TargetPosition(slot);
      const bool covers =
          x - halfWidth < s.X + 7.928f && s.X - 7.928f < x + halfWidth && y < s.Y + 5 && s.Y - 9 < y + 9.6f;
      EXPECT_FALSE(covers) << "the CPA line at (" << x << ", " << y << ") covers slot " << slot;
    }
  }
  EXPECT_EQ(cpaLines, 2);
}

// Above its symbol a block in conflict grows upward: its CPA line ends
// where the fourth line of a block ends without the alert, above the
// triangle's apex (8 units up), rather than across it.
TEST_F(ConflictAlert, AboveTheSymbolTheBlockGrowsUpward) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 0), 9000, 0, 250)};
  StartAlert(scenario);
  LabelPositionReader reader(0);  // above
  fake::Reset();
  view->DrawFrame(kDc, 626, 552, &reader);
  const gdip::PointF n = view->TargetPosition(1);
  std::vector<double> tops;  // of N's lines, from its symbol's centre
  for (const Call& c : fake::CallsNamed("GdipDrawString")) {
    if (std::fabs(c.args[1] - n.X) < 1e-3 && std::fabs(c.args[2] - n.Y) < 60) tops.push_back(c.args[2] - n.Y);
  }
  ASSERT_EQ(tops.size(), 5u);
  EXPECT_NEAR(tops[0], -6.5 * 7.2, 1e-3) << "the call sign a line higher";
  EXPECT_NEAR(tops[4], -2.5 * 7.2, 1e-3) << "the CPA line where the fourth line would be";
}

// What is kept between refreshes belongs to the refresh it was made for: a
// pair that turns apart while the AI traffic is hidden is no conflict when
// it shows again.
TEST_F(ConflictAlert, KeptWorkFollowsTheRefreshes) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("N", At(5, 0), 9000, 180, 250), Ai("S", At(-5, 0), 9000, 0, 250)};
  StartAlert(scenario);
  EXPECT_EQ(view->Conflicts().PairCount(), 1);
  host.SetVariable("SourceFSAI", 0);
  traffic->Model().State().ai[0].headingTrue = 0;  // now both fly north
  host.AdvanceClock(1.0);
  Frame();  // refreshed while hidden
  EXPECT_EQ(view->Conflicts().PairCount(), 0);
  host.SetVariable("SourceFSAI", 1);
  FreshFrame();
  EXPECT_EQ(view->Conflicts().PairCount(), 0);
  EXPECT_EQ(RedSymbols(), 0);
}

// Between refreshes of the AI list only the pairs with a player or the own
// aircraft are tested again; the picture stays the same, and nothing is
// allocated.
TEST_F(ConflictAlert, AiPairsOncePerRefreshAndNoAllocation) {
  sim::Scenario scenario = EmptyArea();
  for (int i = 0; i < 40; ++i) {
    const double angle = i * 0.7;
    scenario.ai.push_back(Ai(("AI" + std::to_string(i)).c_str(), At(8 * std::cos(angle), 8 * std::sin(angle)),
                             5000 + 300 * (i % 7), 20 * i, 200 + 5 * i));
  }
  for (int i = 0; i < 10; ++i) {
    scenario.players.push_back(
        Player(("P" + std::to_string(i)).c_str(), At(4 * std::sin(i), 4 * std::cos(i)), 5000 + 300 * i, 35 * i, 300));
  }
  StartAlert(scenario);
  host.AdvanceClock(1.0);  // a timed refresh on the next frame
  Frame();
  const auto refreshed = view->Conflicts().LastWork();
  EXPECT_TRUE(refreshed.steadyPassRun);
  EXPECT_GT(refreshed.steadyPairTests, 0);
  Frame();
  const auto between = view->Conflicts().LastWork();
  EXPECT_FALSE(between.steadyPassRun);
  EXPECT_EQ(between.steadyPairTests, 0);
  EXPECT_GT(between.framePairTests, 0);
  EXPECT_GT(view->Conflicts().PairCount(), 0) << "a scene with conflicts";

  fake::SetRecording(false);
  allocations::SetGdiplusAttributor(&fake::Busy);
  allocations::Start();
  for (int i = 0; i < 40; ++i) Frame();  // two timed refreshes among them
  const long made = allocations::Stop().others;
  fake::SetRecording(true);
  EXPECT_EQ(made, 0);
}

}  // namespace
