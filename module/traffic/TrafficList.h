// The per-scope traffic store: the simulator's AI aircraft and the
// multiplayer gauge's players, side by side in one fixed array of slots.
#pragma once

#include <cstdint>

#include "TrafficTarget.h"
#include "WexnetLocator.h"
#include "host/HostInterfaces.h"

namespace pelmora {

constexpr uint32_t kMaxAiTargets = 300;  // the most AI aircraft ever asked of the host
constexpr uint32_t kWexnetRecordCount = 256;
constexpr uint32_t kTrafficSlots = kMaxAiTargets + kWexnetRecordCount;  // 556

// AI slots come first (0 to aiCount - 1), the gauge's players directly after
// them. The host traffic interface is bound once, at construction, and kept
// for the list's life; the host's panel services give no way to hand it back.
class TrafficList {
 public:
  TrafficList();
  TrafficList(const TrafficList&) = delete;
  TrafficList& operator=(const TrafficList&) = delete;

  // Radius in NM; a change (NaN counts as one) refreshes the AI slots at once.
  void SetRange(float radiusNm);
  // Once per frame, after SetRange and before drawing.
  void Refresh();

  TrafficTarget* GetTarget(uint32_t index);  // null at 556 and above
  const TrafficTarget* GetTarget(uint32_t index) const;
  uint32_t GetCount() const { return count; }
  // How many times the AI slots were asked of the host: while it stays the
  // same, so do they (the players change every frame).
  uint32_t AiRefreshes() const { return aiRefreshes; }
  // The host's answer right now; 0 without a traffic interface.
  uint32_t IsReducedMode();

 private:
  // ATC ids are read into a buffer of this size; names in reduced mode are
  // cut to one byte less.
  static constexpr uint32_t kAtcIdBufferSize = 16;
  // What the host said of one AI aircraft, in the host's units.
  struct AiValues {
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    double heading = 0.0;
    double groundSpeed = 0.0;
    char callsign[kAtcIdBufferSize] = {};
  };

  void RefreshAi();
  void ReadAiValues(uint32_t objectId, AiValues& values);
  void RefreshWexnet();

  double rangeNm;
  host::TrafficInfo* trafficInfo = nullptr;
  uint32_t varLatitude = 0;
  uint32_t varLongitude = 0;
  uint32_t varAltitude = 0;
  uint32_t varHeadingMagnetic = 0;
  uint32_t varHeadingTrue = 0;
  uint32_t varAltAboveGround = 0;
  uint32_t varGroundSpeed = 0;
  uint32_t varAtcId = 0;
  uint32_t unitDegrees = 0;
  uint32_t unitFeet = 0;
  uint32_t unitKnots = 0;
  // Room for all 556 ids, though at most 300 are asked for: a host that
  // writes more than it was allowed still writes into this array.
  uint32_t objectIds[kTrafficSlots] = {};
  uint32_t count = 0;
  uint32_t aiCount = 0;
  uint32_t wexnetCount = 0;
  uint32_t aiRefreshes = 0;
  TrafficTarget targets[kTrafficSlots];
  int32_t wexnetPresent = 0;
  WexnetMainDataFn mainDataFn = nullptr;
  void* wexnetData = nullptr;
};

}  // namespace pelmora
