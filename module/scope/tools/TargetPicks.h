// The targets the measuring tools picked. A pick is a slot and the call sign
// found there; it follows its call sign when the traffic list is rebuilt,
// and an empty call sign is no pick and matches nothing.
#pragma once

#include <cstdint>

#include "traffic/TrafficTarget.h"

namespace pelmora {

struct TargetPick {
  int32_t slot = 0;
  char callsign[kCallsignCapacity] = {};

  // Slot and call sign of a target found there (none: an empty call sign).
  void Take(int32_t foundSlot, const TrafficTarget* target);
  bool Matches(const char* targetCallsign) const;
};

struct TargetPicks {
  TargetPick first;
  TargetPick second;

  // Both call signs empty; the slots stay.
  void ForgetCallsigns();
  // Both back to slot 0 and no call sign.
  void Reset();
  // Moves each pick whose call sign the target in this slot has there; the
  // last match in slot order wins. True when the target is picked.
  bool Follow(uint32_t slot, const char* targetCallsign);
};

}  // namespace pelmora
