// How long a target's leader line is, in design units.
#pragma once

#include <cstdint>

#include "core/Units.h"

namespace pelmora {

// With leaderMinutes 0 the fixed 0.2 design units per knot, whatever the
// zoom (two float factors, 0.002 and 100, as the leader has always been
// made). With N minutes the distance the target flies in that time at its
// ground speed, at the current zoom: the leader ends where it will be.
inline float LeaderLengthUnits(double groundSpeedKnots, int32_t leaderMinutes, float unitsPerNm) {
  constexpr float kLeaderFactor = 0.002f;
  constexpr float kLeaderScale = 100.0f;
  if (leaderMinutes <= 0) return static_cast<float>(groundSpeedKnots * kLeaderFactor * kLeaderScale);
  return static_cast<float>(groundSpeedKnots * leaderMinutes / kSecondsPerMinute * unitsPerNm);
}

}  // namespace pelmora
