// Positions of the map in fixed point: latitude and longitude as binary
// angles, 2^32 units to the full turn (about 0.009 m a unit). A longitude
// wraps by itself at the antimeridian (+180 and -180 are the same value),
// and the difference of two longitudes taken as int32_t is the shorter way
// round. Latitudes run from -2^30 (90 S) to 2^30 (90 N).
#pragma once

#include <cmath>
#include <cstdint>

namespace pelmora::sectors {

constexpr double kUnitsPerDegree = 4294967296.0 / 360.0;
constexpr int32_t kNorthPole = 1 << 30;
// Units of latitude to a nautical mile (a minute of arc).
constexpr double kUnitsPerNmLatitude = kUnitsPerDegree / 60.0;

struct GeoPoint {
  int32_t lat = 0;
  int32_t lon = 0;
};
inline bool operator==(GeoPoint a, GeoPoint b) { return a.lat == b.lat && a.lon == b.lon; }
inline bool operator!=(GeoPoint a, GeoPoint b) { return !(a == b); }

// Degrees, nearest unit; a longitude east of 180 comes back west of it.
inline int32_t AngleFromDegrees(double degrees) {
  const double units = std::floor(degrees * kUnitsPerDegree + 0.5);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(units)));
}
inline double DegreesFromAngle(int32_t angle) { return angle / kUnitsPerDegree; }
inline GeoPoint PointFromDegrees(double latitude, double longitude) {
  return {AngleFromDegrees(latitude), AngleFromDegrees(longitude)};
}

// A latitude band and a longitude band that starts at `west` and runs
// `eastSpan` units east (wrapping past 180); eastSpan 0xFFFFFFFF is every
// longitude.
struct GeoBox {
  int32_t south = 0;
  int32_t north = 0;
  int32_t west = 0;
  uint32_t eastSpan = 0;

  bool Touches(const GeoBox& other) const {
    if (other.north < south || other.south > north) return false;
    const uint32_t fromWest = static_cast<uint32_t>(other.west) - static_cast<uint32_t>(west);
    const uint32_t fromOther = static_cast<uint32_t>(west) - static_cast<uint32_t>(other.west);
    return fromWest <= eastSpan || fromOther <= other.eastSpan;
  }
  bool Contains(GeoPoint p) const {
    return p.lat >= south && p.lat <= north && static_cast<uint32_t>(p.lon) - static_cast<uint32_t>(west) <= eastSpan;
  }
};

// The smallest box around a segment going the shorter way round.
inline GeoBox BoxOf(GeoPoint a, GeoPoint b) {
  const int32_t dLon = static_cast<int32_t>(static_cast<uint32_t>(b.lon) - static_cast<uint32_t>(a.lon));
  GeoBox box;
  box.south = a.lat < b.lat ? a.lat : b.lat;
  box.north = a.lat < b.lat ? b.lat : a.lat;
  box.west = dLon >= 0 ? a.lon : b.lon;
  box.eastSpan = dLon >= 0 ? static_cast<uint32_t>(dLon) : 0u - static_cast<uint32_t>(dLon);
  return box;
}

// The box grown by `nm` on every side (longitude by the widest the
// box's latitudes need; every longitude near the poles).
GeoBox GrownBy(const GeoBox& box, double nm);

// A box of `nm` around a point.
inline GeoBox BoxAround(GeoPoint p, double nm) { return GrownBy(BoxOf(p, p), nm); }

}  // namespace pelmora::sectors
