// The options that make a busy scope readable: the altitude filter, history
// dots, trend arrows and data blocks placed clear of each other. With every
// option off the frame must make exactly the calls it makes without them.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "Geo.h"
#include "TrafficScope.h"
#include "traffic/Positions.h"

namespace {

using fake::Call;

constexpr char16_t kUp = 0x2191;
constexpr char16_t kDown = 0x2193;

class TargetOptions : public TrafficScope {
 protected:
  void SetOption(const char* name, double value) { host.SetVariable(std::string("Pelmora_") + name, value); }

  // Frames for the given host seconds.
  void Run(double seconds) {
    for (double t = 0.0; t < seconds; t += kSecondsPerFrame) Frame();
  }

  // Where a position lies on the scope now, north up: its great-circle
  // distance and initial bearing from the own aircraft as the simulator has
  // it, worked out here rather than by the module.
  gdip::PointF PlacedNow(double latitude, double longitude) {
    const sim::GeoPoint own = traffic->Model().State().own.position;
    const double phi1 = sim::Radians(own.latitude);
    const double phi2 = sim::Radians(latitude);
    const double dLambda = sim::Radians(longitude - own.longitude);
    const double bearing =
        std::atan2(std::sin(dLambda) * std::cos(phi2),
                   std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda));
    const double d = sim::DistanceNm(own, {latitude, longitude}) * view->View().UnitsPerNm();
    return {static_cast<float>(d * std::sin(bearing)), static_cast<float>(-d * std::cos(bearing))};
  }

  static std::vector<Call> BlockTexts() { return DataBlockLines(); }

  // The dots of this frame's calls, by the symbol drawn right after them.
  static std::vector<std::vector<gdip::PointF>> DotsBySymbol() {
    std::vector<std::vector<gdip::PointF>> bySymbol;
    std::vector<gdip::PointF> dots;
    for (const Call& c : fake::Calls()) {
      if (c.name == "GdipFillEllipse" && c.args[2] == 4.0) dots.push_back({float(c.args[0] + 2), float(c.args[1] + 2)});
      if (c.name == "GdipDrawPolygon" || c.name == "GdipFillPolygon") {
        bySymbol.push_back(dots);
        dots.clear();
      }
    }
    return bySymbol;
  }

  std::vector<std::string> CallsOfARun(bool optionsSetOff);

  // The symbols of AI slots 1 to 7 as last placed.
  std::vector<gdip::PointF> Symbols() const {
    std::vector<gdip::PointF> symbols;
    for (int32_t slot = 1; slot <= 7; ++slot) symbols.push_back(view->TargetPosition(slot));
    return symbols;
  }
  // Each block's first line from its symbol, by call sign (slots in order).
  std::map<std::string, gdip::PointF> Offsets() const;

  static std::map<std::string, std::u16string> AltitudeLines() {
    std::map<std::string, std::u16string> lines;
    const std::vector<Call> texts = BlockTexts();
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
      const std::u16string next = texts[i + 1].text;
      if (next.find(u"FT") != std::u16string::npos) lines[Narrow(texts[i].text)] = next;
    }
    return lines;
  }
};

// Calls with handles numbered in the order they first appear, so that two
// runs compare whatever addresses their objects got.
std::vector<std::string> Canonical(const std::vector<Call>& calls) {
  std::map<const void*, size_t> numbers;
  auto number = [&](const void* handle) {
    if (handle == nullptr) return std::string("null");
    return std::to_string(numbers.emplace(handle, numbers.size()).first->second);
  };
  std::vector<std::string> lines;
  for (const Call& c : calls) {
    std::string line = c.name + " " + std::to_string(c.status);
    for (double a : c.args) line += " " + std::to_string(a);
    for (const void* h : c.handles) line += " h" + number(h);
    if (c.result != nullptr) line += " r" + number(c.result);
    line += " '" + std::string(c.text.begin(), c.text.end()) + "'";
    for (const gdip::PointF& p : c.points) line += " (" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
    lines.push_back(line);
  }
  return lines;
}

sim::Scenario Busy() {
  sim::Scenario scenario;
  scenario.own = {"OWN", "Own aircraft", {0.0, 0.0}, 2000, 0, 0, 180};
  for (int i = 0; i < 12; ++i) {
    scenario.ai.push_back({"AI" + std::to_string(i),
                           "Name",
                           {(i % 4 - 1.5) / 60.0, (i / 4 - 1.0) / 60.0},
                           3000.0 + 2500.0 * i,
                           0,
                           30.0 * i,
                           120.0 + 20 * i});
  }
  scenario.players = {{"P1", {0.01, 0.01}, 9000, 90, 200}, {"P2", {-0.01, 0.02}, 31000, 270, 300}};
  return scenario;
}

// One run of a busy scope from the same start (clock, tools, a new scope
// and traffic), with the options' variables never set or set to values
// that mean off.
std::vector<std::string> TargetOptions::CallsOfARun(bool optionsSetOff) {
  view.reset();
  host.SetSimVariable(sim::kTokenHostClock, 0.0);
  for (const char* tool : {"User_Action", "Action_Step", "Mouse_Move_X", "Mouse_Move_Y"}) host.SetVariable(tool, 0);
  Start(Busy(), 13);
  if (optionsSetOff) {
    // Off is 0, a value that truncates to 0, or a floor without a ceiling.
    const std::pair<const char*, double> off[] = {{"AltitudeFloor", 120}, {"AltitudeCeiling", 0}, {"HistoryDots", 0.9},
                                                  {"VerticalTrend", 0.5}, {"Declutter", -0.9},    {"ConflictAlert", 0},
                                                  {"LeaderMinutes", 0},   {"HeadingUp", 0},       {"FastText", 0}};
    for (const auto& [name, value] : off) SetOption(name, value);
  }
  Run(9.0);  // timed AI refreshes and two sampling ticks
  PickWithTool(2, 5);
  host.SetVariable("ZoomStep0", 12);
  Run(1.0);
  return Canonical(fake::Calls());
}

// Whether each target is drawn whole right after it is placed, as without
// the options: its symbol follows its placement's three matrix calls. And
// nothing of the options is drawn or measured.
bool DrawnTargetByTarget(const std::vector<std::string>& calls) {
  auto named = [&](size_t i, const char* name) { return calls[i].rfind(std::string(name) + " ", 0) == 0; };
  size_t symbols = 0;
  for (size_t i = 3; i < calls.size(); ++i) {
    if (named(i, "GdipMeasureString")) return false;
    const bool symbol = named(i, "GdipDrawPolygon") || named(i, "GdipFillPolygon") ||
                        ((named(i, "GdipDrawEllipse") || named(i, "GdipFillEllipse")) &&
                         calls[i].find(" 11.000000 11.000000 ") != std::string::npos);
    if (!symbol) continue;
    ++symbols;
    if (!named(i - 3, "GdipSetMatrixElements") || !named(i - 2, "GdipRotateMatrix") ||
        !named(i - 1, "GdipTransformMatrixPoints")) {
      return false;
    }
  }
  return symbols > 1000;
}

TEST_F(TargetOptions, EveryOptionOffMakesExactlyTheCallsOfAScopeWithoutThem) {
  const std::vector<std::string> without = CallsOfARun(false);
  const std::vector<std::string> off = CallsOfARun(true);
  EXPECT_TRUE(DrawnTargetByTarget(without));
  ASSERT_EQ(without.size(), off.size());
  for (size_t i = 0; i < without.size(); ++i) ASSERT_EQ(without[i], off[i]) << "call " << i;
}

TEST_F(TargetOptions, AltitudeFilterShowsFloorToCeilingAndKeepsAPickedTarget) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("FLOOR", At(5, 0), 10000, 0, 0), Ai("CEILING", At(0, 5), 24500, 0, 0),
                 Ai("BELOW", At(-5, 0), 9999, 0, 0), Ai("ABOVE", At(0, -5), 24501, 0, 0),
                 Ai("PICKED", At(3, 3), 30000, 0, 0)};
  Start(scenario);
  Frame();
  PickWithTool(5);  // the heading wedge on PICKED
  const gdip::PointF below = view->TargetPosition(3);

  SetOption("AltitudeFloor", 100);
  SetOption("AltitudeCeiling", 245);
  FreshFrame();
  std::vector<std::string> drawn;
  const std::vector<Call> texts = BlockTexts();
  for (size_t i = 0; i < texts.size(); i += 4) drawn.push_back(Narrow(texts[i].text));
  EXPECT_EQ(drawn, (std::vector<std::string>{"FLOOR", "CEILING", "PICKED"}));
  EXPECT_EQ(fake::CountOf("GdipFillPolygon"), 1u) << "the pick stays drawn, filled";

  // A hidden target cannot be picked where it was last drawn.
  EXPECT_EQ(view->FindTargetAt(below), -1);
  EXPECT_EQ(view->FindTargetAt(view->TargetPosition(1)), 1);
  SetOption("AltitudeCeiling", 0);
  FreshFrame();
  EXPECT_EQ(view->FindTargetAt(below), 3) << "the filter off: picked again";
}

TEST_F(TargetOptions, HistoryDotsSitWhereTheTargetWasAfterTheOwnAircraftMovesAndTheZoomChanges) {
  sim::Scenario scenario = EmptyArea();
  scenario.own.groundSpeedKnots = 300;  // own flies north, target east
  scenario.ai = {Ai("EASTBOUND", At(2, -4), 15000, 90, 480)};
  Start(scenario, 12);
  SetOption("HistoryDots", 3);
  // The positions the slot held, as the module saw them.
  std::vector<sim::GeoPoint> held;
  for (double t = 0.0; t < 13.0; t += kSecondsPerFrame) {
    Frame();
    const pelmora::TrafficTarget* target = view->Traffic()->GetTarget(1);
    held.push_back({target->Latitude(), target->Longitude()});
  }
  // Two zoom steps north up, then heading-up with the own aircraft turned
  // east: the dots turn with the scope.
  const struct {
    double zoom;
    double upDegrees;
  } views[] = {{12.0, 0.0}, {14.0, 0.0}, {14.0, 90.0}};
  for (const auto& v : views) {
    host.SetVariable("ZoomStep0", v.zoom);
    SetOption("HeadingUp", v.upDegrees != 0.0);
    traffic->Model().State().own.headingTrue = v.upDegrees;  // the host tells the module its heading
    FreshFrame();
    const pelmora::ScopeRotation turn(v.upDegrees);
    const std::vector<Call> dots = fake::CallsNamed("GdipFillEllipse");
    ASSERT_EQ(dots.size(), 3u) << "samples at 0, 4, 8 and 12 s: the newest three";
    gdip::PointF last = {INFINITY, INFINITY};
    for (const Call& dot : dots) {
      const gdip::PointF centre = {float(dot.args[0] + 2), float(dot.args[1] + 2)};
      EXPECT_EQ(dot.args[2], 4.0);
      EXPECT_EQ(ColourOf(dot.handles[1]), 0xFFFF9600u) << "band 1, as the target";
      float nearest = INFINITY;
      for (const sim::GeoPoint& p : held) {
        const gdip::PointF there = turn.ToScreen(PlacedNow(p.latitude, p.longitude));
        nearest = std::min(nearest, std::hypot(there.X - centre.X, there.Y - centre.Y));
      }
      EXPECT_LT(nearest, 0.05) << "zoom " << v.zoom << ", up " << v.upDegrees
                               << ": a dot where the target once was, seen from here";
      // Newest first: flying east, so each older dot lies further west.
      const gdip::PointF westward = turn.ToScreen({-1.0f, 0.0f});
      if (last.X != INFINITY) {
        EXPECT_GT((centre.X - last.X) * westward.X + (centre.Y - last.Y) * westward.Y, 0.0f);
      }
      last = centre;
    }
  }
}

// Dots are culled one by one, and a whole track at once where none can
// reach the element: a target whose newest sample lies outside the element
// keeps the older dots still inside it, and a track far outside draws none.
TEST_F(TargetOptions, HistoryDotsInsideTheElementStayWhenTheirTargetHasLeftIt) {
  sim::Scenario scenario = EmptyArea();
  // Zoom step 13 shows 22.7 NM to either side and lists traffic to 28 NM;
  // at 480 kt the samples lie 0.53 NM apart.
  scenario.ai = {Ai("LEAVING", At(0.0, 21.5), 15000, 90, 480), Ai("GONE", At(0.0, -26.0), 15000, 270, 480)};
  Start(scenario, 13);
  SetOption("HistoryDots", 10);
  Run(13.0);
  FreshFrame();
  // The dots each sample gets from the rule for one dot alone.
  const pelmora::ScopeProjection projection(pelmora::Module().ownPosition, view->View().UnitsPerNm());
  const auto touches = [&](const pelmora::GeoFix& fix) {
    gdip::PointF dot;
    return projection.Project(fix, dot) &&
           view->View().Cull().MayTouch(pelmora::EllipseBounds(dot.X - 2.0f, dot.Y - 2.0f, 4.0f, 4.0f, 0.0f));
  };
  size_t expected = 0;
  for (uint32_t slot : {1u, 2u}) {
    const pelmora::Track* track = view->Tracks().TrackOf(slot);
    ASSERT_NE(track, nullptr) << slot;
    ASSERT_EQ(track->SampleCount(), 4) << "samples at 0, 4, 8 and 12 s";
    EXPECT_FALSE(touches(track->Sample(0).position)) << "the newest lies outside the element";
    for (int age = 0; age < track->SampleCount(); ++age) expected += touches(track->Sample(age).position);
  }
  EXPECT_GE(expected, 2u) << "older samples of the first target lie inside";
  size_t drawn = 0;
  for (const Call& c : fake::CallsNamed("GdipFillEllipse")) drawn += c.args[2] == 4.0;
  EXPECT_EQ(drawn, expected);
}

TEST_F(TargetOptions, HistoriesFollowCallSignsThroughAReorderedRefresh) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("NORTH", At(4, 0), 5000, 90, 300), Ai("SOUTH", At(-4, 0), 5000, 270, 300)};
  Start(scenario);
  SetOption("HistoryDots", 5);
  Run(9.0);
  // The host lists them the other way round from its next refresh on.
  std::swap(traffic->Model().State().ai[0], traffic->Model().State().ai[1]);
  Run(1.5);
  FreshFrame();
  EXPECT_EQ(std::string(view->Traffic()->GetTarget(1)->Callsign()), "SOUTH");
  const auto bySymbol = DotsBySymbol();
  ASSERT_EQ(bySymbol.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const gdip::PointF symbol = view->TargetPosition(static_cast<int32_t>(i + 1));
    ASSERT_GE(bySymbol[i].size(), 3u);
    for (const gdip::PointF& dot : bySymbol[i]) {
      EXPECT_NEAR(dot.Y, symbol.Y, 0.5) << "a dot of the other target";
    }
  }
}

TEST_F(TargetOptions, TrendArrowsFollowClimbAndDescentFasterThan300FeetPerMinute) {
  sim::Scenario scenario = EmptyArea();
  const struct {
    const char* callsign;
    double feetPerMinute;
    char16_t arrow;  // 0: none
  } cases[] = {{"UP320", 320, kUp}, {"UP280", 280, 0}, {"DOWN320", -320, kDown}, {"DOWN280", -280, 0}};
  for (int i = 0; i < 4; ++i) scenario.ai.push_back(Ai(cases[i].callsign, At(i * 2.0 - 4, 3), 8000, 0, 0));
  Start(scenario);
  SetOption("VerticalTrend", 1);
  for (double t = 0.0; t < 12.0; t += kSecondsPerFrame) {
    for (int i = 0; i < 4; ++i) {
      traffic->Model().State().ai[i].altitudeFeet += cases[i].feetPerMinute / 60.0 * kSecondsPerFrame;
    }
    Frame();
  }
  FreshFrame();
  auto lines = AltitudeLines();
  for (const auto& c : cases) {
    const std::u16string line = lines[c.callsign];
    ASSERT_GE(line.size(), 3u) << c.callsign;
    EXPECT_EQ(line.back(), c.arrow != 0 ? c.arrow : u'T') << c.callsign;
  }
  SetOption("VerticalTrend", 0);
  FreshFrame();
  lines = AltitudeLines();
  for (const auto& c : cases) EXPECT_EQ(lines[c.callsign].back(), u'T') << "option off: " << c.callsign;
}

// Boxes of this frame's data blocks by their call sign: the fake measures
// half an em per character and a sixth of an em each side, the em of a
// 6-point label font being 8 units; lines are 7.2 units apart.
struct Block {
  std::string callsign;
  float left, top, right, bottom;
  gdip::PointF origin;
};
std::vector<Block> BlocksDrawn() {
  std::vector<Block> blocks;
  const std::vector<Call> texts = DataBlockLines();
  for (size_t i = 0; i + 3 < texts.size(); i += 4) {
    float width = 0.0f;
    for (size_t k = i; k < i + 4; ++k) width = std::max(width, fake::MeasuredWidth(6.0f, int(texts[k].text.size())));
    const float x = float(texts[i].args[1]);
    const float y = float(texts[i].args[2]);
    blocks.push_back({std::string(texts[i].text.begin(), texts[i].text.end()),
                      x - width / 2,
                      y,
                      x + width / 2,
                      y + 3 * 7.2f + 9.6f,
                      {x, y}});
  }
  return blocks;
}
bool Overlap(const Block& a, float left, float top, float right, float bottom) {
  return a.left < right && left < a.right && a.top < bottom && top < a.bottom;
}
// A triangle's box with the ink of a 2-unit pen.
bool Covers(const Block& a, gdip::PointF s) { return Overlap(a, s.X - 7.928f, s.Y - 9, s.X + 7.928f, s.Y + 5); }
bool CoversAny(const Block& box, const std::vector<Block>& others, const std::vector<gdip::PointF>& symbols) {
  for (const Block& b : others) {
    if (Overlap(box, b.left, b.top, b.right, b.bottom)) return true;
  }
  for (const gdip::PointF& s : symbols) {
    if (Covers(box, s)) return true;
  }
  return false;
}
// Overlaps of blocks with each other and with the symbols.
int Overlaps(const std::vector<Block>& blocks, const std::vector<gdip::PointF>& symbols) {
  int overlaps = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    for (size_t j = i + 1; j < blocks.size(); ++j) {
      overlaps += Overlap(blocks[i], blocks[j].left, blocks[j].top, blocks[j].right, blocks[j].bottom);
    }
    for (const gdip::PointF& s : symbols) overlaps += Covers(blocks[i], s);
  }
  return overlaps;
}

std::map<std::string, gdip::PointF> TargetOptions::Offsets() const {
  std::map<std::string, gdip::PointF> offsets;
  const std::vector<Block> blocks = BlocksDrawn();
  for (size_t i = 0; i < blocks.size(); ++i) {
    const gdip::PointF s = view->TargetPosition(static_cast<int32_t>(i + 1));
    offsets[blocks[i].callsign] = {blocks[i].origin.X - s.X, blocks[i].origin.Y - s.Y};
  }
  return offsets;
}

TEST_F(TargetOptions, DeclutterClearsABusyFixAndKeepsBlocksThatStayFree) {
  // Six aircraft within about 1.5 NM at zoom 13 (27.6 units per NM), where
  // every block can be placed clear, and MOVER, which flies west through them.
  sim::Scenario scenario = EmptyArea();
  const double north[] = {0.0, 0.7, 0.3, -0.5, 0.9, -0.2};
  const double east[] = {0.0, 0.2, 0.9, 0.8, -0.9, -0.8};
  for (int i = 0; i < 6; ++i) {
    scenario.ai.push_back(Ai(("AC" + std::to_string(i)).c_str(), At(north[i], east[i]), 6000, 0, 0));
  }
  scenario.ai.push_back(Ai("MOVER", At(0.3, 3.5), 6000, 270, 360));
  Start(scenario);
  FreshFrame();
  EXPECT_GT(Overlaps(BlocksDrawn(), Symbols()), 3) << "without declutter the blocks pile up";

  SetOption("Declutter", 1);
  FreshFrame();
  EXPECT_GT(fake::CountOf("GdipMeasureString"), 0u);
  EXPECT_EQ(Overlaps(BlocksDrawn(), Symbols()), 0);
  FreshFrame();
  EXPECT_EQ(fake::CountOf("GdipMeasureString"), 0u) << "each character is measured once";

  // A block that moves must have lost its place: the box it had, beside
  // its symbol as it is now, covers a symbol or another block.
  std::map<std::string, gdip::PointF> before = Offsets();
  int moves = 0;
  for (int frame = 0; frame < 18 * 90; ++frame) {
    FreshFrame();
    const std::vector<Block> blocks = BlocksDrawn();
    const std::map<std::string, gdip::PointF> now = Offsets();
    for (size_t i = 0; i < blocks.size(); ++i) {
      const gdip::PointF was = before[blocks[i].callsign];
      const gdip::PointF is = now.at(blocks[i].callsign);
      // Offsets are worked back from where the block is drawn: within rounding.
      if (std::fabs(was.X - is.X) < 0.01f && std::fabs(was.Y - is.Y) < 0.01f) continue;
      ++moves;
      Block old = blocks[i];
      old.left += was.X - is.X, old.right += was.X - is.X, old.top += was.Y - is.Y, old.bottom += was.Y - is.Y;
      std::vector<Block> others = blocks;
      others.erase(others.begin() + static_cast<long>(i));
      EXPECT_TRUE(CoversAny(old, others, Symbols())) << blocks[i].callsign << " left a free place, frame " << frame;
    }
    before = now;
  }
  EXPECT_GT(moves, 0) << "MOVER took somebody's place on its way";
}

// A lone block has its configured place, clear of its own symbol: above,
// a four-line block's box would end 0.6 units inside a 2-unit pen's ink,
// and to the side a block wider than about 34.5 units would reach into the
// triangle at the usual offset; such places move out just far enough.
TEST_F(TargetOptions, DeclutterGivesALoneBlockItsConfiguredPlaceClearOfItsSymbol) {
  const struct {
    int32_t labelPosition;
    const char* callsign;
  } cases[] = {
      {0, "AC1"},            // above
      {1, "AC1"},            // below
      {2, "AC1"},            // left, as narrow as the usual offset allows
      {2, "WIDECALLSIGN1"},  // left, 54.7 units wide
      {3, "WIDECALLSIGN1"},  // right
  };
  for (const auto& c : cases) {
    view.reset();
    traffic.reset();
    sim::Scenario scenario = EmptyArea();
    scenario.ai = {Ai(c.callsign, At(3, 2), 9000, 90, 250)};
    Start(scenario);
    SetOption("Declutter", 1);
    LabelPositionReader reader(c.labelPosition);
    fake::Reset();
    host.AdvanceClock(kSecondsPerFrame);
    view->DrawFrame(kDc, 626, 552, &reader);
    const std::vector<Block> blocks = BlocksDrawn();
    ASSERT_EQ(blocks.size(), 1u) << c.callsign;
    const Block& b = blocks[0];
    const gdip::PointF s = view->TargetPosition(1);
    EXPECT_FALSE(Covers(b, s)) << "LabelPosition " << c.labelPosition << ", " << c.callsign;
    const float centreX = (b.left + b.right) / 2;
    switch (c.labelPosition) {
      case 0: EXPECT_TRUE(std::fabs(centreX - s.X) < 1e-3f && b.bottom <= s.Y - 9) << "above"; break;
      case 1: EXPECT_TRUE(std::fabs(centreX - s.X) < 1e-3f && b.top >= s.Y + 5) << "below"; break;
      case 2: EXPECT_TRUE(b.right <= s.X - 7.928f && std::fabs(b.top - (s.Y - 14.4f)) < 1e-3f) << c.callsign; break;
      default: EXPECT_TRUE(b.left >= s.X + 7.928f && std::fabs(b.top - (s.Y - 14.4f)) < 1e-3f) << c.callsign; break;
    }
    if (std::string(c.callsign) == "AC1" && c.labelPosition == 2) {
      EXPECT_NEAR(centreX, s.X - 25.2f, 1e-3f) << "a block that fits keeps the usual offset";
    }
  }
}

// A block's width is kept between frames only while its texts stay the
// same: when the trend arrow appears, the altitude line becomes the widest
// (eight characters, 34.7 units), and the block to the left of its symbol
// moves out of the symbol's way.
TEST_F(TargetOptions, DeclutterMeasuresABlockAgainWhenItsTextsChange) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("AC1", At(3, 2), 12000, 90, 250)};
  Start(scenario);
  SetOption("Declutter", 1);
  SetOption("VerticalTrend", 1);
  LabelPositionReader reader(2);  // left
  host.AdvanceClock(kSecondsPerFrame);
  view->DrawFrame(kDc, 626, 552, &reader);
  Run(6.0);
  FreshFrame();
  std::vector<Block> blocks = BlocksDrawn();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_NEAR((blocks[0].left + blocks[0].right) / 2, view->TargetPosition(1).X - 25.2f, 1e-3f) << "level: fits";

  for (double t = 0.0; t < 12.0; t += kSecondsPerFrame) {
    traffic->Model().State().ai[0].altitudeFeet += 2000.0 / 60.0 * kSecondsPerFrame;
    Frame();
  }
  FreshFrame();
  ASSERT_EQ(AltitudeLines()["AC1"].back(), kUp);
  blocks = BlocksDrawn();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_FALSE(Covers(blocks[0], view->TargetPosition(1))) << "the block kept its level width";
}

TEST_F(TargetOptions, SteadyFramesWithEveryOptionOnAllocateNothing) {
  Start(Busy(), 13);
  SetOption("AltitudeFloor", 10);
  SetOption("AltitudeCeiling", 400);
  SetOption("HistoryDots", 10);
  SetOption("VerticalTrend", 1);
  SetOption("Declutter", 1);
  SetOption("ConflictAlert", 1);
  SetOption("LeaderMinutes", 2);
  SetOption("HeadingUp", 1);
  SetOption("OwnHeading", 30);
  SetOption("OwnGroundSpeed", 180);
  SetOption("OwnAltitude", 2000);
  SetOption("FastText", 1);
  Run(45.0);  // every track has ten samples
  ASSERT_GT(view->Conflicts().PairCount(), 0) << "P2 is 500 ft above AI11";
  fake::SetRecording(false);
  allocations::SetGdiplusAttributor(&fake::Busy);
  allocations::Start();
  for (int i = 0; i < 90; ++i) {
    host.AdvanceClock(kSecondsPerFrame);
    view->DrawFrame(kDc, 626, 552, nullptr);
  }
  const long made = allocations::Stop().others;
  fake::SetRecording(true);
  EXPECT_EQ(made, 0);
}

}  // namespace
