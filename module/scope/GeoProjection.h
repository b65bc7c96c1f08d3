// Stored positions placed on the scope without great-circle trigonometry per
// point. A position keeps the sines and cosines of its latitude and
// longitude, worked out once when it is stored; the frame's projection then
// turns it into scope coordinates with multiplications only.
//
// The map is the target placement's own: the great-circle distance from the
// own aircraft times unitsPerNm, along the great-circle bearing, north up
// (an azimuthal equidistant projection). A position stored where a target is
// now lands on that target's symbol, at any zoom step and wherever the own
// aircraft has moved since.
#pragma once

#include "GdiplusFlat.h"
#include "core/ModuleState.h"

namespace pelmora {

// A position with the trigonometry the projection needs.
struct GeoFix {
  double latitude = 0.0;   // degrees, north positive
  double longitude = 0.0;  // degrees, east positive
  double sinLatitude = 0.0;
  double cosLatitude = 1.0;
  double sinLongitude = 0.0;
  double cosLongitude = 1.0;

  static GeoFix At(double latitudeDegrees, double longitudeDegrees);
};

class ScopeProjection {
 public:
  ScopeProjection() = default;  // everything at the centre
  ScopeProjection(const OwnPosition& own, float unitsPerNm);

  // The fix in scope coordinates (design units from the centre, x east,
  // y south). False, with point untouched, for a fix more than a twelfth of
  // the earth's circumference away (1800 NM), which no zoom step shows, or
  // one that is not a number.
  bool Project(const GeoFix& fix, gdip::PointF& point) const;

  // At least the distance, in design units, between the points of two fixes
  // that Project places and that lie `radians` apart, one of them at
  // `point` (or turned from there about the centre).
  float ReachUnits(double radians, gdip::PointF point) const;

 private:
  GeoFix centre;
  double unitsPerRadian = 0.0;
};

}  // namespace pelmora
