// Stored positions on the scope: the multiplication-only projection must put
// a position exactly where the target placement (great-circle range and
// bearing, north up) puts a target there.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scope/frame/GeoProjection.h"
#include "traffic/Positions.h"
#include "traffic/TrafficList.h"

namespace {

using pelmora::GeoFix;
using pelmora::OwnPosition;
using pelmora::ScopeProjection;

// The target placement's result, worked in double precision from its range
// and bearing: (d sin a, -d cos a) with a clockwise from north.
gdip::PointF PlacedLikeATarget(const OwnPosition& own, double latitude, double longitude, float unitsPerNm) {
  pelmora::TrafficTarget target;
  target.SetPosition(latitude, longitude);
  const pelmora::RangeBearing rb = pelmora::ComputeRangeBearing(own, target);
  const double clockwiseFromNorth = -static_cast<double>(rb.bearingRadians);
  const double d = static_cast<double>(rb.rangeNm) * unitsPerNm;
  return {static_cast<float>(d * std::sin(clockwiseFromNorth)), static_cast<float>(-d * std::cos(clockwiseFromNorth))};
}

TEST(GeoProjection, PutsAPositionWhereTheTargetPlacementPutsATarget) {
  const struct {
    const char* why;
    OwnPosition own;
    double latitude;
    double longitude;
    float unitsPerNm;
  } cases[] = {
      {"due north at zoom 13, 20 NM: the top edge", {0.0, 0.0}, 20.0 / 60.0, 0.0, 27.6f},
      {"north-east at 60 N, 28 NM, zoom 13", {60.0, 10.0}, 60.25, 10.5, 27.6f},
      {"across the antimeridian", {-45.0, 179.9}, -44.8, -179.7, 5.52f},
      {"far north, meridians converging", {80.0, 0.0}, 79.0, 30.0, 1.104f},
      {"700 NM away, the widest traffic radius", {51.5, -0.1}, 40.0, 5.0, 1.104f},
      {"1.4 NM at zoom 6", {30.0, 30.0}, 30.0 + 1.0 / 60.0, 30.0 + 1.0 / 60.0, 552.0f},
      {"0.01 NM at zoom 6", {30.0, 30.0}, 30.0, 30.0 + 0.01 / 52.0, 552.0f},
  };
  for (const auto& c : cases) {
    gdip::PointF projected = {NAN, NAN};
    ASSERT_TRUE(ScopeProjection(c.own, c.unitsPerNm).Project(GeoFix::At(c.latitude, c.longitude), projected)) << c.why;
    const gdip::PointF expected = PlacedLikeATarget(c.own, c.latitude, c.longitude, c.unitsPerNm);
    EXPECT_NEAR(projected.X, expected.X, 0.01) << c.why;
    EXPECT_NEAR(projected.Y, expected.Y, 0.01) << c.why;
  }
  // At the own aircraft the arc cosine of the placement leaves up to 5e-5 NM
  // (0.03 units at zoom 6); the projection gives the centre itself.
  gdip::PointF centre = {NAN, NAN};
  ASSERT_TRUE(ScopeProjection({12.0, 34.0}, 552.0f).Project(GeoFix::At(12.0, 34.0), centre));
  EXPECT_EQ(centre.X, 0.0f);
  EXPECT_EQ(centre.Y, 0.0f);
}

TEST(GeoProjection, LeavesOutWhatNoScopeShows) {
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* why;
    double latitude;
    double longitude;
  } cases[] = {
      {"the antipode", -10.0, -160.0},
      {"almost a quarter of the way round", 60.0, 120.0},
      {"2000 NM away", 10.0 + 2000.0 / 60.0, 20.0},
      {"not a number", kNan, 20.0},
  };
  const ScopeProjection projection({10.0, 20.0}, 1.104f);
  for (const auto& c : cases) {
    gdip::PointF point = {1.0f, 2.0f};
    EXPECT_FALSE(projection.Project(GeoFix::At(c.latitude, c.longitude), point)) << c.why;
    EXPECT_EQ(point.X, 1.0f) << c.why;
    EXPECT_EQ(point.Y, 2.0f) << c.why;
  }
  gdip::PointF point;
  EXPECT_TRUE(projection.Project(GeoFix::At(10.0 + 1700.0 / 60.0, 20.0), point)) << "1700 NM is still placed";
  EXPECT_NEAR(point.Y, -1700.0 * 1.104, 2.0);
}

}  // namespace
