// Targets on the scope: placement, the source switches, symbols, leader
// lines and data blocks.
#include <cmath>
#include <cstring>

#include "TrafficScope.h"
#include "core/Numeric.h"

namespace {

using fake::Call;

// Checks where the view places traffic and how it draws it, by running frames and reading back the
// recorded GDI+ calls. A test fills a scenario, calls Start, runs frames, then compares what the
// last fresh frame drew with the view's own TargetPosition. Lengths are in design units from the
// scope centre with Y growing downwards, so north is negative Y. AI targets are numbered before
// players, and the first AI entry is normally slot 1 because slot 0 holds the own aircraft.
// Changed AI state reaches the view by a timed refresh, hence the loops of twenty frames before
// some checks. The last test holds the bearing wrap to fmod.
constexpr double kDegrees = 3.141592653589793 / 180.0;

class Targets : public TrafficScope {
 protected:
  // Symbols as their centres: a triangle's apex is 8 above, a circle's box
  // starts 5.5 up and left.
  static std::vector<gdip::PointF> TriangleCentres(const char* call) {
    std::vector<gdip::PointF> centres;
    // This relies on the apex being the first recorded corner. Adding 8 moves down to the centre,
    // so an apex at Y -560 gives a centre at -552.
    for (const Call& c : fake::CallsNamed(call)) centres.push_back({c.points[0].X, c.points[0].Y + 8.0f});
    return centres;
  }
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const Call& c : fake::CallsNamed("GdipDrawString")) texts.push_back(Narrow(c.text));
    return texts;
  }
  // Leader lines are drawn with the altitude pens: the lines that start at a
  // symbol's centre.
  static std::vector<Call> LinesFrom(gdip::PointF start) {
    std::vector<Call> lines;
    for (const Call& c : fake::CallsNamed("GdipDrawLine")) {
      // Only the start point is compared, so a line of no length is found as well. The tolerance
      // absorbs the rounding between the drawn coordinates and the position the caller asks for.
      if (std::fabs(c.args[0] - start.X) < 1e-3 && std::fabs(c.args[1] - start.Y) < 1e-3) lines.push_back(c);
    }
    return lines;
  }
};

TEST_F(Targets, PlacedByRangeAndBearingNorthUp) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("NORTH", At(20, 0), 5000, 0, 0), Ai("EAST", At(0, 10), 5000, 0, 0),
                 Ai("SOUTHWEST", At(-10, -10), 5000, 0, 0)};  // standing still
  Start(scenario, 13);                                        // 20 NM to the top edge
  FreshFrame();
  const auto centres = TriangleCentres("GdipDrawPolygon");
  ASSERT_EQ(centres.size(), 3u) << "the own aircraft in slot 0 is not shown";
  // The 552 units to the top edge cover 20 NM, which makes 27.6 units per NM. Ten NM east is
  // therefore X 276, and ten NM south and ten west is (-276, 276).
  const gdip::PointF expected[] = {{0, -552}, {276, 0}, {-276, 276}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(centres[i].X, expected[i].X, 0.05) << i;
    EXPECT_NEAR(centres[i].Y, expected[i].Y, 0.05) << i;
    // The loop index counts drawn triangles from 0 while slots count from 1, because the own
    // aircraft takes slot 0. The position kept for picking must agree with the symbol drawn.
    EXPECT_NEAR(view->TargetPosition(i + 1).X, expected[i].X, 0.05);
    EXPECT_NEAR(view->TargetPosition(i + 1).Y, expected[i].Y, 0.05);
  }
}

// The limit is exclusive: 100 ft is not placed and 101 ft is. AT100 stays at the origin because
// its position was never written, while AT101, 5 NM east, lands at 5 * 27.6 = 138.
TEST_F(Targets, OnlyTargetsAbove100FeetArePlacedAndTheirPlaceIsKept) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("AT100", At(5, 0), 100, 0, 0), Ai("AT101", At(0, 5), 101, 0, 0)};
  Start(scenario);
  FreshFrame();
  EXPECT_EQ(fake::CountOf("GdipDrawPolygon"), 1u);
  EXPECT_EQ(view->TargetPosition(1).X, 0.0f) << "100 ft: never placed";
  EXPECT_EQ(view->TargetPosition(1).Y, 0.0f);
  const gdip::PointF placed = view->TargetPosition(2);
  EXPECT_NEAR(placed.X, 138.0, 0.05);

  // It lands: no longer drawn, but its last place stays for picking.
  traffic->Model().State().ai[1].altitudeFeet = 50;
  // The move makes the check meaningful: if a target at 50 ft were still placed, it would go to
  // about (-138, 138) instead of keeping (138, 0). Index 1 of the AI list is slot 2.
  traffic->Model().State().ai[1].position = At(-5, -5);
  for (int i = 0; i < 20; ++i) Frame();  // past the next timed AI refresh
  FreshFrame();
  EXPECT_EQ(fake::CountOf("GdipDrawPolygon"), 0u);
  EXPECT_EQ(view->TargetPosition(2).X, placed.X);
  EXPECT_EQ(view->TargetPosition(2).Y, placed.Y);
}

TEST_F(Targets, SourceSwitchesShowOrHideEachKind) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("AI1", At(5, 0))};
  scenario.players = {Player("PLAYER1", At(0, 5))};
  Start(scenario);
  // The switches count as whole numbers with the fraction dropped, and any result other than zero
  // shows the kind. So 0.9 and -0.5 become 0 and hide it, while -1 and 2.5 show it. AI targets are
  // the triangles and players the circles.
  const struct {
    double ai, wexnet;
    size_t triangles, circles;
  } cases[] = {
      {1, 1, 1, 1}, {0.9, 1, 0, 1}, {-1, 0, 1, 0}, {-0.5, 2.5, 0, 1}, {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    host.SetVariable("SourceFSAI", c.ai);
    host.SetVariable("SourceWEXNET", c.wexnet);
    FreshFrame();
    EXPECT_EQ(fake::CountOf("GdipDrawPolygon"), c.triangles) << c.ai;
    // The range rings are ellipses too and are drawn whatever the switches say, so their four
    // calls are taken off before the players are counted.
    EXPECT_EQ(fake::CountOf("GdipDrawEllipse") - 4, c.circles) << c.wexnet << " (4 range rings)";
    if (c.triangles + c.circles == 0) {
      EXPECT_EQ(fake::CountOf("GdipDrawString"), 4u) << "ring labels only: no data blocks";
    }
  }
}

// Switching a kind off stops its symbols but not the work behind them: positions are still
// computed and picks still follow their targets. Slots start as AI1 in 1, GONE in 2 and PLAYER1 in
// 3. Removing GONE moves PLAYER1 to 2, and the second pick has to move with it although nothing is
// drawn.
TEST_F(Targets, HiddenTargetsAreStillPlacedAndMatchPicks) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("AI1", At(5, 0), 5000, 0, 0)};
  scenario.players = {Player("GONE", At(0, -5), 5000, 0, 0), Player("PLAYER1", At(0, 5), 5000, 0, 0)};
  Start(scenario);
  Frame();
  PickWithTool(1, 3);  // AI1 and PLAYER1; the tool is put away past its first step, which keeps its picks
  traffic->Model().State().players.erase(traffic->Model().State().players.begin());  // PLAYER1 to slot 2
  host.SetVariable("SourceFSAI", 0);
  host.SetVariable("SourceWEXNET", 0);
  FreshFrame();
  EXPECT_EQ(view->Picks().second.slot, 2);
  EXPECT_NEAR(view->TargetPosition(1).Y, -138.0, 0.05);
  EXPECT_NEAR(view->TargetPosition(2).X, 138.0, 0.05);
}

// Each of the four targets covers one mix of kind and picked state, so every draw call checked
// here is expected exactly once. Slots run through the AI list first: LOW 1, HIGH 2, MID 3, PICKED
// 4. Their altitudes fall in bands 0, 4, 2 and 1, which sets the expected pen or brush colour.
TEST_F(Targets, SymbolsInTheirBandColourFilledWhenPicked) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("LOW", At(5, 0), 9000), Ai("HIGH", At(-5, 0), 41000)};
  scenario.players = {Player("MID", At(0, 5), 25000), Player("PICKED", At(0, -5), 15000)};
  Start(scenario);
  Frame();
  PickWithTool(2, 4);  // HIGH and PICKED
  FreshFrame();

  const auto outlined = fake::CallsNamed("GdipDrawPolygon");
  ASSERT_EQ(outlined.size(), 1u);
  const gdip::PointF low = view->TargetPosition(1);
  // The corners lie on a circle of radius 8 around the target: the apex straight up, the other two
  // 8 * 0.5 = 4 below the centre and 8 * 0.866 = 6.928 to each side.
  const gdip::PointF corners[] = {{low.X, low.Y - 8}, {low.X - 6.928f, low.Y + 4}, {low.X + 6.928f, low.Y + 4}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(outlined[0].points[i].X, corners[i].X);
    EXPECT_FLOAT_EQ(outlined[0].points[i].Y, corners[i].Y);
  }
  EXPECT_EQ(ColourOf(outlined[0].handles[1]), 0xFFFF6E00u) << "band 0 pen";

  const auto filled = fake::CallsNamed("GdipFillPolygon");
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(ColourOf(filled[0].handles[1]), 0xFFC8FF00u) << "band 4 brush";
  EXPECT_EQ(filled[0].args.back(), 0.0) << "alternate fill mode";

  const gdip::PointF mid = view->TargetPosition(3);
  std::vector<Call> circles;
  for (const Call& c : fake::CallsNamed("GdipDrawEllipse")) {
    // The range rings come through the same call, so the width of 11, twice the 5.5 radius,
    // singles out the target symbols.
    if (c.args[2] == 11.0) circles.push_back(c);
  }
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_FLOAT_EQ(static_cast<float>(circles[0].args[0]), mid.X - 5.5f);
  EXPECT_FLOAT_EQ(static_cast<float>(circles[0].args[1]), mid.Y - 5.5f);
  EXPECT_EQ(circles[0].args[3], 11.0);
  EXPECT_EQ(ColourOf(circles[0].handles[1]), 0xFFFFC800u) << "band 2 pen";
  const auto filledCircles = fake::CallsNamed("GdipFillEllipse");
  ASSERT_EQ(filledCircles.size(), 1u);
  EXPECT_EQ(ColourOf(filledCircles[0].handles[1]), 0xFFFF9600u) << "band 1 brush";
  EXPECT_EQ(view->Picks().first.slot, 2);
  EXPECT_EQ(view->Picks().second.slot, 4);
}

TEST_F(Targets, LeaderLinesFollowHeadingAndSpeed) {
  const struct {
    double headingTrue, variation, knots;
    bool reduced;
    double length, turnDegrees;  // turn clockwise from straight up
  } cases[] = {
      {0, 0, 250, false, 50, 0},     // 0.2 design units per knot
      {0, 0, 0, false, 0, 0},        // standing still: a line of no length
      {90, 0, 250, false, 50, 90},   // east: to the right
      {10, 10, 100, false, 20, 10},  // magnetic 0 plus variation 10
      {45, 0, 320, true, 40, 45},    // reduced mode: every AI target at 200 kt
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headingTrue);
    sim::Scenario scenario = EmptyArea();
    scenario.magneticVariation = c.variation;
    scenario.ai = {Ai("AI1", At(5, 5), 5000, c.headingTrue, c.knots)};
    Start(scenario);
    traffic->Interface().SetReducedMode(c.reduced);
    for (int i = 0; i < 20; ++i) Frame();  // past the next timed refresh
    FreshFrame();
    // In reduced mode no slot is set aside for the own aircraft, so the only AI target moves from
    // slot 1 to slot 0.
    const int slot = c.reduced ? 0 : 1;
    const gdip::PointF p = view->TargetPosition(slot);
    const auto lines = LinesFrom(p);
    ASSERT_EQ(lines.size(), 1u);
    // Sine goes with X and cosine with Y because the turn is measured clockwise from straight up.
    // Heading 90 at 250 kt gives a length of 250 * 0.2 = 50, so the line ends 50 to the right at
    // the same height.
    EXPECT_NEAR(lines[0].args[2], p.X + c.length * std::sin(c.turnDegrees * kDegrees), 1e-3);
    EXPECT_NEAR(lines[0].args[3], p.Y - c.length * std::cos(c.turnDegrees * kDegrees), 1e-3);
    // Each case starts a new scope, so the old one is taken down first. The test framework calls
    // TearDown once more after the last case, so it has to stand being called twice.
    TearDown();
  }
}

TEST_F(Targets, DataBlockLinesAndTexts) {
  sim::Scenario scenario = EmptyArea();
  // The heading of 359.6 is chosen to round up: the block shows 360 and does not wrap to 0.
  scenario.ai = {Ai("AFR123", At(5, 0), 12500, 359.6, 250)};
  Start(scenario);
  FreshFrame();
  const std::vector<Call> lines = DataBlockLines();
  ASSERT_EQ(lines.size(), 4u);
  const char* texts[] = {"AFR123", "12500FT", "360\xB0", "250KTS"};
  const gdip::PointF p = view->TargetPosition(1);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Narrow(lines[k].text), texts[k]);
    EXPECT_NEAR(lines[k].args[1], p.X, 1e-4) << "centred on the symbol";
    EXPECT_NEAR(lines[k].args[2], p.Y + 7.2 * (k + 1), 1e-4) << "LabelPosition 1: below, 7.2 per line";
    EXPECT_EQ(lines[k].args[0], -1.0);
  }
  const auto aligned = fake::CallsNamed("GdipSetStringFormatAlign");
  ASSERT_EQ(aligned.size(), 1u);
  EXPECT_EQ(aligned[0].args[0], 1.0);
  // The alignment has to be set on the very format object the text is drawn with; a value of 1 is
  // centre alignment. Without it the X of the symbol would be the left edge of the text.
  EXPECT_EQ(aligned[0].handles[0], lines[0].handles[2]);
  EXPECT_EQ(lines[2].text, u"360\u00B0") << "the degree sign is one 16-bit unit";
}

TEST_F(Targets, LabelPositionPlacesTheBlock) {
  sim::Scenario scenario = EmptyArea();
  // Six targets fill slots 1 to 6, and T0 is in slot 1, so the digit in a callsign is one less
  // than its slot. They stand 2 NM apart on a north-south line.
  for (int i = 0; i < 6; ++i) scenario.ai.push_back(Ai(("T" + std::to_string(i)).c_str(), At(2 * i - 5, 3)));
  Start(scenario);
  const float h = 7.2f;
  // Offsets are those of the callsign, the first line of the block. Position 1 puts it one line
  // height, 7.2, below the symbol; position 2 puts it 25.2 left and 14.4 up. Position 4 chooses by
  // slot: slot 5 gets the place of position 1 and slot 6 that of position 2. Values outside the
  // range, such as 7 and -1, leave the block on the symbol's centre.
  const struct {
    int32_t position;
    int slot;
    float dx, dy;
  } cases[] = {
      {0, 1, 0, -5.5f * h},
      {1, 1, 0, h},
      {2, 1, -3.5f * h, -2 * h},
      {3, 1, 3.5f * h, -2 * h},
      {4, 5, 0, h},
      {4, 6, -3.5f * h, -2 * h},
      {7, 1, 0, 0},
      {-1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    // The placement comes through the element's reader.
    LabelPositionReader reader(c.position);
    // The frame is drawn directly because it needs its own reader, so the calls recorded for the
    // previous case must be cleared by hand.
    fake::Reset();
    view->DrawFrame(kDc, 626, 552, &reader);
    const gdip::PointF p = view->TargetPosition(c.slot);
    const std::u16string callsign = u"T" + std::u16string(1, static_cast<char16_t>('0' + c.slot - 1));
    bool found = false;
    for (const Call& call : fake::CallsNamed("GdipDrawString")) {
      if (call.text != callsign) continue;
      found = true;
      EXPECT_NEAR(call.args[1], p.X + c.dx, 1e-3) << c.position << " slot " << c.slot;
      EXPECT_NEAR(call.args[2], p.Y + c.dy, 1e-3) << c.position << " slot " << c.slot;
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(Targets, ReducedModeBlocksHaveThreeLines) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("AI1", At(5, 0))};
  scenario.players = {Player("PLAYER1", At(0, 5))};
  Start(scenario);
  traffic->Interface().SetReducedMode(true);
  for (int i = 0; i < 20; ++i) Frame();
  FreshFrame();
  EXPECT_EQ(DataBlockLines().size(), 6u) << "two targets, no ground-speed line";
}

// Slot 0 is the user's own aircraft only when the host lists AI traffic; a
// player there is shown and can be picked.
TEST_F(Targets, APlayerInSlotZeroIsShown) {
  sim::Scenario scenario = EmptyArea();
  scenario.players = {Player("PLAYER1", At(0, 5))};
  // Without the interface there is no AI traffic and no own aircraft, so the player becomes the
  // first target in slot 0. Both drawing and picking must accept it there.
  Start(scenario, 13, /*withInterface=*/false);
  FreshFrame();
  EXPECT_EQ(fake::CountOf("GdipDrawEllipse"), 5u) << "four rings and the player";
  EXPECT_EQ(view->FindTargetAt(view->TargetPosition(0)), 0);
}

// Nothing has been picked, so a filled triangle or a first pick in slot 1 would mean that the
// unset pick had taken hold of a target.
TEST_F(Targets, AnEmptyPickMatchesNothing) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai = {Ai("", At(5, 0))};
  Start(scenario);
  FreshFrame();
  EXPECT_EQ(fake::CountOf("GdipFillPolygon"), 0u);
  EXPECT_EQ(fake::CountOf("GdipDrawPolygon"), 1u);
  EXPECT_EQ(view->Picks().first.slot, 0) << "not moved to the target in slot 1";
}

}  // namespace

namespace {

// Targets are placed by bearings wrapped into a turn: the inline wrap must
// give fmod's result to the last bit, at the ends of its range and beyond.
TEST(BearingWrap, IsFmodToTheLastBit) {
  const double turn = 6.283185307179586;
  // The values sit on both sides of one and two turns, where a shortcut by comparison or a single
  // subtraction could go wrong. Others test that negatives keep their sign, as -4.0 does, and that
  // huge or infinite input is handled: fmod of an infinity is NaN.
  const double values[] = {0.0,
                           -0.0,
                           1e-300,
                           3.0,
                           std::nextafter(turn, 0.0),
                           turn,
                           std::nextafter(turn, 10.0),
                           turn + 3.141592653589793,
                           std::nextafter(2.0 * turn, 0.0),
                           2.0 * turn,
                           7.0 * turn + 0.5,
                           -1e-9,
                           -4.0,
                           1e300,
                           INFINITY,
                           -INFINITY,
                           NAN};
  for (const double divisor : {turn, 360.0}) {
    for (const double v : values) {
      // For the 360 divisor the same values are turned from radians into degrees, so they fall
      // near the same places in the range.
      const double x = divisor == 360.0 ? v * 57.29577951308232 : v;
      const double expected = std::fmod(x, divisor);
      const double wrapped = pelmora::WrappedFmod(x, divisor);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(wrapped)) << x;
      } else {
        // Comparing bytes tells -0.0 from 0.0, which == would treat as equal. NaN is tested
        // separately above because its bits may differ.
        EXPECT_EQ(std::memcmp(&expected, &wrapped, sizeof expected), 0) << x << " mod " << divisor;
      }
    }
  }
}

}  // namespace
