#include "GeoPoint.h"

namespace pelmora::sectors {

GeoBox GrownBy(const GeoBox& box, double nm) {
  const int64_t grow = static_cast<int64_t>(std::ceil(nm * kUnitsPerNmLatitude));
  GeoBox grown = box;
  grown.south = static_cast<int32_t>(box.south - grow < -kNorthPole ? -kNorthPole : box.south - grow);
  grown.north = static_cast<int32_t>(box.north + grow > kNorthPole ? kNorthPole : box.north + grow);
  // A degree of longitude is shortest at the latitude farthest from the
  // equator; within about a degree of a pole every longitude is near.
  const int32_t farthest = -grown.south > grown.north ? -grown.south : grown.north;
  const double cosLatitude = std::cos(DegreesFromAngle(farthest) * (3.14159265358979323846 / 180.0));
  const double lonGrow = cosLatitude > 1e-6 ? grow / cosLatitude : 1e19;
  const double span = static_cast<double>(box.eastSpan) + 2.0 * lonGrow;
  if (span >= 4294967295.0 || farthest >= kNorthPole - static_cast<int32_t>(kUnitsPerDegree)) {
    grown.west = 0;
    grown.eastSpan = 0xFFFFFFFFu;
    return grown;
  }
  grown.west = static_cast<int32_t>(static_cast<uint32_t>(box.west) - static_cast<uint32_t>(lonGrow));
  grown.eastSpan = static_cast<uint32_t>(span);
  return grown;
}

}  // namespace pelmora::sectors
