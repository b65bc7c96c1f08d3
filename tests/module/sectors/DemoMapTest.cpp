// The demo's sector file (sim/traffic/DefaultScenario.sct2) against the
// built-in traffic it is drawn under: it reads without a skipped line, and
// its field lies where the traffic flies: the arrivals from the
// west-south-west on runway 07's extended centreline, the aircraft on the
// ground on the field.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Scenario.h"
#include "sectors/MapLoad.h"

namespace {

using namespace pelmora::sectors;

// Loads the demo's sector file and compares its runway with the aircraft of the default scenario.
// DemoMap fills the caller's report, which the test reads for skipped lines; Plane then puts both
// on one flat grid, where each aircraft's place is split into distances along and across the
// runway.
std::unique_ptr<LoadedMap> DemoMap(LoadReport& report) {
  Path path;
  EXPECT_TRUE(path.Append(PELMORA_DEMO_MAP));
  return LoadMapFiles(&path, 1, &report);
}

// Nautical miles east (x) and north (y) of lat0, lon0. A minute of longitude is shortened by the
// cosine of lat0 alone, so this holds only for short distances.
struct Plane {
  double lat0, lon0;
  void Place(double lat, double lon, double& x, double& y) const {
    y = (lat - lat0) * 60.0;
    x = (lon - lon0) * 60.0 * std::cos(lat0 * M_PI / 180.0);
  }
};

TEST(DemoMap, LiesUnderTheBuiltInTraffic) {
  auto report = std::make_unique<LoadReport>();
  const auto loaded = DemoMap(*report);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(report->SkippedCount(), 0u);
  EXPECT_EQ(report->UnknownColours(), 0u);
  EXPECT_EQ(report->Taken(Section::Info), 9u);
  const SectorMap& map = loaded->map;
  EXPECT_EQ(map.Runways().Size(), 2u);
  EXPECT_EQ(map.Symbols().Size(), 12u);  // 2 VORs, 1 NDB, 1 airport, 8 fixes
  EXPECT_GT(map.Segments().Size(), 150u);
  EXPECT_EQ(map.Regions().Size(), 1u);
  EXPECT_EQ(map.Labels().Size(), 3u);

  const Runway& runway = map.Runways()[0];
  // The distances below start at ends[0], so a negative one means short of 07's threshold only if
  // this end is 07's.
  ASSERT_STREQ(runway.ids[0], "07");
  const Plane plane{DegreesFromAngle(runway.ends[0].lat), DegreesFromAngle(runway.ends[0].lon)};
  double x1, y1;
  plane.Place(DegreesFromAngle(runway.ends[1].lat), DegreesFromAngle(runway.ends[1].lon), x1, y1);
  const double length = std::hypot(x1, y1);
  // East comes first, which gives degrees clockwise from north: x1 = 1.50 and y1 = 0.55 make about
  // 70.
  const double trueCourse = std::atan2(x1, y1) * 180.0 / M_PI;
  EXPECT_NEAR(trueCourse, 70.0, 1.0);
  EXPECT_NEAR(length, 1.6, 0.05);
  const sim::Scenario scenario = sim::DefaultScenario();
  int finals = 0, onField = 0;
  for (const sim::ScenarioAircraft& aircraft : scenario.ai) {
    double x, y;
    plane.Place(aircraft.position.latitude, aircraft.position.longitude, x, y);
    // The dot product is negative before the threshold and exceeds length past the far end; the
    // cross product below gives the offset to either side.
    const double along = (x * x1 + y * y1) / length;
    const double across = std::fabs(x * y1 - y * x1) / length;
    if (aircraft.atcId == "PLM211" || aircraft.atcId == "PLM418") {
      ++finals;
      EXPECT_LT(along, -4.0) << aircraft.atcId << " is short of the threshold";
      EXPECT_LT(across, 0.3) << aircraft.atcId << " is off the extended centreline";
      EXPECT_NEAR(aircraft.headingTrue, trueCourse, 1.0) << aircraft.atcId;
    }
    if (aircraft.atcId == "N51EW" || aircraft.atcId == "PLM330") {
      ++onField;
      EXPECT_GT(along, -0.2) << aircraft.atcId;
      EXPECT_LT(along, length + 0.2) << aircraft.atcId;
      EXPECT_LT(across, 0.5) << aircraft.atcId << " is off the field";
    }
  }
  // Without these counts, a renamed aircraft would skip its checks unnoticed.
  EXPECT_EQ(finals, 2);
  EXPECT_EQ(onField, 2);
}

}  // namespace
