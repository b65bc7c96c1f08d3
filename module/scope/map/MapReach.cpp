#include "MapReach.h"

#include <algorithm>
#include <cmath>

#include "core/Units.h"

namespace pelmora {

namespace {

// Points along each side: between two of them a side's latitude and
// longitude stray from the straight line between theirs by far less than a
// nautical mile at any range the scope has.
constexpr int kPointsPerSide = 16;
// What the sampling may miss, and the rounding of the angles.
constexpr double kSlackNm = 1.0;
// Farther than this (a quarter of the circumference), or with a pole this
// near, the border does not bound the area.
constexpr double kMostReachNm = 5400.0;
constexpr double kPoleMarginNm = 60.0;

struct Bounds {
  double southDegrees = 90.0;
  double northDegrees = -90.0;
  double westDegrees = 180.0;  // east of the centre's longitude, in (-180, 180]
  double eastDegrees = -180.0;
};

// The position at design point `northUp` (x east, y south) off the centre.
void Extend(Bounds& bounds, double sinLat0, double cosLat0, double unitsPerNm, gdip::PointF northUp) {
  const double east = northUp.X, north = -static_cast<double>(northUp.Y);
  const double c = std::sqrt(east * east + north * north) / unitsPerNm / kNmPerRadian;
  const double bearing = std::atan2(east, north);
  const double sinLat = std::clamp(sinLat0 * std::cos(c) + cosLat0 * std::sin(c) * std::cos(bearing), -1.0, 1.0);
  const double deltaLon = std::atan2(std::sin(bearing) * std::sin(c) * cosLat0, std::cos(c) - sinLat0 * sinLat);
  const double latDegrees = std::asin(sinLat) / kRadiansPerDegree;
  const double lonDegrees = deltaLon / kRadiansPerDegree;
  bounds.southDegrees = std::min(bounds.southDegrees, latDegrees);
  bounds.northDegrees = std::max(bounds.northDegrees, latDegrees);
  bounds.westDegrees = std::min(bounds.westDegrees, lonDegrees);
  bounds.eastDegrees = std::max(bounds.eastDegrees, lonDegrees);
}

double FarthestCornerNm(const DesignBox& box, double unitsPerNm) {
  const double x = std::max(std::fabs(box.left), std::fabs(box.right));
  const double y = std::max(std::fabs(box.top), std::fabs(box.bottom));
  return std::sqrt(x * x + y * y) / unitsPerNm;
}

}  // namespace

bool LatLonBoxOver(const OwnPosition& centre, double unitsPerNm, const DesignBox& box, const ScopeRotation& rotation,
                   double growNm, sectors::GeoBox& out) {
  if (!(unitsPerNm > 0.0) || !(box.left <= box.right && box.top <= box.bottom)) return false;
  const double reachNm = FarthestCornerNm(box, unitsPerNm) + growNm + kSlackNm;
  const double poleNm = (90.0 - std::fabs(centre.latitude)) * 60.0;
  if (!(reachNm < kMostReachNm && reachNm + kPoleMarginNm < poleNm)) return false;
  const double lat0 = centre.latitude * kRadiansPerDegree;
  const double sinLat0 = std::sin(lat0), cosLat0 = std::cos(lat0);
  Bounds bounds;
  const gdip::PointF corners[4] = {
      {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
  for (int side = 0; side < 4; ++side) {
    const gdip::PointF from = corners[side], to = corners[(side + 1) % 4];
    for (int i = 0; i < kPointsPerSide; ++i) {
      const float t = static_cast<float>(i) / kPointsPerSide;
      const gdip::PointF screen = {from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t};
      Extend(bounds, sinLat0, cosLat0, unitsPerNm, rotation.Unturned(screen));
    }
  }
  // Degrees of longitude are shortest at the latitude farthest from the
  // equator; the pole test above keeps that well away from 90.
  const double growDegrees = (growNm + kSlackNm) / 60.0;
  const double south = bounds.southDegrees - growDegrees, north = bounds.northDegrees + growDegrees;
  const double farthest = std::max(std::fabs(south), std::fabs(north));
  const double growLonDegrees = growDegrees / std::cos(farthest * kRadiansPerDegree);
  const double westDegrees = bounds.westDegrees - growLonDegrees, eastDegrees = bounds.eastDegrees + growLonDegrees;
  if (eastDegrees - westDegrees >= 360.0) return false;
  out.south = sectors::AngleFromDegrees(south);
  out.north = sectors::AngleFromDegrees(north);
  out.west = sectors::AngleFromDegrees(centre.longitude + westDegrees);
  out.eastSpan = static_cast<uint32_t>(std::ceil((eastDegrees - westDegrees) * sectors::kUnitsPerDegree));
  return true;
}

}  // namespace pelmora
