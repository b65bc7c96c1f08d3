// The own aircraft's position from the simulator's raw units, and range and
// bearing by the great circle.
#include <cmath>

#include <gtest/gtest.h>

#include "TrafficListFixture.h"
#include "traffic/Positions.h"

namespace {

using namespace traffic_test;
using pelmora::OwnPosition;
using pelmora::TrafficTarget;

constexpr double kPi = 3.141592653589793;

class PositionsTest : public TrafficListFixture {};

// The own aircraft's raw position: metres north of the equator and 2^48
// units per turn, as the simulator gives them.
TEST_F(PositionsTest, OwnPositionFromRawUnits) {
  host.SetSimVariable(sim::kTokenOwnLatitude, 40007000.0 / 8);      // 45 degrees north
  host.SetSimVariable(sim::kTokenOwnLongitude, -70368744177664.0);  // -2^46: 90 degrees west
  const OwnPosition& own = pelmora::ReadOwnPosition();
  EXPECT_NEAR(own.latitude, 45.0, 1e-12);
  EXPECT_DOUBLE_EQ(own.longitude, -90.0);
  EXPECT_EQ(&own, &pelmora::Module().ownPosition);

  Start(EmptyArea());  // the simulator publishes its own aircraft the same way
  const OwnPosition& published = pelmora::ReadOwnPosition();
  EXPECT_NEAR(published.latitude, 46.5, 1e-9);
  EXPECT_NEAR(published.longitude, 2.5, 1e-9);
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
      {{33 + 57 / 60.0, -(118 + 24 / 60.0)},
       40 + 38 / 60.0,
       -(73 + 47 / 60.0),
       2143.73f,
       -1.150035f,
       0.5f,
       1e-5f,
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

}  // namespace
