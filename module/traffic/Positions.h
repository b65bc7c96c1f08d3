// Positions: the simulator's raw position units, the own aircraft's
// position, and range and bearing from it to a target.
#pragma once

#include "TrafficTarget.h"
#include "core/ModuleState.h"

namespace pelmora {

// Raw simulator positions, shared by the own aircraft and the multiplayer
// gauge's records: latitude in metres north of the equator (40,007,000 m to
// 360 degrees), longitude in 2^48 units per turn.
double RawLatitudeToDegrees(double raw);
double RawLongitudeToDegrees(double raw);

// Refreshes and returns the module-wide own-aircraft position.
const OwnPosition& ReadOwnPosition();

struct RangeBearing {
  float rangeNm;
  // Initial true bearing from own aircraft to target with its sign
  // reversed, -pi to pi: a target due east gives -pi/2.
  float bearingRadians;
};
// Great circle by the spherical law of cosines. A target at the own
// position has range 0; positions that are not numbers give NaN results.
RangeBearing ComputeRangeBearing(const OwnPosition& own, const TrafficTarget& target);

}  // namespace pelmora
