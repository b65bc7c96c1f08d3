// Map positions onto the scope: a fixed-point position of the map becomes
// the GeoFix the scope's projection takes, with its sines and cosines from
// a table and a short series instead of the library's trigonometry, so
// that a frame can place tens of thousands of vertices. The angles are the
// same as those of the targets' placement (the same degrees-to-radians
// factor), so a map point and a target at one position land together.
#pragma once

#include "scope/frame/GeoProjection.h"
#include "sectors/GeoPoint.h"

namespace pelmora {

// sin and cos of a binary angle (2^32 units to the turn) within 1e-15 of
// the library's for the same angle in radians.
struct SineCosine {
  double sine;
  double cosine;
};
SineCosine SineCosineOf(int32_t angle);

inline GeoFix FixOf(sectors::GeoPoint p) {
  const SineCosine lat = SineCosineOf(p.lat);
  const SineCosine lon = SineCosineOf(p.lon);
  return {
      sectors::DegreesFromAngle(p.lat), sectors::DegreesFromAngle(p.lon), lat.sine, lat.cosine, lon.sine, lon.cosine};
}

}  // namespace pelmora
