/*
 * Keeps a pick attached to an aircraft by its call sign, because Follow rewrites the slot once
 * that call sign turns up elsewhere.
 */
#include "TargetPicks.h"

#include <cstdio>
#include <cstring>

namespace pelmora {

void TargetPick::Take(int32_t foundSlot, const TrafficTarget* target) {
  slot = foundSlot;
  // Cleared before the null check, so a missing target leaves no old call sign to match.
  callsign[0] = '\0';
  if (target == nullptr) return;
  std::snprintf(callsign, kCallsignCapacity, "%s", target->Callsign());
}

bool TargetPick::Matches(const char* targetCallsign) const {
  return callsign[0] != '\0' && std::strcmp(targetCallsign, callsign) == 0;
}

void TargetPicks::ForgetCallsigns() {
  first.callsign[0] = '\0';
  second.callsign[0] = '\0';
}

void TargetPicks::Reset() {
  second.slot = 0;
  first.slot = 0;
  ForgetCallsigns();
}

bool TargetPicks::Follow(uint32_t slot, const char* targetCallsign) {
  bool picked = false;
  if (first.Matches(targetCallsign)) {
    first.slot = static_cast<int32_t>(slot);
    picked = true;
  }
  // Tested even after a first match, since both picks may hold one call sign.
  if (second.Matches(targetCallsign)) {
    second.slot = static_cast<int32_t>(slot);
    picked = true;
  }
  return picked;
}

}  // namespace pelmora
