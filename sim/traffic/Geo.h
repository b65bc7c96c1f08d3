// Positions on a sphere whose great circles measure 60 NM per degree, the
// same sphere the scope measures on. Degrees outside, radians inside.
#pragma once

#include <cmath>

namespace sim {

constexpr double kPi = 3.141592653589793;
constexpr double kNmPerRadian = 180.0 * 60.0 / kPi;
constexpr double kMetresPerNm = 1852.0;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kKmhPerKnot = 1.852;

// The simulator's raw position units.
constexpr double kLatitudeMetresPerTurn = 40007000.0;
constexpr double kLongitudeUnitsPerTurn = 281474976710656.0;  // 2^48

struct GeoPoint {
  double latitude;   // degrees, north positive
  double longitude;  // degrees, east positive, -180 to 180
};

inline double Radians(double degrees) { return degrees * kPi / 180.0; }
inline double Degrees(double radians) { return radians * 180.0 / kPi; }

inline double LatitudeToRaw(double degrees) { return degrees * kLatitudeMetresPerTurn / 360.0; }
inline double LongitudeToRaw(double degrees) { return degrees * kLongitudeUnitsPerTurn / 360.0; }

// Wraps to [0, 360).
inline double NormalizeHeading(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  return wrapped;
}

// Great-circle distance in NM (haversine, exact for small distances).
inline double DistanceNm(GeoPoint a, GeoPoint b) {
  const double dLat = Radians(b.latitude - a.latitude);
  const double dLon = Radians(b.longitude - a.longitude);
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(Radians(a.latitude)) * std::cos(Radians(b.latitude)) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2.0 * std::asin(std::sqrt(std::fmin(1.0, h))) * kNmPerRadian;
}

// The point reached from start along the great circle that leaves it on
// the given true course, after the given distance (negative goes back).
inline GeoPoint Destination(GeoPoint start, double courseDegrees, double distanceNm) {
  const double phi1 = Radians(start.latitude);
  const double lambda1 = Radians(start.longitude);
  const double course = Radians(courseDegrees);
  const double delta = distanceNm / kNmPerRadian;
  const double phi2 = std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(course));
  const double lambda2 = lambda1 + std::atan2(std::sin(course) * std::sin(delta) * std::cos(phi1),
                                              std::cos(delta) - std::sin(phi1) * std::sin(phi2));
  return {Degrees(phi2), NormalizeHeading(Degrees(lambda2) + 180.0) - 180.0};
}

}  // namespace sim
