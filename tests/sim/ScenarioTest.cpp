// Scenarios: the built-in demo, the JSON format and its errors, and how
// pelmora-sim reports a bad file.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Scenario.h"
#include "SimulatorRun.h"
#include "TrafficModel.h"

namespace {

// The scope's altitude bands: up to 10,000 ft, to 20,000, to 30,000, to
// 40,000, and above.
int Band(double feet) {
  // The cast drops the fraction before the limits are compared, so 10000.9 ft still counts as
  // 10000 and stays in the lowest band, while 10001 ft moves to the next.
  const int whole = static_cast<int>(feet);
  // Upper limits are inclusive, and heights below zero fall into band 0. The result runs from 0 to
  // 4, so it can index the five-element counters below without a range check.
  return whole <= 10000 ? 0 : whole <= 20000 ? 1 : whole <= 30000 ? 2 : whole <= 40000 ? 3 : 4;
}

// Ordinary mode shows height above ground, reduced mode altitude: the demo
// fills every band either way, most of it within the 20 NM of zoom step 13.
TEST(DefaultScenario, BusyTerminalAreaInAllBands) {
  const sim::Scenario scenario = sim::DefaultScenario();
  EXPECT_GE(scenario.ai.size(), 35u);
  EXPECT_LE(scenario.ai.size(), 45u);
  int aboveGround[5] = {};
  int aboveSea[5] = {};
  int within20 = 0;
  int beyond28 = 0;
  for (const sim::ScenarioAircraft& ai : scenario.ai) {
    // Each aircraft is counted once in both tables, and the bands may differ: at 10,500 ft over
    // ground at 1,000 ft it is in band 1 by altitude but in band 0 by its 9,500 ft above ground.
    ++aboveGround[Band(sim::TrafficModel::AltAboveGroundFeet(ai))];
    ++aboveSea[Band(ai.altitudeFeet)];
    const double range = sim::DistanceNm(scenario.own.position, ai.position);
    // The comparisons add 1 or 0. An aircraft between 20 and 28 NM counts in neither total, so the
    // two need not add up to the number of aircraft.
    within20 += range <= 20.0;
    beyond28 += range > 28.0;
  }
  for (int band = 0; band < 5; ++band) {
    EXPECT_GE(aboveGround[band], 3) << "band " << band;
    EXPECT_GE(aboveSea[band], 3) << "band " << band;
  }
  EXPECT_GE(within20, 30);
  EXPECT_GE(beyond28, 1) << "something for the wider zoom steps";

  EXPECT_GE(scenario.players.size(), 7u);
  EXPECT_LE(scenario.players.size(), 10u);
  for (const sim::ScenarioPlayer& player : scenario.players) {
    EXPECT_LE(sim::DistanceNm(scenario.own.position, player.position), 20.0) << player.name;
  }
}

// Some of the demo's aircraft climb or descend beyond the 300 ft/min at
// which the scope shows a trend, several within 10 NM, where they show at
// zoom step 13, and they keep doing so for the first minutes.
TEST(DefaultScenario, SomeClimbAndSomeDescendNearTheCentre) {
  sim::TrafficModel model(sim::DefaultScenario());
  // A second copy keeps the starting altitudes, because the model's own aircraft change as it
  // advances. The loop pairs the two lists by index, so both must hold the aircraft in the same
  // order.
  const sim::Scenario start = sim::DefaultScenario();
  model.Advance(180.0);
  int climbing = 0, descending = 0;
  for (size_t i = 0; i < start.ai.size(); ++i) {
    // Distance is taken from the starting position, so an aircraft that flies out of the 10 NM
    // during the three minutes still counts.
    if (sim::DistanceNm(start.own.position, start.ai[i].position) > 10.0) continue;
    // 180 seconds are 3 minutes, so this is the mean rate over the whole time: 4,000 ft to 5,200
    // ft gives 400 ft/min. An aircraft that levels off early must still have changed by more than
    // 900 ft to count.
    const double feetPerMinute = (model.Ai()[i].altitudeFeet - start.ai[i].altitudeFeet) / 3.0;
    climbing += feetPerMinute > 300.0;
    descending += feetPerMinute < -300.0;
  }
  EXPECT_GE(climbing, 2);
  EXPECT_GE(descending, 2);
}

// Two of the demo's aircraft converge at one level: from the start they are
// less than two minutes from passing each other within a mile.
TEST(DefaultScenario, TwoAircraftConverge) {
  sim::TrafficModel model(sim::DefaultScenario());
  // Gives the index of the aircraft rather than a reference, so that it can be used again after
  // each advance of the model.
  const auto find = [&](const char* atcId) {
    for (size_t i = 0; i < model.Ai().size(); ++i) {
      if (model.Ai()[i].atcId == atcId) return i;
    }
    ADD_FAILURE() << atcId << " is missing";
    // ADD_FAILURE records the failure but does not leave the lambda, so some index must be
    // returned. It is written as size_t because both returns of a lambda with a deduced type must
    // agree.
    return size_t{0};
  };
  const size_t first = find("PLM740");
  const size_t second = find("VKT93");
  EXPECT_EQ(model.Ai()[first].altitudeFeet, model.Ai()[second].altitudeFeet);
  // Larger than any distance on Earth, so the first sample always replaces it.
  double closestNm = 1e9;
  double closestSeconds = 0.0;
  // Steps of a tenth of a second cover 0 to 180 seconds. The distance is measured before the model
  // advances, so sample 0 is the starting position and sample 1000 belongs to 100 seconds.
  for (int tenth = 0; tenth <= 1800; ++tenth) {
    const double distance = sim::DistanceNm(model.Ai()[first].position, model.Ai()[second].position);
    if (distance < closestNm) {
      closestNm = distance;
      closestSeconds = tenth * 0.1;
    }
    model.Advance(0.1);
  }
  EXPECT_LT(closestNm, 0.1);
  // The closest moment must fall between 99 and 101 seconds, which keeps it inside the two minutes
  // with some room.
  EXPECT_NEAR(closestSeconds, 100.0, 1.0);
}

TEST(ParseScenario, ReadsPositionsBothWaysWithDefaults) {
  const std::string text = R"({
    "magneticVariation": -2.5,
    "fieldElevationFeet": 300,
    "ownAircraft": {"atcId": "N1", "latitude": 10, "longitude": 20, "altitudeFeet": 1500},
    "aiAircraft": [
      {"atcId": "ABS", "name": "Absolute", "latitude": 11, "longitude": 20, "altitudeFeet": 9000,
       "groundElevationFeet": 1000, "headingTrue": 270, "groundSpeedKnots": 210},
      {"atcId": "REL", "bearingDegrees": 0, "rangeNm": 60, "altitudeFeet": 5000,
       "verticalSpeedFeetPerMinute": -1500, "levelOffFeet": 3000}
    ],
    "players": [{"name": "Kestrel21", "bearingDegrees": 90, "rangeNm": 6, "altitudeFeet": 2500,
                 "verticalSpeedFeetPerMinute": 700}]
  })";
  sim::Scenario scenario;
  std::string error;
  ASSERT_TRUE(sim::ParseScenario(text, scenario, error)) << error;
  EXPECT_DOUBLE_EQ(scenario.magneticVariation, -2.5);
  // The own aircraft gives no ground elevation, so it takes the field's 300 ft. The second AI
  // aircraft does the same below, while the first keeps its own 1000 ft.
  EXPECT_DOUBLE_EQ(scenario.own.groundElevationFeet, 300);
  ASSERT_EQ(scenario.ai.size(), 2u);
  EXPECT_EQ(scenario.ai[0].name, "Absolute");
  EXPECT_DOUBLE_EQ(scenario.ai[0].groundElevationFeet, 1000);
  EXPECT_DOUBLE_EQ(scenario.ai[0].headingTrue, 270);
  // One minute of latitude is one nautical mile, so 60 NM due north adds one degree to 10, and
  // bearing 0 leaves the longitude alone.
  EXPECT_NEAR(scenario.ai[1].position.latitude, 11.0, 1e-9);  // 60 NM north of the own aircraft
  EXPECT_NEAR(scenario.ai[1].position.longitude, 20.0, 1e-9);
  EXPECT_DOUBLE_EQ(scenario.ai[1].groundElevationFeet, 300);
  EXPECT_DOUBLE_EQ(scenario.ai[1].groundSpeedKnots, 0);
  EXPECT_DOUBLE_EQ(scenario.ai[0].verticalSpeedFeetPerMinute, 0) << "level unless told";
  // An absent levelOffFeet tests false; a given one compares equal to its number, as for the
  // second aircraft.
  EXPECT_FALSE(scenario.ai[0].levelOffFeet);
  EXPECT_DOUBLE_EQ(scenario.ai[1].verticalSpeedFeetPerMinute, -1500);
  EXPECT_EQ(scenario.ai[1].levelOffFeet, 3000.0);
  ASSERT_EQ(scenario.players.size(), 1u);
  EXPECT_DOUBLE_EQ(scenario.players[0].verticalSpeedFeetPerMinute, 700);
  EXPECT_FALSE(scenario.players[0].levelOffFeet);
  // Checked as a distance because a degree of longitude at latitude 10 is shorter than 60 NM, so 6
  // NM east is not simply 0.1 degrees.
  EXPECT_NEAR(sim::DistanceNm(scenario.own.position, scenario.players[0].position), 6.0, 1e-9);
}

// Every error says where (line and column, or the JSON path) and what.
TEST(ParseScenario, ErrorsSayWhereAndWhat) {
  // A valid own aircraft for the rows to build on, so that the fault under test is the one
  // reported.
  const std::string own = R"("ownAircraft": {"latitude": 10, "longitude": 20, "altitudeFeet": 1500})";
  // One player more than the table's 256. The comma goes before every entry but the first, so the
  // list is valid JSON and only its length is wrong.
  const std::string players257 = [] {
    std::string list;
    for (int i = 0; i < 257; ++i)
      list += std::string(i ? "," : "") + R"({"latitude":1,"longitude":1,"altitudeFeet":1})";
    return list;
  }();
  struct Row {
    std::string text;
    std::string error;
  };
  // Lines and columns count from 1 and point at the offending token: in the first row the stray
  // comma is the 18th character of the third line, and for 1e400 column 95 is the number's first
  // digit. The ten million unclosed brackets must be reported as too deep, not as a syntax error,
  // so depth has to be checked while reading.
  const Row rows[] = {
      {"{\n  " + own + ",\n  \"aiAircraft\": [,]\n}", "line 3, column 18: syntax error"},
      {"", "line 1, column 1: syntax error"},
      {"[]", "/: expected an object, got an array"},
      {"{}", "/ownAircraft: missing"},
      {"{" + own + R"(, "aiAircraft": {}})", "/aiAircraft: expected an array, got an object"},
      {"{" + own + R"(, "aiAircraft": [{"latitude": 1, "longitude": 2, "altitudeFeet": "high"}]})",
       "/aiAircraft/0/altitudeFeet: expected a number, got a string"},
      {"{" + own +
           R"(, "aiAircraft": [{"latitude": 1, "longitude": 2, "altitudeFeet": 1}, {"latitude": 91, "longitude": 2, "altitudeFeet": 1}]})",
       "/aiAircraft/1/latitude: 91 is outside -90 to 90"},
      {"{" + own + R"(, "aiAircraft": [{"latitude": 1, "longitude": 2}]})", "/aiAircraft/0/altitudeFeet: missing"},
      {"{" + own + R"(, "aiAircraft": [{"latitude": 1, "rangeNm": 2, "altitudeFeet": 1}]})",
       "/aiAircraft/0: give latitude and longitude, or bearingDegrees and rangeNm, not both"},
      {"{" + own + R"(, "players": [{"latitude": 1, "longitude": 2, "altitudeFeet": 1, "speed": 3}]})",
       "/players/0/speed: unknown key"},
      {"{" + own + R"(, "players": [{"name": ")" + std::string(129, 'n') +
           R"(", "latitude": 1, "longitude": 2, "altitudeFeet": 1}]})",
       "/players/0/name: is 129 bytes long, at most 128 fit"},
      {"{" + own + R"(, "players": [)" + players257 + "]}", "/players: 257 players, the gauge's table holds 256"},
      {"{" + own + R"(, "magneticVariation": true})", "/magneticVariation: expected a number, got a boolean"},
      {"{" + own +
           R"(, "players": [{"latitude": 1, "longitude": 2, "altitudeFeet": 1, "verticalSpeedFeetPerMinute": 20001}]})",
       "/players/0/verticalSpeedFeetPerMinute: 20001 is outside -20000 to 20000"},
      {"{" + own + R"(, "aiAircraft": [{"latitude": 1, "longitude": 2, "altitudeFeet": 1, "levelOffFeet": "FL100"}]})",
       "/aiAircraft/0/levelOffFeet: expected a number, got a string"},
      {R"({"ownAircraft": {"bearingDegrees": 1, "rangeNm": 1, "altitudeFeet": 1}})",
       "/ownAircraft/bearingDegrees: the own aircraft needs latitude and longitude"},
      // Numbers beyond a double, and documents no scenario comes near.
      {"{" + own + R"(, "magneticVariation": 1e400})", "line 1, column 95: 1e400 is out of the range of a double"},
      {"{" + own + ",\n" + R"("magneticVariation": -1e400})",
       "line 2, column 22: -1e400 is out of the range of a double"},
      {"{" + own + R"(, "magneticVariation": 1)" + std::string(400, '0') + "}",
       "line 1, column 95: 1" + std::string(76, '0') + "... is out of the range of a double"},  // quoted in part
      {std::string(33, '[') + std::string(33, ']'), "arrays and objects nested deeper than 32"},
      {std::string(10 << 20, '['), "arrays and objects nested deeper than 32"},
      {"{" + own + R"(, "x": [)" +
           [] {
             // The first 0 and a million more make 1,000,001 values, just past the limit. The
             // expected message is about the count, although the key x is unknown too.
             std::string values = "0";
             for (int i = 0; i < 1000000; ++i) values += ",0";
             return values;
           }() +
           "]}",
       "more than 1000000 values"},
  };
  for (const Row& row : rows) {
    // Fresh for each row, so an error left by the previous one cannot satisfy the check.
    sim::Scenario scenario;
    std::string error;
    EXPECT_FALSE(sim::ParseScenario(row.text, scenario, error)) << row.text;
    // Only the beginning is compared, which lets a message go on with further detail after the
    // expected words. A message shorter than expected still fails.
    EXPECT_EQ(error.substr(0, row.error.size()), row.error) << row.text;
  }
}

std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = std::string(PELMORA_TEST_OUTPUT) + "/" + name;
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before the path is handed to the simulator. The output directory must already
  // exist, since a stream does not create one.
  std::ofstream(path) << text;
  return path;
}

TEST(SimulatorProgram, ScenarioFiles) {
  const std::string bad =
      WriteFile("bad-scenario.json", R"({"ownAircraft": {"latitude": 95, "longitude": 0, "altitudeFeet": 0}})");
  const std::string good = WriteFile("good-scenario.json",
                                     R"({"ownAircraft": {"latitude": 10, "longitude": 0, "altitudeFeet": 900},
                                         "aiAircraft": [{"atcId": "ABC", "rangeNm": 5, "bearingDegrees": 0, "altitudeFeet": 5000}]})");
  const std::string png = std::string(PELMORA_TEST_OUTPUT) + "/scenario.png";
  struct Row {
    std::string arguments;
    int status;
    std::string message;
  };
  // A scenario that cannot be opened and one with a bad value both end with status 2 and name the
  // file as it was given; the good one runs its frames, writes the picture and ends with 0.
  const Row rows[] = {
      {"--scenario " + bad, 2, "pelmora-sim: scenario " + bad + ": /ownAircraft/latitude: 95 is outside -90 to 90"},
      {"--scenario /nonexistent/s.json", 2, "pelmora-sim: scenario /nonexistent/s.json: cannot be opened"},
      {"--scenario " + good + " --reduced --frames 20 --png " + png, 0, "pelmora-sim: wrote " + png},
  };
  for (const Row& row : rows) {
    std::string output;
    EXPECT_EQ(RunSimulator(row.arguments, output), row.status) << row.arguments << "\n" << output;
    // The message may stand anywhere in the output, so other lines the program prints do not
    // matter.
    EXPECT_NE(output.find(row.message), std::string::npos) << output;
  }
}

}  // namespace
