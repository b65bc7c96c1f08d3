// Traffic acquisition: the list driven directly against the simulator's
// traffic interface and stand-in multiplayer gauge (or a scripted host where
// the simulator would never misbehave), plus whole frames through the
// module's test flavour.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "GdiplusFake.h"
#include "HostedModule.h"
#include "PanelHost.h"
#include "ScopeHarness.h"
#include "TrafficStandIns.h"
#include "host/Exports.h"
#include "scope/ModuleState.h"
#include "traffic/TrafficList.h"

namespace {

using pelmora::OwnPosition;
using pelmora::TrafficList;
using pelmora::TrafficSource;
using pelmora::TrafficTarget;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;

// A terminal area with nothing in it yet; tests add what they need.
sim::Scenario EmptyArea() {
  sim::Scenario scenario;
  scenario.magneticVariation = 1.5;
  scenario.own = {"N172PL", "Own single", {46.5, 2.5}, 3000, 500, 90, 0};
  return scenario;
}

sim::ScenarioAircraft AiAt(const sim::Scenario& scenario, double bearing, double rangeNm, const char* atcId) {
  return {atcId, std::string("Airliner ") + atcId, sim::Destination(scenario.own.position, bearing, rangeNm),
          10000, 500, 180, 250};
}

sim::ScenarioPlayer PlayerAt(const sim::Scenario& scenario, double bearing, double rangeNm, std::string name) {
  return {std::move(name), sim::Destination(scenario.own.position, bearing, rangeNm), 5000, 90, 200};
}

std::string NarrowOf(const gdip::Char* wide) {
  std::string text;
  for (; *wide != 0; ++wide) text += static_cast<char>(*wide);
  return text;
}

// The list linked in directly, with the simulator's panel host behind the
// service table.
class TrafficListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pelmora::ResetModuleState();
    ImportTable.panels.services = static_cast<const pelmora::host::PanelServiceTable*>(host.ServiceTable());
  }
  void TearDown() override {
    list.reset();
    world.reset();
    ImportTable.panels.services = nullptr;
  }

  // Offers the scenario's traffic interface, loads the gauge, then makes
  // the list (which binds the interface when it is made).
  void Start(sim::Scenario scenario, bool reduced = false) {
    world = std::make_unique<sim::TrafficStandIns>(host, std::move(scenario));
    world->Interface().SetReducedMode(reduced);
    std::string error;
    ASSERT_TRUE(world->Attach(error)) << error;
    list = std::make_unique<TrafficList>();
  }

  void Frame(float radiusNm, double clock) {
    host.SetSimVariable(604, clock);
    list->SetRange(radiusNm);
    list->Refresh();
  }

  const TrafficTarget& Slot(uint32_t index) { return *list->GetTarget(index); }

  sim::PanelHost host;
  std::unique_ptr<sim::TrafficStandIns> world;
  std::unique_ptr<TrafficList> list;
};

// Each row is one frame: the AI query runs at most once per second of host
// clock (strictly after lastAiRefreshTime + 1), and at once on a change of
// range, also within that second. NaN never passes the clock test and is
// always a change of range.
TEST_F(TrafficListTest, AiRefreshFollowsClockAndRange) {
  Start(EmptyArea());
  struct Row {
    double clock;
    float radius;
    int queries;  // aircraft queries made in this frame
    const char* why;
  };
  const Row rows[] = {
      {0.05, 28.0f, 1, "first frame: the range was unset"},
      {0.10, 28.0f, 0, "same zoom on the next frame"},
      {1.00, 28.0f, 0, "0 + 1.0 is not less than 1.0"},
      {1.01, 28.0f, 1, "a second has passed"},
      {1.50, 28.0f, 0, "within the second"},
      {2.01, 28.0f, 0, "1.01 + 1.0 is not less than 2.01"},
      {2.02, 28.0f, 1, "timed"},
      {2.03, 49.0f, 1, "range change within the second"},
      {2.04, 49.0f, 0, "same range again"},
      {0.50, 49.0f, 0, "clock ran backwards"},
      {0.50, 28.0f, 1, "backwards clock, but the range changed"},
      {0.50, 28.0f, 0, "clock standing still"},
      {3.02, 28.0f, 0, "not yet past the last timed refresh + 1.0"},
      {3.03, 28.0f, 1, "past it"},
      {kNaN, 28.0f, 0, "a clock that is not a number never passes"},
      {10.0, 7.0f, 2, "a range change and a timed refresh in one frame"},
      {10.1, std::nanf(""), 1, "NaN radius is a change"},
      {10.2, std::nanf(""), 1, "and stays one"},
  };
  for (const Row& row : rows) {
    const int before = world->Interface().Calls(10);
    Frame(row.radius, row.clock);
    EXPECT_EQ(world->Interface().Calls(10) - before, row.queries) << row.why << " (clock " << row.clock << ")";
  }
}

// The clock test uses one module-wide time: a second list on the same clock
// waits for the first one's refresh to age.
TEST_F(TrafficListTest, LastAiRefreshTimeIsSharedByAllLists) {
  Start(EmptyArea());
  TrafficList other;
  Frame(28.0f, 0.5);
  other.SetRange(28.0f);
  other.Refresh();
  host.SetSimVariable(604, 1.6);
  const int before = world->Interface().Calls(10);
  list->Refresh();   // timed: lastAiRefreshTime becomes 1.6
  other.Refresh();   // same clock: not again
  EXPECT_EQ(world->Interface().Calls(10) - before, 1);
  EXPECT_DOUBLE_EQ(pelmora::Module().lastAiRefreshTime, 1.6);
}

// Only aircraft within the radius come back: the module asks for range x
// 1852 metres.
TEST_F(TrafficListTest, QueriesTheRadiusInMetres) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai.push_back(AiAt(scenario, 10, 27.9, "INSIDE"));
  scenario.ai.push_back(AiAt(scenario, 20, 28.1, "OUTSIDE"));
  Start(scenario, true);
  Frame(28.0f, 0.0);
  ASSERT_EQ(list->GetCount(), 1u);
  EXPECT_STREQ(Slot(0).Callsign(), "Airliner INSIDE");  // reduced mode shows names
}

// What each mode fills in. Ordinary mode: the own aircraft comes first (slot
// 0), height above ground, magnetic heading, the host's ground speed and
// ATC id. Reduced mode: "PLANE ALTITUDE", true heading, a fixed 200 kt and
// the name cut to 15 characters; the mode is asked once per aircraft.
TEST_F(TrafficListTest, ValuesInOrdinaryAndReducedMode) {
  struct Row {
    bool reduced;
    uint32_t slot;
    int32_t altitudeFeet;
    double heading;
    double groundSpeed;
    const char* callsign;
    int valueCalls, textCalls, modeCalls, nameCalls;
  };
  const Row rows[] = {
      {false, 1, 11500, 88.5, 250.0, "PLM507", 10, 2, 2, 0},
      {true, 0, 12000, 90.0, 200.0, "Twinjet T2 Pelm", 4, 0, 1, 1},
  };
  for (const Row& row : rows) {
    SetUp();
    sim::Scenario scenario = EmptyArea();
    sim::ScenarioAircraft ai = AiAt(scenario, 300, 10, "PLM507");
    ai.name = "Twinjet T2 Pelmora Air";
    ai.altitudeFeet = 12000.7;  // 11500.7 above the ground at 500 ft
    ai.headingTrue = 90;        // 88.5 magnetic with 1.5 degrees east variation
    scenario.ai.push_back(ai);
    Start(scenario, row.reduced);
    Frame(28.0f, 0.0);
    const char* mode = row.reduced ? "reduced" : "ordinary";

    ASSERT_EQ(list->GetCount(), row.slot + 1) << mode;
    if (!row.reduced) {
      EXPECT_STREQ(Slot(0).Callsign(), "N172PL") << "own aircraft first";
    }
    const TrafficTarget& target = Slot(row.slot);
    EXPECT_DOUBLE_EQ(target.Latitude(), ai.position.latitude) << mode;
    EXPECT_DOUBLE_EQ(target.Longitude(), ai.position.longitude) << mode;
    EXPECT_EQ(target.AltitudeFeet(), row.altitudeFeet) << mode;
    EXPECT_DOUBLE_EQ(target.Heading(), row.heading) << mode;
    EXPECT_DOUBLE_EQ(target.GroundSpeed(), row.groundSpeed) << mode;
    EXPECT_STREQ(target.Callsign(), row.callsign) << mode;
    EXPECT_EQ(NarrowOf(target.CallsignWide()), row.callsign) << mode;
    EXPECT_EQ(target.Source(), TrafficSource::FsAi) << mode;

    const sim::TrafficInfo& host = world->Interface();
    EXPECT_EQ(host.Calls(12), row.valueCalls) << mode;
    EXPECT_EQ(host.Calls(13), row.textCalls) << mode;
    EXPECT_EQ(host.Calls(15), row.modeCalls) << mode;
    EXPECT_EQ(host.Calls(16), row.nameCalls) << mode;
    TearDown();
  }
}

TEST_F(TrafficListTest, AtcIdsAreCutToFifteenCharacters) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai.push_back(AiAt(scenario, 0, 5, "ABCDEFGHIJKLMNOPQRS"));
  Start(scenario);
  Frame(28.0f, 0.0);
  ASSERT_EQ(list->GetCount(), 2u);
  EXPECT_STREQ(Slot(1).Callsign(), "ABCDEFGHIJKLMNO");
}

// IsReducedMode asks the host on every call.
TEST_F(TrafficListTest, ReducedModeIsAskedAfresh) {
  Start(EmptyArea());
  EXPECT_EQ(list->IsReducedMode(), 0u);
  world->Interface().SetReducedMode(true);
  EXPECT_NE(list->IsReducedMode(), 0u);
  world->Interface().SetReducedMode(false);
  EXPECT_EQ(list->IsReducedMode(), 0u);
  EXPECT_EQ(world->Interface().Calls(15), 3);
}

// Without a traffic interface only the players show, from slot 0.
TEST_F(TrafficListTest, WithoutTrafficInterfacePlayersStartAtSlotZero) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai.push_back(AiAt(scenario, 0, 5, "UNSEEN"));
  scenario.players.push_back(PlayerAt(scenario, 90, 5, "Kestrel21"));
  world = std::make_unique<sim::TrafficStandIns>(host, scenario);
  std::string error;
  ASSERT_TRUE(world->Gauge().Load(error)) << error;  // the gauge, but no interface offered
  world->Gauge().Publish(scenario.players);
  list = std::make_unique<TrafficList>();
  Frame(28.0f, 5.0);
  ASSERT_EQ(list->GetCount(), 1u);
  EXPECT_STREQ(Slot(0).Callsign(), "Kestrel21");
  EXPECT_EQ(list->IsReducedMode(), 0u);
  EXPECT_EQ(world->Interface().Calls(10), 0);
}

// 300 AI aircraft (the most ever asked for, though 320 are in range) and 256
// active records fill every slot; the players follow the AI directly.
TEST_F(TrafficListTest, ThreeHundredAiAndAFullTableFillAllSlots) {
  sim::Scenario scenario = EmptyArea();
  for (int i = 0; i < 320; ++i) scenario.ai.push_back(AiAt(scenario, i % 360, 1 + i % 20, "AI"));
  for (int i = 0; i < 256; ++i) scenario.players.push_back(PlayerAt(scenario, i % 360, 3, "P" + std::to_string(i)));
  Start(scenario, true);
  Frame(28.0f, 0.0);
  ASSERT_EQ(list->GetCount(), 556u);
  EXPECT_EQ(Slot(299).Source(), TrafficSource::FsAi);
  EXPECT_EQ(Slot(300).Source(), TrafficSource::Wexnet);
  EXPECT_STREQ(Slot(300).Callsign(), "P0");
  EXPECT_STREQ(Slot(555).Callsign(), "P255");
  EXPECT_EQ(list->GetTarget(556), nullptr);
}

// Unused records are skipped without leaving a slot empty.
TEST_F(TrafficListTest, InactiveRecordsLeaveNoGap) {
  sim::Scenario scenario = EmptyArea();
  scenario.ai.push_back(AiAt(scenario, 0, 5, "AI1"));
  for (const char* name : {"R0", "R1", "R2", "R3", "R4"}) scenario.players.push_back(PlayerAt(scenario, 45, 5, name));
  Start(scenario);
  world->Gauge().Records()[1].active = 0;
  world->Gauge().Records()[3].active = 0;
  Frame(28.0f, 0.0);
  ASSERT_EQ(list->GetCount(), 5u);  // own, AI1, then three players
  EXPECT_STREQ(Slot(2).Callsign(), "R0");
  EXPECT_STREQ(Slot(3).Callsign(), "R2");
  EXPECT_STREQ(Slot(4).Callsign(), "R4");
}

// One record's fields through the conversions: raw position units,
// altitude (whole metres x 3.2808, truncated), ground speed from the two
// velocity components in km/h; odd values clamp instead of overflowing.
TEST_F(TrafficListTest, PlayerRecordValues) {
  Start(EmptyArea());
  struct Row {
    double altitudeMetres;
    float first, second;
    int32_t feet;
    double knots;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {1000.9, 100.0f, 0.0f, 3280, 53.99568034557235},   // 1000 x 3.2808 = 3280.8
      {0.0, 0.0f, 100.0f, 0, 53.99568034557235},         // either component
      {-1000.9, 3.0f, 4.0f, -3280, 2.6997840172786175},  // truncated toward zero
      {kNaN, 0.0f, 0.0f, 0, 0.0},
      {1e300, 0.0f, 0.0f, INT32_MAX, 0.0},
      {-1e300, 0.0f, 0.0f, INT32_MIN, 0.0},
      {1e9, 0.0f, 0.0f, INT32_MAX, 0.0},  // fits 32 bits in metres, not in feet
      {0.0, static_cast<float>(inf), 0.0f, 0, inf},
  };
  for (const Row& row : rows) {
    sim::WexnetRecord& record = world->Gauge().Records()[0];
    record.active = 1;
    std::strcpy(record.name, "Kestrel21");
    record.latitudeRaw = 40007000.0 / 8;   // 45 degrees
    record.longitudeRaw = -70368744177664.0;  // -2^46: -90 degrees
    record.altitudeMetres = row.altitudeMetres;
    record.velocityEastKmh = row.first;
    record.velocityNorthKmh = row.second;
    record.headingDegrees = 271.5f;
    Frame(28.0f, 0.0);
    ASSERT_EQ(list->GetCount(), 2u) << row.altitudeMetres;
    const TrafficTarget& player = Slot(1);
    EXPECT_EQ(player.Source(), TrafficSource::Wexnet);
    EXPECT_NEAR(player.Latitude(), 45.0, 1e-12);
    EXPECT_DOUBLE_EQ(player.Longitude(), -90.0);
    EXPECT_EQ(player.AltitudeFeet(), row.feet) << row.altitudeMetres;
    EXPECT_DOUBLE_EQ(player.GroundSpeed(), row.knots) << row.first << ", " << row.second;
    EXPECT_DOUBLE_EQ(player.Heading(), 271.5);
  }
}

// A name field of 128 bytes with no NUL gives the first 49; longer
// terminated names are cut the same way.
TEST_F(TrafficListTest, PlayerNamesAreCutAtFortyNineBytes) {
  sim::Scenario scenario = EmptyArea();
  scenario.players.push_back(PlayerAt(scenario, 0, 5, std::string(128, 'A')));
  scenario.players.push_back(PlayerAt(scenario, 0, 5, std::string(60, 'B')));
  scenario.players.push_back(PlayerAt(scenario, 0, 5, std::string(49, 'C')));
  Start(scenario);
  ASSERT_EQ(std::memchr(world->Gauge().Records()[0].name, '\0', sim::kWexnetNameSize), nullptr);
  Frame(28.0f, 0.0);
  ASSERT_EQ(list->GetCount(), 4u);
  EXPECT_EQ(std::string(Slot(1).Callsign()), std::string(49, 'A'));
  EXPECT_EQ(std::string(Slot(2).Callsign()), std::string(49, 'B'));
  EXPECT_EQ(std::string(Slot(3).Callsign()), std::string(49, 'C'));
  EXPECT_EQ(NarrowOf(Slot(1).CallsignWide()), std::string(49, 'A'));
}

// The gauge is looked up on every refresh: absent, present without the
// export, present but failing, and coming and going between frames.
TEST_F(TrafficListTest, MultiplayerGaugePresence) {
  sim::Scenario scenario = EmptyArea();
  scenario.players.push_back(PlayerAt(scenario, 0, 5, "Kestrel21"));
  scenario.players.push_back(PlayerAt(scenario, 90, 5, "BlueFalcon"));
  Start(scenario, true);
  sim::WexnetGauge& gauge = world->Gauge();

  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 2u) << "loaded";
  EXPECT_EQ(gauge.MainDataCalls(), 1);

  gauge.SetResult(0);
  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 0u) << "export returns 0";
  gauge.SetResult(2);
  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 0u) << "only 1 means success";
  gauge.SetResult(1);
  gauge.SetWritesAddress(false);
  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 0u) << "success without a table: nothing, not last frame's table";
  gauge.SetWritesAddress(true);

  gauge.Unload();
  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 0u) << "vanished between frames";

  std::string error;
  auto withoutExport = sim::Library::Open(PELMORA_WEXNET_WITHOUT_EXPORT, error);
  ASSERT_TRUE(withoutExport) << error;
  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 0u) << "a WexnetPlayer.gau without get_main_data_pointer";
  withoutExport.reset();

  ASSERT_TRUE(gauge.Load(error)) << error;
  gauge.Publish(world->Model().Players());
  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 2u) << "appeared again";
  EXPECT_STREQ(Slot(1).Callsign(), "BlueFalcon");
}

// The list is one fixed block: refreshing it, AI query and gauge lookup
// included, allocates nothing.
TEST_F(TrafficListTest, RefreshAllocatesNothing) {
  sim::Scenario scenario = sim::DefaultScenario();
  Start(scenario);
  Frame(28.0f, 0.0);
  allocations::Start();
  for (int frame = 1; frame <= 40; ++frame) Frame(frame % 2 ? 49.0f : 28.0f, frame * 0.5);
  EXPECT_EQ(allocations::Stop(), 0);
  uint32_t within = 0;
  for (const sim::ScenarioAircraft& ai : scenario.ai) within += sim::DistanceNm(scenario.own.position, ai.position) <= 28.0;
  EXPECT_EQ(list->GetCount(), scenario.players.size() + 1 + within);  // the own aircraft is listed too
}

// A host that breaks its promises must not push anything out of the slots.
class ScriptedTraffic final : public pelmora::host::TrafficInfo {
 public:
  void Slot0() override {}
  void Slot1() override {}
  void Slot2() override {}
  void Slot3() override {}
  void Slot4() override {}
  void Slot5() override {}
  void Slot6() override {}
  void Slot7() override {}
  uint32_t GetVariableId(const char*) override { return 1; }
  uint32_t GetUnitId(const char*) override { return 1; }
  uint32_t QueryAircraft(double radiusMetres, uint32_t maxCount, uint32_t* ids) override {
    lastRadius = radiusMetres;
    lastMaxCount = maxCount;
    for (uint32_t i = 0; i < idsWritten; ++i) ids[i] = 100 + i;
    return countReturned;
  }
  void Slot11() override {}
  void GetAircraftValue(uint32_t objectId, uint32_t, uint32_t, double* out, uint32_t) override {
    if (objectId > highestIdRead) highestIdRead = objectId;
    *out = value;
  }
  void GetAircraftText(uint32_t objectId, uint32_t, char* buffer, uint32_t size, uint32_t) override {
    if (fillTextWithoutNul) {
      std::memset(buffer, 'X', size);
      return;
    }
    std::snprintf(buffer, size, "ID%u", objectId);
  }
  void Slot14() override {}
  uint32_t IsReducedMode() override { return reduced ? 1 : 0; }
  const char* GetAircraftName(uint32_t) override { return name; }

  bool fillTextWithoutNul = false;
  bool reduced = false;
  const char* name = "name";

  uint32_t idsWritten = 0;
  uint32_t countReturned = 0;
  double value = 0.0;
  double lastRadius = kNaN;
  uint32_t lastMaxCount = 0;
  uint32_t highestIdRead = 0;
};

class ScriptedProvider final : public sim::InterfaceProviderSlots {
 public:
  void* QueryInterface(const char* name) override {
    return std::strcmp(name, "ITrafficInfo") == 0 ? &traffic : nullptr;
  }
  ScriptedTraffic traffic;
};

TEST_F(TrafficListTest, HostCountsBeyondThreeHundredAreCut) {
  struct Row {
    uint32_t written, returned;
    uint32_t aiSlots;
    const char* why;
  };
  const Row rows[] = {
      {556, 556, 300, "the host fills the whole id array and says so"},
      {300, 0xFFFFFFFFu, 300, "a count far beyond what it wrote"},
      {400, 3, 3, "writes more ids than it says: the count rules"},
      {0, 0, 0, "none"},
  };
  for (const Row& row : rows) {
    SetUp();
    sim::Scenario scenario = EmptyArea();
    for (int i = 0; i < 256; ++i) scenario.players.push_back(PlayerAt(scenario, 0, 5, "P" + std::to_string(i)));
    ScriptedProvider provider;
    provider.traffic.idsWritten = row.written;
    provider.traffic.countReturned = row.returned;
    world = std::make_unique<sim::TrafficStandIns>(host, scenario);
    std::string error;
    ASSERT_TRUE(world->Attach(error)) << error;
    host.OfferInterface("ITrafficInfo", &provider);
    list = std::make_unique<TrafficList>();
    Frame(28.0f, 0.0);

    EXPECT_EQ(provider.traffic.lastMaxCount, 300u);
    EXPECT_EQ(list->GetCount(), row.aiSlots + 256) << row.why;
    EXPECT_EQ(provider.traffic.highestIdRead, row.aiSlots == 0 ? 0 : 100 + row.aiSlots - 1) << row.why;
    EXPECT_STREQ(Slot(row.aiSlots).Callsign(), "P0") << row.why;
    EXPECT_STREQ(Slot(row.aiSlots + 255).Callsign(), "P255") << row.why;
    TearDown();
  }
}

// Values that are not numbers are stored as they come; the altitude becomes
// 0 rather than an undefined conversion, and range and bearing are NaN.
TEST_F(TrafficListTest, HostValuesThatAreNotNumbers) {
  ScriptedProvider provider;
  provider.traffic.idsWritten = provider.traffic.countReturned = 3;
  provider.traffic.value = kNaN;
  host.OfferInterface("ITrafficInfo", &provider);
  list = std::make_unique<TrafficList>();
  Frame(28.0f, 0.0);
  ASSERT_EQ(list->GetCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::isnan(Slot(i).Latitude()));
    EXPECT_EQ(Slot(i).AltitudeFeet(), 0);
    EXPECT_TRUE(std::isnan(Slot(i).GroundSpeed()));
    const pelmora::RangeBearing rb = pelmora::ComputeRangeBearing(OwnPosition{46.5, 2.5}, Slot(i));
    EXPECT_TRUE(std::isnan(rb.rangeNm));
    EXPECT_TRUE(std::isnan(rb.bearingRadians));
  }
  EXPECT_STREQ(Slot(2).Callsign(), "ID102");
}

// Text the host hands over is cut to the 16-byte buffer, and a missing name
// is an empty call sign.
TEST_F(TrafficListTest, HostTextWithoutTerminatorOrName) {
  ScriptedProvider provider;
  provider.traffic.idsWritten = provider.traffic.countReturned = 2;
  provider.traffic.fillTextWithoutNul = true;
  host.OfferInterface("ITrafficInfo", &provider);
  list = std::make_unique<TrafficList>();
  Frame(28.0f, 0.0);
  EXPECT_STREQ(Slot(1).Callsign(), "XXXXXXXXXXXXXXX");

  provider.traffic.reduced = true;
  provider.traffic.name = nullptr;
  Frame(14.0f, 0.0);
  EXPECT_STREQ(Slot(1).Callsign(), "");
}

// The own aircraft's raw position: metres north of the equator and 2^48
// units per turn, as the simulator gives them.
TEST_F(TrafficListTest, OwnPositionFromRawUnits) {
  host.SetSimVariable(71, 40007000.0 / 8);       // 45 degrees north
  host.SetSimVariable(72, -70368744177664.0);    // -2^46: 90 degrees west
  const OwnPosition& own = pelmora::ReadOwnPosition();
  EXPECT_NEAR(own.latitude, 45.0, 1e-12);
  EXPECT_DOUBLE_EQ(own.longitude, -90.0);
  EXPECT_EQ(&own, &pelmora::Module().ownPosition);

  Start(EmptyArea());  // the simulator publishes its own aircraft the same way
  const OwnPosition& published = pelmora::ReadOwnPosition();
  EXPECT_NEAR(published.latitude, 46.5, 1e-9);
  EXPECT_NEAR(published.longitude, 2.5, 1e-9);
}

// Narrow text is kept up to 49 bytes; each byte becomes one 16-bit unit of
// the same value, bytes above 127 included (not sign-extended).
TEST(TrafficTarget, SetCallsignWidensByteByByte) {
  struct Row {
    std::string text;
    std::string narrow;
    std::u16string wide;
  };
  const Row rows[] = {
      {"", "", u""},
      {"PLM211", "PLM211", u"PLM211"},
      {"CAF\xE9 1", "CAF\xE9 1", std::u16string{u'C', u'A', u'F', 0x00E9, u' ', u'1'}},
      {"\xFF", "\xFF", std::u16string{0x00FF}},
      {std::string(49, 'x'), std::string(49, 'x'), std::u16string(49, u'x')},
      {std::string(50, 'y'), std::string(49, 'y'), std::u16string(49, u'y')},
  };
  for (const Row& row : rows) {
    TrafficTarget target;
    target.SetCallsign(std::string(60, 'z').c_str());  // longer text before: nothing of it may stay
    target.SetCallsign(row.text.c_str());
    EXPECT_EQ(std::string(target.Callsign()), row.narrow);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(target.CallsignWide())), row.wide) << row.text;
  }
}

// The sum of the law of cosines, computed as the module does.
double CosineSum(double latitudeDegrees) {
  const double phi = latitudeDegrees * 0.01745329238474369;
  return std::sin(phi) * std::sin(phi) + std::cos(phi) * std::cos(phi) * std::cos(0.0);
}

TEST(ComputeRangeBearing, GreatCircleCases) {
  struct Row {
    OwnPosition own;
    double latitude, longitude;
    float range, bearing;
    float rangeTolerance, bearingTolerance;
    const char* what;
  };
  const Row rows[] = {
      {{0, 0}, 1, 0, 60.0f, 0.0f, 1e-3f, 0.0f, "1 degree north: 60 NM, bearing 0"},
      {{10, 20}, 11, 20, 60.0f, 0.0f, 1e-3f, 0.0f, "the same away from the equator"},
      {{0, 0}, 0, 1, 60.0f, static_cast<float>(-kPi / 2), 1e-3f, 1e-6f, "due east on the equator: -pi/2"},
      {{0, 0}, 0, -1, 60.0f, static_cast<float>(kPi / 2), 1e-3f, 1e-6f, "due west: +pi/2"},
      {{0, 0}, -1, 0, 60.0f, static_cast<float>(kPi), 1e-3f, 1e-6f, "due south: pi"},
      // Ed Williams, "Aviation Formulary" (edwilliams.org/avform.htm), worked
      // example LAX (33deg57'N, 118deg24'W) to JFK (40deg38'N, 73deg47'W):
      // d = 0.623585 rad = 2144 NM, initial true course 1.150035 rad (66
      // degrees); our bearing is that course with its sign reversed.
      {{33 + 57 / 60.0, -(118 + 24 / 60.0)}, 40 + 38 / 60.0, -(73 + 47 / 60.0), 2143.73f, -1.150035f, 0.5f, 1e-5f,
       "LAX to JFK"},
  };
  for (const Row& row : rows) {
    TrafficTarget target;
    target.SetPosition(row.latitude, row.longitude);
    const pelmora::RangeBearing rb = pelmora::ComputeRangeBearing(row.own, target);
    EXPECT_NEAR(rb.rangeNm, row.range, row.rangeTolerance) << row.what;
    EXPECT_NEAR(rb.bearingRadians, row.bearing, row.bearingTolerance) << row.what;
  }
}

// At some of these latitudes the cosine sum rounds above 1 for a target at
// the own position, where acos gives NaN; the range must still be 0 (or,
// where the sum rounds below 1, the formula's own error near 0).
TEST(ComputeRangeBearing, TargetAtOwnPositionHasRangeZero) {
  const double latitudes[] = {0.08, 0.12, 0.42, 0.92, 46.5, 89.99};
  int roundedAboveOne = 0;
  for (double latitude : latitudes) {
    roundedAboveOne += CosineSum(latitude) > 1.0;
    TrafficTarget target;
    target.SetPosition(latitude, 7.25);
    const pelmora::RangeBearing rb = pelmora::ComputeRangeBearing(OwnPosition{latitude, 7.25}, target);
    EXPECT_NEAR(rb.rangeNm, 0.0f, 1e-4f) << latitude;
    EXPECT_FALSE(std::isnan(rb.bearingRadians)) << latitude;
  }
  EXPECT_GT(roundedAboveOne, 0) << "no row exercises the rounding any more";
}

// Whole frames through the module's test flavour.
class TrafficFrameTest : public ::testing::Test {
 protected:
  ScopeHarness harness{false};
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
      {6, 2592.799955844879},    // 1 NM x 1.4f = 1.39999997615814
      {7, 3889.1998233795166},   // 1.5 NM: 2.0999999046325684
      {9, 9074.800176620483},    // 3.5 NM: 4.900000095367432
      {13, 51856.0},             // 20 NM: 28
      {20, 1296400.0},           // 500 NM: 700
  };
  for (const Row& row : rows) {
    harness.SetZoom(row.step);
    harness.Frame();
    EXPECT_DOUBLE_EQ(provider.traffic.lastRadius, row.metres) << "step " << row.step;
  }
}

// The module against the simulator's own declaration of the traffic
// interface: one frame of the demo scenario calls each slot as often as the
// protocol says and no placeholder at all, and the call signs reach the
// data blocks (all but the own aircraft in slot 0).
TEST_F(TrafficFrameTest, DemoScenarioThroughTheSimulatorsInterface) {
  sim::Scenario scenario = sim::DefaultScenario();
  sim::TrafficStandIns world(harness.host, scenario);
  std::string error;
  ASSERT_TRUE(world.Attach(error)) << error;
  harness.chain = harness.NewChain();
  harness.SetZoom(13);
  harness.host.SetVariable("SourceFSAI", 1.0);
  harness.host.SetVariable("SourceWEXNET", 1.0);
  harness.host.AdvanceClock(1.0 / 18);
  world.Sync();
  harness.Frame();

  int aircraft = 1;  // the own aircraft
  std::vector<std::string> airborne;  // the scope leaves out what is on the ground
  for (const sim::ScenarioAircraft& ai : scenario.ai) {
    if (sim::DistanceNm(scenario.own.position, ai.position) > 28.0) continue;
    ++aircraft;
    if (sim::TrafficModel::AltAboveGroundFeet(ai) > 100) airborne.push_back(ai.atcId);
  }
  ASSERT_GT(airborne.size(), 25u);
  const sim::TrafficInfo& info = world.Interface();
  EXPECT_EQ(info.Calls(8), 8);
  EXPECT_EQ(info.Calls(9), 3);
  EXPECT_EQ(info.Calls(10), 1);
  EXPECT_EQ(info.Calls(12), 5 * aircraft);
  EXPECT_EQ(info.Calls(13), aircraft);
  EXPECT_GE(info.Calls(15), aircraft);
  EXPECT_EQ(info.Calls(16), 0);
  for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 11, 14}) EXPECT_EQ(info.Calls(slot), 0) << "placeholder " << slot;
  EXPECT_EQ(world.Gauge().MainDataCalls(), 1);

  std::u16string drawn;
  for (const fake::Call& call : fake::CallsNamed("GdipDrawString")) drawn += call.text + u"|";
  auto shown = [&drawn](const std::string& text) {
    return drawn.find(std::u16string(text.begin(), text.end())) != std::u16string::npos;
  };
  EXPECT_FALSE(shown(scenario.own.atcId)) << "slot 0 is the own aircraft in ordinary mode";
  for (const std::string& atcId : airborne) EXPECT_TRUE(shown(atcId)) << atcId;
  for (const sim::ScenarioPlayer& player : scenario.players) {
    EXPECT_TRUE(shown(player.name.substr(0, 49))) << player.name;
  }
}

}  // namespace
