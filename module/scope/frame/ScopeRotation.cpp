#include "ScopeRotation.h"

#include <cmath>

#include "core/Units.h"

namespace pelmora {

ScopeRotation::ScopeRotation(double upDegrees)
    : upDegrees_(upDegrees),
      cos_(std::cos(upDegrees * kRadiansPerDegree)),
      sin_(std::sin(upDegrees * kRadiansPerDegree)) {}

double ScopeRotation::TrueDegrees(double screenDegrees) const { return WrapDegrees(screenDegrees + upDegrees_); }

// With y down, turning by +a clockwise on the screen is x' = x cos a - y sin a,
// y' = x sin a + y cos a; ToScreen turns by -up, ToNorthUp by +up.
gdip::PointF ScopeRotation::ToNorthUp(gdip::PointF p) const {
  return {static_cast<float>(p.X * cos_ - p.Y * sin_), static_cast<float>(p.X * sin_ + p.Y * cos_)};
}

}  // namespace pelmora
