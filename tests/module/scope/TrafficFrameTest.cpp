// Traffic in whole frames through the module's test flavour: the radius the
// scope asks for, and the demo scenario through the simulator's own
// declaration of the traffic interface.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GdiplusFake.h"
#include "Geo.h"
#include "ScopeHarness.h"
#include "ScriptedProvider.h"
#include "TrafficStandIns.h"

namespace {

// Whole frames through the module's test flavour.
class TrafficFrameTest : public ::testing::Test {
 protected:
  // The demo scenario's traffic, both sources on, at zoom step 13.
  void StartDemo() {
    world = std::make_unique<sim::TrafficStandIns>(harness.host, scenario);
    std::string error;
    ASSERT_TRUE(world->Attach(error)) << error;
    harness.chain = harness.NewChain();
    harness.SetZoom(13);
    harness.host.SetVariable("SourceFSAI", 1.0);
    harness.host.SetVariable("SourceWEXNET", 1.0);
  }
  void DemoFrame() {
    harness.host.AdvanceClock(1.0 / 18);
    world->Sync();
    harness.Frame();
  }

  ScopeHarness harness{false};
  sim::Scenario scenario = sim::DefaultScenario();
  std::unique_ptr<sim::TrafficStandIns> world;
};

// The radius the host gets is the zoom step's range x 1.4 (single
// precision) x 1852 metres.
TEST_F(TrafficFrameTest, QueryRadiusFollowsZoomStep) {
  ScriptedProvider provider;
  harness.host.OfferInterface("ITrafficInfo", &provider);
  harness.chain = harness.NewChain();
  struct Row {
    double step;
    double metres;
  };
  const Row rows[] = {
      {6, 2592.799955844879},   // 1 NM x 1.4f = 1.39999997615814
      {7, 3889.1998233795166},  // 1.5 NM: 2.0999999046325684
      {9, 9074.800176620483},   // 3.5 NM: 4.900000095367432
      {13, 51856.0},            // 20 NM: 28
      {20, 1296400.0},          // 500 NM: 700
  };
  for (const Row& row : rows) {
    harness.SetZoom(row.step);
    harness.Frame();
    EXPECT_DOUBLE_EQ(provider.traffic.lastRadiusMetres, row.metres) << "step " << row.step;
  }
}

// Where an aircraft lies on the scope at zoom step 13 (27.6 design units per
// NM), near enough on a flat earth for telling the middle of the element
// from what lies well beyond it.
gdip::PointF OnScope(const sim::GeoPoint& own, const sim::GeoPoint& at) {
  const double eastNm = (at.longitude - own.longitude) * 60.0 * std::cos(sim::Radians(own.latitude));
  const double northNm = (at.latitude - own.latitude) * 60.0;
  return {static_cast<float>(eastNm * 27.6), static_cast<float>(-northNm * 27.6)};
}

// The module against the simulator's own declaration of the traffic
// interface: one frame of the demo scenario calls each slot as often as the
// protocol says and no placeholder at all, and the call signs of targets
// on the element reach the data blocks (all but the own aircraft in slot 0);
// those far beyond the element's edges are culled.
TEST_F(TrafficFrameTest, DemoScenarioThroughTheSimulatorsInterface) {
  StartDemo();
  DemoFrame();

  int aircraft = 1;                   // the own aircraft
  std::vector<std::string> airborne;  // the scope leaves out what is on the ground
  std::vector<std::string> beyond;    // airborne, but far off the element
  // Call signs hang below the symbols; text reaches well beyond them.
  auto inside = [&](const sim::GeoPoint& at) {
    const gdip::PointF p = OnScope(scenario.own.position, at);
    return std::fabs(p.X) < 560.0f && p.Y > -540.0f && p.Y < 500.0f;
  };
  auto farOff = [&](const sim::GeoPoint& at) {
    const gdip::PointF p = OnScope(scenario.own.position, at);
    return std::fabs(p.X) > 760.0f || p.Y < -640.0f || p.Y > 600.0f;
  };
  for (const sim::ScenarioAircraft& ai : scenario.ai) {
    if (sim::DistanceNm(scenario.own.position, ai.position) > 28.0) continue;
    ++aircraft;
    if (sim::TrafficModel::AltAboveGroundFeet(ai) <= 100) continue;
    if (inside(ai.position)) airborne.push_back(ai.atcId);
    if (farOff(ai.position)) beyond.push_back(ai.atcId);
  }
  ASSERT_GT(airborne.size(), 25u);
  ASSERT_FALSE(beyond.empty()) << "the demo has traffic beyond the element";
  const sim::TrafficInfo& info = world->Interface();
  EXPECT_EQ(info.Calls(8), 8);
  EXPECT_EQ(info.Calls(9), 3);
  EXPECT_EQ(info.Calls(10), 1);
  EXPECT_EQ(info.Calls(12), 5 * aircraft);
  EXPECT_EQ(info.Calls(13), aircraft);
  EXPECT_GE(info.Calls(15), aircraft);
  EXPECT_EQ(info.Calls(16), 0);
  for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 11, 14}) EXPECT_EQ(info.Calls(slot), 0) << "placeholder " << slot;
  EXPECT_EQ(world->Gauge().MainDataCalls(), 1);

  std::u16string drawn;
  for (const fake::Call& call : fake::CallsNamed("GdipDrawString")) drawn += call.text + u"|";
  auto shown = [&drawn](const std::string& text) {
    return drawn.find(std::u16string(text.begin(), text.end())) != std::u16string::npos;
  };
  EXPECT_FALSE(shown(scenario.own.atcId)) << "slot 0 is the own aircraft in ordinary mode";
  for (const std::string& atcId : airborne) EXPECT_TRUE(shown(atcId)) << atcId;
  for (const std::string& atcId : beyond) EXPECT_FALSE(shown(atcId)) << atcId << " is culled";
  for (const sim::ScenarioPlayer& player : scenario.players) {
    if (inside(player.position)) {
      EXPECT_TRUE(shown(player.name.substr(0, 49))) << player.name;
    }
  }
}

// A frame asks the host for each of its facts once, however many targets it
// draws and whichever tool is out: the zoom step, the options, the source
// switches and the tool's variables (mouse included), and the clock, the
// own position and the magnetic variation.
TEST_F(TrafficFrameTest, AFrameReadsEachHostFactOnce) {
  StartDemo();
  constexpr int kOptionVariables = 16;
  for (int tool : {0, 1, 4}) {
    harness.host.SetVariable("User_Action", tool);
    DemoFrame();  // the first looks the ids up
    const int reads = harness.host.ServiceCalls(sim::kReadSimVariable);
    const int variables = harness.host.ServiceCalls(sim::kGetNamedVariable);
    DemoFrame();
    EXPECT_EQ(harness.host.ServiceCalls(sim::kReadSimVariable) - reads, 4) << "tool " << tool;
    EXPECT_EQ(harness.host.ServiceCalls(sim::kGetNamedVariable) - variables, 1 + kOptionVariables + 2 + 4)
        << "tool " << tool;
  }
}

}  // namespace
