// The traffic list's refreshes against the simulator's traffic interface
// and stand-in multiplayer gauge, and against a scripted host that breaks
// the interface's promises.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AllocationCount.h"
#include "GdiplusFake.h"
#include "TrafficListFixture.h"
#include "traffic/Positions.h"

namespace {

using namespace traffic_test;
using pelmora::OwnPosition;
using pelmora::TrafficList;
using pelmora::TrafficSource;
using pelmora::TrafficTarget;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class TrafficListTest : public TrafficListFixture {};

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
    const uint32_t refreshesBefore = list->AiRefreshes();
    Frame(row.radius, row.clock);
    EXPECT_EQ(world->Interface().Calls(10) - before, row.queries) << row.why << " (clock " << row.clock << ")";
    // The count of refreshes says when the AI slots may have changed.
    EXPECT_EQ(list->AiRefreshes() - refreshesBefore, static_cast<uint32_t>(row.queries)) << row.why;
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
  host.SetSimVariable(sim::kTokenHostClock, 1.6);
  const int before = world->Interface().Calls(10);
  list->Refresh();  // timed: lastAiRefreshTime becomes 1.6
  other.Refresh();  // same clock: not again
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
    record.latitudeRaw = 40007000.0 / 8;      // 45 degrees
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

// The list is one fixed block: refreshing it, AI query and gauge lookup
// included, allocates nothing.
TEST_F(TrafficListTest, RefreshAllocatesNothing) {
  sim::Scenario scenario = sim::DefaultScenario();
  Start(scenario);
  Frame(28.0f, 0.0);
  allocations::SetGdiplusAttributor(&fake::Busy);
  allocations::Start();
  for (int frame = 1; frame <= 40; ++frame) Frame(frame % 2 ? 49.0f : 28.0f, frame * 0.5);
  EXPECT_EQ(allocations::Stop().others, 0);
  uint32_t within = 0;
  for (const sim::ScenarioAircraft& ai : scenario.ai)
    within += sim::DistanceNm(scenario.own.position, ai.position) <= 28.0;
  EXPECT_EQ(list->GetCount(), scenario.players.size() + 1 + within);  // the own aircraft is listed too
}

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
    provider.traffic.countReported = row.returned;
    world = std::make_unique<sim::TrafficStandIns>(host, scenario);
    std::string error;
    ASSERT_TRUE(world->Attach(error)) << error;
    host.OfferInterface("ITrafficInfo", &provider);
    list = std::make_unique<TrafficList>();
    Frame(28.0f, 0.0);

    EXPECT_EQ(provider.traffic.lastMaxCount, 300u);
    EXPECT_EQ(list->GetCount(), row.aiSlots + 256) << row.why;
    EXPECT_EQ(provider.traffic.highestIdRead,
              row.aiSlots == 0 ? 0 : fake::ScriptedTraffic::kFirstObjectId + row.aiSlots - 1)
        << row.why;
    EXPECT_STREQ(Slot(row.aiSlots).Callsign(), "P0") << row.why;
    EXPECT_STREQ(Slot(row.aiSlots + 255).Callsign(), "P255") << row.why;
    TearDown();
  }
}

// Values that are not numbers are stored as they come; the altitude becomes
// 0 rather than an undefined conversion, and range and bearing are NaN.
TEST_F(TrafficListTest, HostValuesThatAreNotNumbers) {
  ScriptedProvider provider;
  provider.traffic.idsWritten = provider.traffic.countReported = 3;
  provider.traffic.values = {kNaN};
  provider.traffic.textsNameTheObject = true;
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
  provider.traffic.idsWritten = provider.traffic.countReported = 2;
  provider.traffic.texts = {std::string(16, 'X')};  // the whole buffer, no terminator
  host.OfferInterface("ITrafficInfo", &provider);
  list = std::make_unique<TrafficList>();
  Frame(28.0f, 0.0);
  EXPECT_STREQ(Slot(1).Callsign(), "XXXXXXXXXXXXXXX");

  provider.traffic.reducedMode = {1};
  provider.traffic.names = {{/*null=*/true, {}}};
  Frame(14.0f, 0.0);
  EXPECT_STREQ(Slot(1).Callsign(), "");
}

}  // namespace
