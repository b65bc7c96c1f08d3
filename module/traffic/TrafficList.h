// The per-scope traffic store: the simulator's AI aircraft and the
// multiplayer gauge's players, side by side in one fixed array of slots.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"
#include "host/HostInterfaces.h"
#include "scope/ModuleState.h"

namespace pelmora {

enum class TrafficSource : int32_t { FsAi = 0, Wexnet = 1 };

constexpr uint32_t kMaxAiTargets = 300;
constexpr uint32_t kWexnetRecordCount = 256;
constexpr uint32_t kTrafficSlots = kMaxAiTargets + kWexnetRecordCount;  // 556
constexpr int kCallsignCapacity = 50;  // 49 characters and a NUL

class TrafficTarget {
 public:
  void SetPosition(double latitudeDegrees, double longitudeDegrees) {
    latitude_ = latitudeDegrees;
    longitude_ = longitudeDegrees;
  }
  void SetCallsign(const char* text);
  void SetAltitudeFeet(int32_t feet) { altitudeFeet_ = feet; }
  void SetHeading(double degrees) { heading_ = degrees; }
  void SetGroundSpeed(double knots) { groundSpeed_ = knots; }
  void SetSource(TrafficSource source) { source_ = source; }

  double Latitude() const { return latitude_; }
  double Longitude() const { return longitude_; }
  const char* Callsign() const { return callsign_; }
  const gdip::Char* CallsignWide() const { return callsignWide_; }
  int32_t AltitudeFeet() const { return altitudeFeet_; }
  double Heading() const { return heading_; }
  double GroundSpeed() const { return groundSpeed_; }
  TrafficSource Source() const { return source_; }

 private:
  double latitude_ = 0.0;
  double longitude_ = 0.0;
  char callsign_[kCallsignCapacity] = {};
  gdip::Char callsignWide_[kCallsignCapacity + 1] = {};
  int32_t altitudeFeet_ = 0;
  double heading_ = 0.0;
  double groundSpeed_ = 0.0;
  TrafficSource source_ = TrafficSource::FsAi;
};

class TrafficList {
 public:
  TrafficList();
  TrafficList(const TrafficList&) = delete;
  TrafficList& operator=(const TrafficList&) = delete;

  // Radius in NM; a change (NaN counts as one) refreshes the AI slots at once.
  void SetRange(float radiusNm);
  // Once per frame, before drawing.
  void Refresh();

  TrafficTarget* GetTarget(uint32_t index);  // null at 556 and above
  uint32_t GetCount() const { return count_; }
  uint32_t IsReducedMode();

 private:
  void RefreshAi();
  void RefreshWexnet();
  void LocateWexnet();

  double rangeNm_;
  host::TrafficInfo* trafficInfo_ = nullptr;
  uint32_t varLatitude_ = 0;
  uint32_t varLongitude_ = 0;
  uint32_t varAltitude_ = 0;
  uint32_t varHeadingMagnetic_ = 0;
  uint32_t varHeadingTrue_ = 0;
  uint32_t varAltAboveGround_ = 0;
  uint32_t varGroundSpeed_ = 0;
  uint32_t varAtcId_ = 0;
  uint32_t unitDegrees_ = 0;
  uint32_t unitFeet_ = 0;
  uint32_t unitKnots_ = 0;
  uint32_t objectIds_[kTrafficSlots] = {};
  uint32_t count_ = 0;
  uint32_t aiCount_ = 0;
  uint32_t wexnetCount_ = 0;
  TrafficTarget targets_[kTrafficSlots];
  int32_t wexnetPresent_ = 0;
  using MainDataFn = int32_t (*)(void** data);
  MainDataFn mainDataFn_ = nullptr;
  void* wexnetData_ = nullptr;
};

// Refreshes and returns the module-wide own-aircraft position.
const OwnPosition& ReadOwnPosition();

struct RangeBearing {
  float rangeNm;
  float bearingRadians;  // initial true bearing to the target, sign reversed
};
RangeBearing ComputeRangeBearing(const OwnPosition& own, const TrafficTarget& target);

}  // namespace pelmora
