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
  // Inline: every history dot of every target asks for it.
  bool Project(const GeoFix& fix, gdip::PointF& point) const {
    // The longitude difference (fix minus centre) by the angle-difference rules.
    const double cosDeltaLon = fix.cosLongitude * centre_.cosLongitude + fix.sinLongitude * centre_.sinLongitude;
    const double sinDeltaLon = fix.sinLongitude * centre_.cosLongitude - fix.cosLongitude * centre_.sinLongitude;
    return ProjectOff(fix.sinLatitude, fix.cosLatitude, sinDeltaLon, cosDeltaLon, point);
  }

  // The same from the fix's latitude and its longitude less the centre's,
  // by their sines and cosines.
  bool ProjectOff(double sinLatitude, double cosLatitude, double sinDeltaLon, double cosDeltaLon,
                  gdip::PointF& point) const {
    // East and north components of the direction to the fix, each scaled by
    // the sine of the angular distance; the cosine tells the near hemisphere.
    const double east = cosLatitude * sinDeltaLon;
    const double north = centre_.cosLatitude * sinLatitude - centre_.sinLatitude * cosLatitude * cosDeltaLon;
    const double cosDistance = centre_.sinLatitude * sinLatitude + centre_.cosLatitude * cosLatitude * cosDeltaLon;
    const double sineSquared = east * east + north * north;
    if (!(cosDistance > 0.0 && sineSquared <= kFarthestSineSquared)) return false;
    const double scale = DistanceOverSine(sineSquared) * unitsPerRadian_;
    point = {static_cast<float>(east * scale), static_cast<float>(-north * scale)};
    return true;
  }

  // At least the distance, in design units, between the points of two fixes
  // that Project places and that lie `radians` apart, one of them at
  // `point` (or turned from there about the centre).
  float ReachUnits(double radians, gdip::PointF point) const;

 private:
  // Fixes whose angular distance has a squared sine above this (30 degrees,
  // 1800 NM) are not placed: the series below is meant for short distances,
  // and beyond 90 degrees the sine no longer tells the distance.
  static constexpr double kFarthestSineSquared = 0.25;

  // asin(s) / s as a series in s squared: the angular distance over its
  // sine. Relative error below 3e-5 at 30 degrees and 3e-9 at 700 NM, the
  // widest traffic radius.
  static double DistanceOverSine(double sineSquared) {
    const double x = sineSquared;
    return 1.0 + x * (1.0 / 6.0 + x * (3.0 / 40.0 + x * (5.0 / 112.0 + x * (35.0 / 1152.0))));
  }

  GeoFix centre_;
  double unitsPerRadian_ = 0.0;
};

}  // namespace pelmora
