/*
 * Converts raw positions to degrees and computes range and bearing on a sphere. ReadOwnPosition
 * refreshes the simulator records and stores the result in the module state; ComputeRangeBearing
 * works only on the positions it is given.
 */
#include "Positions.h"

#include <cmath>

#include "core/Units.h"
#include "host/PanelServices.h"

namespace pelmora {

namespace {

constexpr double kPerLatitudeMetre = 2.4995625765491038e-8;  // 1 / 40,007,000
constexpr double kPerLongitudeUnit = 3.552713678800501e-15;  // 2^-48

}  // namespace

// A quarter of the circumference, 10,001,750 m, gives 90 degrees.
double RawLatitudeToDegrees(double raw) { return raw * 360.0 * kPerLatitudeMetre; }
double RawLongitudeToDegrees(double raw) { return raw * 360.0 * kPerLongitudeUnit; }

const OwnPosition& ReadOwnPosition() {
  ModuleState& module = Module();
  host::ReadSimVariable(module.ownLatitudeRecord);
  host::ReadSimVariable(module.ownLongitudeRecord);
  module.ownPosition.latitude = RawLatitudeToDegrees(module.ownLatitudeRecord.value);
  module.ownPosition.longitude = RawLongitudeToDegrees(module.ownLongitudeRecord.value);
  // Refers to shared module state, so a later call changes what an earlier caller's reference
  // shows.
  return module.ownPosition;
}

RangeBearing ComputeRangeBearing(const OwnPosition& own, const TrafficTarget& target) {
  const double phi1 = own.latitude * kRadiansPerDegreeRounded;
  const double lambda1 = own.longitude * kRadiansPerDegreeRounded;
  const double phi2 = target.Latitude() * kRadiansPerDegreeRounded;
  const double lambda2 = target.Longitude() * kRadiansPerDegreeRounded;
  double cosine = std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(lambda2 - lambda1);
  // Rounding can lift the sum just past 1 for a target at the own position,
  // where acos would give NaN instead of 0. NaN stays NaN.
  if (cosine > 1.0) cosine = 1.0;
  if (cosine < -1.0) cosine = -1.0;
  const double range = std::acos(cosine) * kNmPerRadian;
  // Own longitude minus the target's flips the sign: from the equator, a target 90 degrees east
  // gives atan2(-1, 0), or -pi/2.
  const double bearing = std::fmod(
      std::atan2(std::sin(lambda1 - lambda2) * std::cos(phi2),
                 std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(lambda1 - lambda2)),
      kTwoPi);
  return {static_cast<float>(range), static_cast<float>(bearing)};
}

}  // namespace pelmora
