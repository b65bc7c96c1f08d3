// The per-scope traffic store: the simulator's AI aircraft and the
// multiplayer gauge's players, side by side in one fixed array of slots.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"
#include "host/HostInterfaces.h"
#include "scope/ModuleState.h"
#include "traffic/WexnetLocator.h"

namespace pelmora {

enum class TrafficSource : int32_t { FsAi = 0, Wexnet = 1 };

constexpr uint32_t kMaxAiTargets = 300;  // the most AI aircraft ever asked of the host
constexpr uint32_t kWexnetRecordCount = 256;
constexpr uint32_t kTrafficSlots = kMaxAiTargets + kWexnetRecordCount;  // 556
constexpr int kCallsignCapacity = 50;  // 49 characters and a NUL

// One slot. Readers only look at slots below the list's count.
class TrafficTarget {
 public:
  void SetPosition(double latitudeDegrees, double longitudeDegrees) {
    latitude = latitudeDegrees;
    longitude = longitudeDegrees;
  }
  // Copies at most 49 bytes of text (it need not be terminated beyond them)
  // and widens each byte to one 16-bit unit of the same value.
  void SetCallsign(const char* text);
  void SetAltitudeFeet(int32_t feet) { altitudeFeet = feet; }
  void SetHeading(double degrees) { heading = degrees; }
  void SetGroundSpeed(double knots) { groundSpeed = knots; }
  void SetSource(TrafficSource value) { source = value; }

  double Latitude() const { return latitude; }
  double Longitude() const { return longitude; }
  const char* Callsign() const { return callsign; }
  const gdip::Char* CallsignWide() const { return callsignWide; }
  int32_t AltitudeFeet() const { return altitudeFeet; }
  double Heading() const { return heading; }
  double GroundSpeed() const { return groundSpeed; }
  TrafficSource Source() const { return source; }

 private:
  double latitude = 0.0;   // degrees, north positive
  double longitude = 0.0;  // degrees, east positive
  char callsign[kCallsignCapacity] = {};
  gdip::Char callsignWide[kCallsignCapacity + 1] = {};
  int32_t altitudeFeet = 0;
  double heading = 0.0;      // degrees, magnetic or true by source and mode
  double groundSpeed = 0.0;  // knots
  TrafficSource source = TrafficSource::FsAi;
};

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
  uint32_t GetCount() const { return count; }
  // The host's answer right now; 0 without a traffic interface.
  uint32_t IsReducedMode();

 private:
  void RefreshAi();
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
  TrafficTarget targets[kTrafficSlots];
  int32_t wexnetPresent = 0;
  WexnetMainDataFn mainDataFn = nullptr;
  void* wexnetData = nullptr;
};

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
