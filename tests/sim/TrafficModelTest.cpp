// The simulator's traffic: the model, its traffic interface as the host
// declares it, and the stand-in multiplayer gauge's table.
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostedModule.h"
#include "PanelHost.h"
#include "TrafficStandIns.h"

namespace {

// Serves twice: as a radius that compares false with every distance, and in the expected column of
// a table to mark a row where nothing may be written.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint32_t kUntouched = 0xDEADBEEF;

// Own aircraft on the equator; three AI aircraft due north at 5, 15 and 25
// NM (object ids 1000, 1007, 1014).
sim::Scenario ThreeNorth() {
  sim::Scenario scenario;
  scenario.magneticVariation = 1.5;
  scenario.own = {"N172PL", "Own single", {0.0, 10.0}, 3000, 500, 0, 0};
  // The callsigns come out as PLM5, PLM15 and PLM25. The half foot in the altitude would show up
  // any rounding to whole feet on the way to the reader.
  for (double range : {5.0, 15.0, 25.0}) {
    scenario.ai.push_back({"PLM" + std::to_string(static_cast<int>(range)), "Twinjet T2 Pelmora Air",
                           sim::Destination(scenario.own.position, 0, range), 12000.5, 500, 1.0, 250});
  }
  return scenario;
}

TEST(TrafficInfo, AircraftQueryHonoursModeRadiusAndMaxCount) {
  // One query and the exact ids it must give, in order.
  struct Row {
    bool reduced;
    double radiusNm;
    uint32_t maxCount;
    std::vector<uint32_t> ids;
    const char* why;
  };
  // With 20 NM the aircraft at 25 NM drops out, leaving 1, 1000 and 1007. The own aircraft takes
  // one of the places under the maximum, so a maximum of 2 leaves room for just one of the three
  // AI aircraft. The last row shows that a NaN radius keeps out even the own aircraft.
  const Row rows[] = {
      {false, 20, 300, {1, 1000, 1007}, "ordinary: the own aircraft first"},
      {true, 20, 300, {1000, 1007}, "reduced: no own aircraft"},
      {false, 30, 2, {1, 1000}, "no more than the maximum count"},
      {false, 30, 0, {}, "a maximum of 0"},
      {true, 4.9, 300, {}, "nothing within the radius"},
      {false, kNaN, 300, {}, "a radius that is not a number"},
  };
  // One model and one interface object serve all rows, so the call count adds up, and each row has
  // to set the mode for itself.
  sim::TrafficModel model(ThreeNorth());
  sim::TrafficInfo info(model);
  for (const Row& row : rows) {
    info.SetReducedMode(row.reduced);
    // Eight entries are more than the longest expected list of three, so there is a marked entry
    // after the last id to look at.
    std::vector<uint32_t> ids(8, kUntouched);
    // The query takes its radius in metres; a nautical mile is 1852 m.
    const uint32_t written = info.AircraftWithin(row.radiusNm * 1852.0, row.maxCount, ids.data());
    // This must stop the test on a wrong count, because the next two checks use it as an index
    // into the eight entries.
    ASSERT_EQ(written, row.ids.size()) << row.why;
    EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.begin() + written), row.ids) << row.why;
    EXPECT_EQ(ids[written], kUntouched) << row.why;
  }
  EXPECT_EQ(info.Calls(10), 6);
}

// Each row looks up a variable and a unit by name, then asks for the value. Refused requests must
// leave the caller's variable alone, which is how a reader can tell them from a value of zero.
TEST(TrafficInfo, NumericVariablesInTheirUnits) {
  sim::TrafficModel model(ThreeNorth());
  sim::TrafficInfo info(model);
  const sim::ScenarioAircraft& ai = model.Ai()[0];
  struct Row {
    const char* variable;
    const char* unit;
    uint32_t objectId;
    double expected;  // NaN: nothing written
  };
  // Worked from the first AI aircraft: 12000.5 ft x 0.3048 is 3657.7524 m, and 12000.5 ft less 500
  // ft of ground is 11500.5 ft above it.
  const Row rows[] = {
      {"PLANE LATITUDE", "DEGREES", 1000, ai.position.latitude},
      {"PLANE LONGITUDE", "DEGREES", 1000, 10.0},
      {"PLANE LATITUDE", "RADIANS", 1000, ai.position.latitude * 3.141592653589793 / 180.0},
      {"PLANE ALTITUDE", "FEET", 1000, 12000.5},
      {"PLANE ALTITUDE", "METERS", 1000, 3657.7524},
      {"PLANE ALT ABOVE GROUND", "FEET", 1000, 11500.5},
      {"PLANE HEADING DEGREES TRUE", "DEGREES", 1000, 1.0},
      {"PLANE HEADING DEGREES MAGNETIC", "DEGREES", 1000, 359.5},  // 1 - 1.5, wrapped
      {"GROUND VELOCITY", "KNOTS", 1000, 250.0},
      {"PLANE ALTITUDE", "FEET", 1, 3000.0},   // the own aircraft answers too
      {"PLANE LATITUDE", "FEET", 1000, kNaN},  // a unit of another quantity
      {"ATC ID", "DEGREES", 1000, kNaN},       // a text variable
      {"PLANE ALTITUDE", "FEET", 1001, kNaN},  // no such aircraft
      {"NO SUCH VARIABLE", "FEET", 1000, kNaN},
  };
  for (const Row& row : rows) {
    // A value no row expects, set afresh each time so that a result left from the row before
    // cannot pass for an answer.
    double value = -12345.0;
    info.AircraftNumber(row.objectId, info.VariableIdByName(row.variable), info.UnitIdByName(row.unit), &value, 0);
    // NaN is unequal even to itself, so the marker has to be tested with isnan.
    if (std::isnan(row.expected)) {
      EXPECT_EQ(value, -12345.0) << row.variable << " in " << row.unit;
    } else {
      EXPECT_NEAR(value, row.expected, 1e-9) << row.variable << " in " << row.unit;
    }
  }
  // Each row makes one call to each of the three functions, refused or not, so the three counters
  // must all equal the number of rows.
  const int n = static_cast<int>(sizeof rows / sizeof rows[0]);
  EXPECT_EQ(info.Calls(8), n);
  EXPECT_EQ(info.Calls(9), n);
  EXPECT_EQ(info.Calls(12), n);
}

TEST(TrafficInfo, TextsAndNames) {
  sim::TrafficModel model(ThreeNorth());
  sim::TrafficInfo info(model);
  const uint32_t atcId = info.VariableIdByName("ATC ID");
  char buffer[16];
  // With no zero byte in the buffer beforehand, the terminator found after the first call must
  // have been written by it.
  std::memset(buffer, 'x', sizeof buffer);
  info.AircraftText(1000, atcId, buffer, 4, 0);
  EXPECT_STREQ(buffer, "PLM");  // cut to size - 1, terminated
  info.AircraftText(1, atcId, buffer, sizeof buffer, 0);
  EXPECT_STREQ(buffer, "N172PL");
  info.AircraftText(4242, atcId, buffer, sizeof buffer, 0);
  EXPECT_STREQ(buffer, "N172PL") << "unknown aircraft: nothing written";
  info.AircraftText(1000, atcId, buffer, 0, 0);
  EXPECT_STREQ(buffer, "N172PL") << "size 0: nothing written";

  EXPECT_STREQ(info.AircraftName(1007), "Twinjet T2 Pelmora Air");
  EXPECT_STREQ(info.AircraftName(4242), "");
  EXPECT_EQ(info.ReducedMode(), 0u);
  info.SetReducedMode(true);
  EXPECT_EQ(info.ReducedMode(), 1u);
  // Calls that wrote nothing are counted too: four for the texts, then two each for the name and
  // the mode query.
  EXPECT_EQ(info.Calls(13), 4);
  EXPECT_EQ(info.Calls(15), 2);
  EXPECT_EQ(info.Calls(16), 2);

  sim::TrafficInfoProvider provider(info);
  // The pointer is compared as the slots base, since a base need not lie at the same address as
  // the whole object.
  EXPECT_EQ(provider.QueryInterface("ITrafficInfo"), static_cast<sim::TrafficInfoSlots*>(&info));
  EXPECT_EQ(provider.QueryInterface("IOtherInfo"), nullptr);
}

// Everyone flies straight along the true heading; 60 kt for an hour is one
// degree of a great circle. Negative time moves back.
TEST(TrafficModel, MovesAlongHeadings) {
  sim::Scenario scenario;
  scenario.own = {"OWN", "", {0.0, 0.0}, 3000, 0, 0, 60};
  scenario.ai.push_back({"EAST", "", {0.0, 0.0}, 3000, 0, 90, 60});
  scenario.ai.push_back({"PARKED", "", {12.0, 34.0}, 0, 0, 45, 0});
  scenario.players.push_back({"WEST", {0.0, 0.0}, 3000, 270, 120});
  sim::TrafficModel model(scenario);
  // The time is in seconds. At 60 kt the hour covers 60 NM, one degree; the player at 120 kt on
  // heading 270 covers two degrees westward.
  model.Advance(3600);
  EXPECT_NEAR(model.Own().position.latitude, 1.0, 1e-9);
  EXPECT_NEAR(model.Own().position.longitude, 0.0, 1e-9);
  EXPECT_NEAR(model.Ai()[0].position.longitude, 1.0, 1e-9);
  EXPECT_NEAR(model.Ai()[0].position.latitude, 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(model.Ai()[1].position.latitude, 12.0);
  EXPECT_NEAR(model.Players()[0].position.longitude, -2.0, 1e-9);
  model.Advance(-1800);
  EXPECT_NEAR(model.Own().position.latitude, 0.5, 1e-9);
  EXPECT_NEAR(model.Players()[0].position.longitude, -1.0, 1e-9);
}

// Climbs and descents at their vertical speed, levelling off where the
// scenario says, never descending through the ground; without a level-off
// a player goes on.
TEST(TrafficModel, ClimbsAndDescendsToTheirLevels) {
  // One climb or descent, flown by an AI aircraft and a player alike, with the altitudes due after
  // one minute and after five.
  struct Case {
    const char* what;
    double altitudeFeet, groundFeet, feetPerMinute;
    std::optional<double> levelOffFeet;
    double afterMinute, afterFiveMinutes;
  } const cases[] = {
      {"climbing to 10,000", 5000, 500, 2000, 10000.0, 7000, 10000},
      {"descending to 8,000", 14000, 500, -1500, 8000.0, 12500, 8000},
      {"a level-off passed already is no limit", 14000, 500, 1000, 8000.0, 15000, 19000},
      {"descending without a level-off stops at the ground", 2000, 500, -800, std::nullopt, 1200, 500},
      {"level", 3000, 500, 0, 2000.0, 3000, 3000},
  };
  for (const Case& c : cases) {
    sim::Scenario scenario;
    scenario.own = {"OWN", "", {0.0, 0.0}, 3000, 0, 0, 0};
    sim::ScenarioAircraft aircraft = {"AI", "", {0.0, 0.0}, c.altitudeFeet, c.groundFeet, 90, 200};
    aircraft.verticalSpeedFeetPerMinute = c.feetPerMinute;
    aircraft.levelOffFeet = c.levelOffFeet;
    scenario.ai.push_back(aircraft);
    sim::ScenarioPlayer player = {"P", {0.0, 0.0}, c.altitudeFeet, 90, 200};
    player.verticalSpeedFeetPerMinute = c.feetPerMinute;
    player.levelOffFeet = c.levelOffFeet;
    scenario.players.push_back(player);
    sim::TrafficModel model(scenario);
    // Sixty small steps, then one of four minutes, so both ways of advancing are covered. In the
    // first case the long step alone would add 8000 ft to 7000 ft and must still end at 10,000 ft.
    for (int second = 0; second < 60; ++second) model.Advance(1.0);
    EXPECT_NEAR(model.Ai()[0].altitudeFeet, c.afterMinute, 1e-6) << c.what;
    model.Advance(240.0);
    EXPECT_NEAR(model.Ai()[0].altitudeFeet, c.afterFiveMinutes, 1e-6) << c.what;
    // Players have no ground: only a level-off stops them.
    const double playerAfter = c.levelOffFeet ? c.afterFiveMinutes : c.altitudeFeet + 5 * c.feetPerMinute;
    // In the descent without a level-off the player ends at 2000 - 5 x 800 = -2000 ft, where the
    // AI aircraft stops at its ground of 500 ft.
    EXPECT_NEAR(model.Players()[0].altitudeFeet, playerAfter, 1e-6) << c.what;
    EXPECT_NEAR(model.Own().altitudeFeet, 3000, 1e-9);
  }
}

// The stand-ins follow the host clock and publish the own aircraft in the
// simulator's raw units, and the players into the gauge's table.
TEST(TrafficStandIns, FollowTheHostClock) {
  sim::PanelHost host;
  sim::Scenario scenario;
  scenario.magneticVariation = -3.25;
  scenario.own = {"OWN", "", {0.0, -45.0}, 3000, 0, 0, 60};
  scenario.players.push_back({"NORTH", {10.0, 10.0}, 1000, 0, 60});
  sim::TrafficStandIns world(host, scenario);
  std::string error;
  ASSERT_TRUE(world.Attach(error)) << error;
  // Attaching publishes at once, before any Sync. A full circle of longitude is 2^48 raw units, so
  // -45 degrees gives -2^45.
  EXPECT_DOUBLE_EQ(host.SimVariable(72), -45.0 / 360.0 * 281474976710656.0);
  EXPECT_DOUBLE_EQ(host.SimVariable(82), -3.25);

  host.AdvanceClock(1800);
  world.Sync();
  // Half an hour at 60 kt is 30 NM, or half a degree. Raw latitude counts 40007000 to the full
  // circle, which makes about 55565.28.
  EXPECT_NEAR(host.SimVariable(71), 0.5 / 360.0 * 40007000.0, 1e-3);
  EXPECT_NEAR(world.Gauge().Records()[0].latitudeRaw, 10.5 / 360.0 * 40007000.0, 1e-3);
  host.AdvanceClock(-1800);  // a clock running back moves everyone back
  world.Sync();
  EXPECT_NEAR(host.SimVariable(71), 0.0, 1e-3);
}

// The own aircraft's heading, speed and altitude go into the named
// variables a gauge would write, and follow its turns.
TEST(TrafficStandIns, PublishTheOwnAircraftAsTheGaugeWould) {
  sim::PanelHost host;
  sim::Scenario scenario;
  scenario.own = {"OWN", "", {10.0, 20.0}, 4500, 300, 350, 120};
  sim::TrafficStandIns world(host, scenario);
  std::string error;
  ASSERT_TRUE(world.Attach(error)) << error;
  EXPECT_EQ(host.Variable("Pelmora_OwnHeading"), 350.0);
  EXPECT_EQ(host.Variable("Pelmora_OwnGroundSpeed"), 120.0);
  EXPECT_EQ(host.Variable("Pelmora_OwnAltitude"), 4500.0);

  // 350 + 15 is 365, which must wrap to 5.
  world.Model().TurnOwn(15.0);  // through north
  host.AdvanceClock(60);
  world.Sync();
  EXPECT_NEAR(host.Variable("Pelmora_OwnHeading"), 5.0, 1e-9);
  // Two NM along the new heading: mostly north, a little east.
  EXPECT_NEAR(world.Model().Own().position.latitude, 10.0 + 2.0 * std::cos(5.0 * 3.14159265358979 / 180.0) / 60.0,
              1e-4);
  EXPECT_GT(world.Model().Own().position.longitude, 20.0);
  world.Model().TurnOwn(-20.0);
  // 5 - 20 wraps the other way, to 345. The model shows the turn without a Sync.
  EXPECT_NEAR(world.Model().Own().headingTrue, 345.0, 1e-9);
}

// Copies the bytes out instead of casting the address, which keeps the read valid whatever the
// field's type and alignment. The offset plus the size of T must stay within the record.
template <typename T>
T At(const sim::WexnetRecord& record, size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof value);
  return value;
}

// The record as the table's readers see it, byte offsets and all.
TEST(WexnetGauge, RecordLayoutAndUnits) {
  const sim::ScenarioPlayer player = {"Kestrel21", {45.0, -90.0}, 1000.0, 90.0, 100.0};
  const sim::WexnetRecord record = sim::MakeRecord(player);
  EXPECT_STREQ(reinterpret_cast<const char*>(&record), "Kestrel21");
  EXPECT_EQ(At<int32_t>(record, 128), 1);
  // 45 degrees is an eighth of the circle.
  EXPECT_DOUBLE_EQ(At<double>(record, 136), 40007000.0 / 8);
  EXPECT_DOUBLE_EQ(At<double>(record, 144), -70368744177664.0);  // -2^46
  EXPECT_DOUBLE_EQ(At<double>(record, 152), 304.8);
  // 100 kt x 1.852 is 185.2 km/h, all of it eastward on heading 90, so the northward part that
  // follows is zero but for rounding.
  EXPECT_NEAR(At<float>(record, 160), 185.2f, 1e-3f);  // km/h east
  EXPECT_NEAR(At<float>(record, 164), 0.0f, 1e-3f);
  EXPECT_EQ(At<float>(record, 180), 90.0f);

  // A name of exactly 128 characters fills the field and leaves no room for a terminator, so it is
  // compared by length; reading it as a C string would run on into the next field.
  const sim::WexnetRecord full = sim::MakeRecord({std::string(128, 'N'), {0, 0}, 0, 0, 0});
  EXPECT_EQ(std::string(full.name, 128), std::string(128, 'N'));  // the whole field, no NUL
}

TEST(WexnetGauge, ExportAndTable) {
  sim::WexnetGauge gauge;
  std::string error;
  ASSERT_TRUE(gauge.Load(error)) << error;
  std::vector<sim::ScenarioPlayer> players(3, sim::ScenarioPlayer{"P", {1, 2}, 3, 4, 5});
  gauge.Publish(players);
  // Goes through the whole table, as entries beyond the three players must be marked inactive.
  for (int i = 0; i < sim::kWexnetRecordCount; ++i) EXPECT_EQ(gauge.Records()[i].active, i < 3 ? 1 : 0) << i;

  // The export, as a reader finds it in the loaded gauge.
  auto reader = sim::Library::Open(sim::WexnetGauge::DefaultPath(), error);
  ASSERT_TRUE(reader) << error;
  auto mainData = reinterpret_cast<sim::WexnetMainDataFn>(reader->Find("get_main_data_pointer"));
  ASSERT_NE(mainData, nullptr);
  void* table = nullptr;
  EXPECT_EQ(mainData(&table), 1);
  // The reader opened the library separately, yet must be given the very table the gauge object
  // publishes into.
  EXPECT_EQ(table, gauge.Records());

  gauge.SetResult(0);
  // Any known address will do here; it only has to be recognisable after the call.
  void* untouched = &error;
  EXPECT_EQ(mainData(&untouched), 0);
  EXPECT_EQ(untouched, &error) << "a failing call writes no address";
  EXPECT_EQ(gauge.MainDataCalls(), 2);
}

}  // namespace
