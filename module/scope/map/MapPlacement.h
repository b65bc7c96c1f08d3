// Map positions onto the scope: a fixed-point position of the map is
// placed by the scope's projection, its sines and cosines from a table and
// a short series instead of the library's trigonometry, so that a frame
// can place tens of thousands of vertices. The angles are the same as
// those of the targets' placement (the same degrees-to-radians factor), so
// a map point and a target at one position land together.
#pragma once

#include <cstdint>

#include "core/Units.h"
#include "scope/frame/GeoProjection.h"
#include "sectors/GeoPoint.h"

namespace pelmora {

struct SineCosine {
  double sine;
  double cosine;
};

// sin and cos of binary angles (2^32 units to the turn), within 1e-15 of
// the library's for the same angle in radians: the table steps 2^20 units
// (about 0.09 degrees) over half a turn; the rest of an angle is below
// 1.6e-3 radians, where the series' next terms are below 1e-19.
class SineCosineTable {
 public:
  static const SineCosineTable& Once();

  SineCosine Of(int32_t angle) const {
    // A negative angle by the symmetries, never by adding a turn: the
    // targets' factor makes a turn not quite 2 pi.
    const uint32_t magnitude = angle < 0 ? 0u - static_cast<uint32_t>(angle) : static_cast<uint32_t>(angle);
    const uint32_t step = magnitude >> kStepShift;
    const double b = static_cast<double>(magnitude & ((1u << kStepShift) - 1)) * kRadiansPerUnit;
    const double b2 = b * b;
    const double sinB = b * (1.0 - b2 / 6.0 * (1.0 - b2 / 20.0));
    const double cosB = 1.0 - b2 / 2.0 * (1.0 - b2 / 12.0 * (1.0 - b2 / 30.0));
    const double sine = sine_[step] * cosB + cosine_[step] * sinB;
    const double cosine = cosine_[step] * cosB - sine_[step] * sinB;
    return {angle < 0 ? -sine : sine, cosine};
  }

  // p placed by `projection` about the position `centre`, the projection's
  // own centre to the unit: the longitude difference is taken in whole
  // units, exactly, and needs one table lookup.
  bool Place(const ScopeProjection& projection, sectors::GeoPoint centre, sectors::GeoPoint p,
             gdip::PointF& point) const {
    const SineCosine lat = Of(p.lat);
    const SineCosine deltaLon =
        Of(static_cast<int32_t>(static_cast<uint32_t>(p.lon) - static_cast<uint32_t>(centre.lon)));
    return projection.ProjectOff(lat.sine, lat.cosine, deltaLon.sine, deltaLon.cosine, point);
  }

 private:
  // Radians a unit, by the targets' own degrees-to-radians factor.
  static constexpr double kRadiansPerUnit = 360.0 / 4294967296.0 * kRadiansPerDegreeRounded;
  static constexpr int kStepShift = 20;
  static constexpr int kSteps = (1 << (31 - kStepShift)) + 1;

  SineCosineTable();
  double sine_[kSteps];
  double cosine_[kSteps];
};

}  // namespace pelmora
