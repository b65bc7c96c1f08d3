#include "scope/GeoProjection.h"

#include <cmath>

#include "core/Units.h"

namespace pelmora {

namespace {

// Fixes whose angular distance has a squared sine above this (30 degrees,
// 1800 NM) are not placed: the series below is meant for short distances,
// and beyond 90 degrees the sine no longer tells the distance.
constexpr double kFarthestSineSquared = 0.25;

// asin(s) / s as a series in s squared: the angular distance over its sine.
// Relative error below 3e-5 at 30 degrees and 3e-9 at 700 NM, the widest
// traffic radius.
double DistanceOverSine(double sineSquared) {
  const double x = sineSquared;
  return 1.0 + x * (1.0 / 6.0 + x * (3.0 / 40.0 + x * (5.0 / 112.0 + x * (35.0 / 1152.0))));
}

// Within the distance Project places (30 degrees), the map stretches
// distances across the line of sight by at most 30 degrees over their sine,
// 1.047. The series and the rounding move points by less than 1e-4 of their
// distance from the centre; a design unit more covers the rest.
constexpr double kMostStretch = 1.05;
constexpr double kSeriesSlack = 1e-4;

}  // namespace

GeoFix GeoFix::At(double latitudeDegrees, double longitudeDegrees) {
  const double phi = latitudeDegrees * kRadiansPerDegreeRounded;
  const double lambda = longitudeDegrees * kRadiansPerDegreeRounded;
  return {latitudeDegrees, longitudeDegrees, std::sin(phi), std::cos(phi), std::sin(lambda), std::cos(lambda)};
}

ScopeProjection::ScopeProjection(const OwnPosition& own, float unitsPerNm)
    : centre(GeoFix::At(own.latitude, own.longitude)), unitsPerRadian(unitsPerNm * kNmPerRadian) {}

bool ScopeProjection::Project(const GeoFix& fix, gdip::PointF& point) const {
  // The longitude difference (fix minus centre) by the angle-difference rules.
  const double cosDeltaLon = fix.cosLongitude * centre.cosLongitude + fix.sinLongitude * centre.sinLongitude;
  const double sinDeltaLon = fix.sinLongitude * centre.cosLongitude - fix.cosLongitude * centre.sinLongitude;
  // East and north components of the direction to the fix, each scaled by
  // the sine of the angular distance; the cosine tells the near hemisphere.
  const double east = fix.cosLatitude * sinDeltaLon;
  const double north = centre.cosLatitude * fix.sinLatitude - centre.sinLatitude * fix.cosLatitude * cosDeltaLon;
  const double cosDistance = centre.sinLatitude * fix.sinLatitude + centre.cosLatitude * fix.cosLatitude * cosDeltaLon;
  const double sineSquared = east * east + north * north;
  if (!(cosDistance > 0.0 && sineSquared <= kFarthestSineSquared)) return false;
  const double scale = DistanceOverSine(sineSquared) * unitsPerRadian;
  point = {static_cast<float>(east * scale), static_cast<float>(-north * scale)};
  return true;
}

float ScopeProjection::ReachUnits(double radians, gdip::PointF point) const {
  const double apart = radians * unitsPerRadian * kMostStretch;
  const double fromCentre = std::fabs(point.X) + std::fabs(point.Y) + apart;
  return static_cast<float>(apart + kSeriesSlack * fromCentre + 1.0);
}

}  // namespace pelmora
