// The latitude-longitude box over a box of the scope: every position the
// projection lands inside the scope's box lies inside it, north up and
// turned, across the antimeridian and at high latitudes; where the border
// cannot bound the area (a pole within reach) it says so.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "scope/frame/GeoProjection.h"
#include "scope/map/MapReach.h"

namespace {

using pelmora::DesignBox;
using pelmora::OwnPosition;
using pelmora::ScopeRotation;
using pelmora::sectors::GeoBox;
using pelmora::sectors::PointFromDegrees;

// The element's reach at the design size, with a little margin.
constexpr DesignBox kReach = {-650.0f, -570.0f, 650.0f, 570.0f};

bool Inside(const DesignBox& box, gdip::PointF p) {
  return p.X >= box.left && p.X <= box.right && p.Y >= box.top && p.Y <= box.bottom;
}

TEST(MapReach, HoldsEveryPositionTheScopeShows) {
  const struct {
    const char* why;
    OwnPosition centre;
    double upDegrees;
  } cases[] = {
      {"mid latitudes, north up", {51.47, -0.46}, 0.0},
      {"mid latitudes, turned", {51.47, -0.46}, 137.0},
      {"the antimeridian", {-41.0, 179.9}, 0.0},
      {"the antimeridian from the west, turned", {-41.0, -179.95}, 300.0},
      {"high latitudes", {78.0, 15.0}, 45.0},
  };
  std::mt19937 random(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    for (double rangeNm : {3.5, 20.0, 150.0, 500.0}) {
      const double unitsPerNm = 552.0 / rangeNm;
      const ScopeRotation rotation(c.upDegrees);
      GeoBox box;
      if (!pelmora::LatLonBoxOver(c.centre, unitsPerNm, kReach, rotation, 5.0, box)) {
        // Only the poles' reach may refuse, and only at long range.
        EXPECT_GE(rangeNm, 150.0);
        EXPECT_GT(std::fabs(c.centre.latitude), 70.0);
        continue;
      }
      const pelmora::ScopeProjection projection(c.centre, static_cast<float>(unitsPerNm));
      // Positions out to the circle through the corners and beyond.
      const double spreadDegrees = rangeNm * 2.2 / 60.0;
      std::uniform_real_distribution<double> offset(-spreadDegrees, spreadDegrees);
      int shown = 0;
      for (int i = 0; i < 20000; ++i) {
        const double lat = c.centre.latitude + offset(random);
        const double lon = c.centre.longitude + offset(random) / std::cos(c.centre.latitude * 3.14159265 / 180.0);
        if (std::fabs(lat) > 89.0) continue;
        gdip::PointF p;
        if (!projection.Project(pelmora::GeoFix::At(lat, lon), p) || !Inside(kReach, rotation.Turned(p))) continue;
        ++shown;
        ASSERT_TRUE(box.Contains(PointFromDegrees(lat, lon > 180.0    ? lon - 360.0
                                                       : lon < -180.0 ? lon + 360.0
                                                                      : lon)))
            << "range " << rangeNm << " NM at " << lat << ", " << lon;
      }
      EXPECT_GT(shown, 1000) << "range " << rangeNm;
    }
  }
}

TEST(MapReach, RefusesWhereAPoleIsWithinReach) {
  GeoBox box;
  EXPECT_FALSE(pelmora::LatLonBoxOver({89.0, 0.0}, 552.0 / 150.0, kReach, ScopeRotation(), 5.0, box));
  EXPECT_FALSE(pelmora::LatLonBoxOver({-87.0, 40.0}, 552.0 / 150.0, kReach, ScopeRotation(30.0), 5.0, box));
  EXPECT_TRUE(pelmora::LatLonBoxOver({-87.0, 40.0}, 552.0 / 3.5, kReach, ScopeRotation(30.0), 5.0, box));
}

}  // namespace
