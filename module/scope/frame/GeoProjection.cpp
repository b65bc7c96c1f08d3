#include "GeoProjection.h"

#include <cmath>

#include "core/Units.h"

namespace pelmora {

namespace {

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
    : centre_(GeoFix::At(own.latitude, own.longitude)), unitsPerRadian_(unitsPerNm * kNmPerRadian) {}

float ScopeProjection::ReachUnits(double radians, gdip::PointF point) const {
  const double apart = radians * unitsPerRadian_ * kMostStretch;
  const double fromCentre = std::fabs(point.X) + std::fabs(point.Y) + apart;
  return static_cast<float>(apart + kSeriesSlack * fromCentre + 1.0);
}

}  // namespace pelmora
