#include "TrafficList.h"

#include <cmath>
#include <cstring>

#include "Positions.h"
#include "core/ModuleState.h"
#include "core/Numeric.h"
#include "core/Units.h"
#include "host/PanelServices.h"

namespace pelmora {

namespace {

constexpr double kFeetPerMetre = 3.2808;
constexpr double kKnotsPerKmh = 0.5399568034557235;
constexpr double kReducedModeGroundSpeed = 200.0;  // the host gives none then

// The gauge's player table: 256 records of 7,088 bytes. Fields are read by
// offset; bytes not listed are never touched.
constexpr size_t kRecordSize = 7088;
constexpr size_t kNameOffset = 0;
constexpr size_t kActiveOffset = 128;
constexpr size_t kLatitudeOffset = 136;
constexpr size_t kLongitudeOffset = 144;
constexpr size_t kAltitudeOffset = 152;
constexpr size_t kVelocityOffset = 160;  // two floats: the horizontal components, km/h
constexpr size_t kHeadingOffset = 180;

template <typename T>
T ReadField(const unsigned char* record, size_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

const char* const kTrafficInterfaceName = "ITrafficInfo";

}  // namespace

TrafficList::TrafficList() : rangeNm(std::nan("")) {
  host::HostInterfaceProvider* provider = host::QueryHostInterface(kTrafficInterfaceName);
  if (provider != nullptr) {
    trafficInfo = static_cast<host::TrafficInfo*>(provider->QueryInterface(kTrafficInterfaceName));
  }
  if (trafficInfo == nullptr) return;
  varLatitude = trafficInfo->GetVariableId("PLANE LATITUDE");
  varLongitude = trafficInfo->GetVariableId("PLANE LONGITUDE");
  varAltitude = trafficInfo->GetVariableId("PLANE ALTITUDE");
  varAltAboveGround = trafficInfo->GetVariableId("PLANE ALT ABOVE GROUND");
  varGroundSpeed = trafficInfo->GetVariableId("GROUND VELOCITY");
  varHeadingTrue = trafficInfo->GetVariableId("PLANE HEADING DEGREES TRUE");
  varHeadingMagnetic = trafficInfo->GetVariableId("PLANE HEADING DEGREES MAGNETIC");
  varAtcId = trafficInfo->GetVariableId("ATC ID");
  unitDegrees = trafficInfo->GetUnitId("DEGREES");
  unitFeet = trafficInfo->GetUnitId("FEET");
  unitKnots = trafficInfo->GetUnitId("KNOTS");
}

void TrafficList::SetRange(float radiusNm) {
  if (radiusNm == rangeNm) return;  // NaN on either side is a change
  rangeNm = radiusNm;
  RefreshAi();
}

void TrafficList::Refresh() {
  const WexnetLookup gauge = LocateWexnet();
  wexnetPresent = gauge.present ? 1 : 0;
  mainDataFn = gauge.mainDataFn;

  ModuleState& module = Module();
  host::ReadSimVariable(module.hostClockRecord);
  const double now = module.hostClockRecord.value;
  // A clock that stands still or runs backwards leaves only range changes
  // to refresh the AI slots; NaN never passes.
  if (module.lastAiRefreshTime + 1.0 < now) {
    module.lastAiRefreshTime = now;
    RefreshAi();
  }
  RefreshWexnet();
  count = wexnetCount + aiCount;
}

TrafficTarget* TrafficList::GetTarget(uint32_t index) { return index < kTrafficSlots ? &targets[index] : nullptr; }
const TrafficTarget* TrafficList::GetTarget(uint32_t index) const {
  return index < kTrafficSlots ? &targets[index] : nullptr;
}

uint32_t TrafficList::IsReducedMode() { return trafficInfo != nullptr ? trafficInfo->IsReducedMode() : 0; }

void TrafficList::RefreshAi() {
  if (trafficInfo == nullptr) return;
  ++aiRefreshes;
  const uint32_t written = trafficInfo->QueryAircraft(rangeNm * kMetresPerNm, kMaxAiTargets, objectIds);
  // A count beyond what was asked for would push the players out of their
  // slots; only the first 300 ids are used.
  aiCount = written < kMaxAiTargets ? written : kMaxAiTargets;

  // Values the host does not write keep what the previous aircraft left.
  AiValues values;
  for (uint32_t i = 0; i < aiCount; ++i) {
    ReadAiValues(objectIds[i], values);
    TrafficTarget& target = targets[i];
    target.SetPosition(values.latitude, values.longitude);
    target.SetAltitudeFeet(TruncateToInt32(values.altitude));
    target.SetHeading(values.heading);
    target.SetGroundSpeed(values.groundSpeed);
    target.SetCallsign(values.callsign);
    target.SetSource(TrafficSource::FsAi);
  }
}

// One aircraft's values, asked for as the host's mode has them.
void TrafficList::ReadAiValues(uint32_t objectId, AiValues& values) {
  trafficInfo->GetAircraftValue(objectId, varLatitude, unitDegrees, &values.latitude, 0);
  trafficInfo->GetAircraftValue(objectId, varLongitude, unitDegrees, &values.longitude, 0);
  char* callsign = values.callsign;
  callsign[0] = '\0';
  if (trafficInfo->IsReducedMode() != 0) {
    trafficInfo->GetAircraftValue(objectId, varAltitude, unitFeet, &values.altitude, 0);
    trafficInfo->GetAircraftValue(objectId, varHeadingTrue, unitDegrees, &values.heading, 0);
    const char* name = trafficInfo->GetAircraftName(objectId);
    if (name == nullptr) name = "";  // no name text: an empty call sign
    uint32_t length = 0;
    while (length < kAtcIdBufferSize - 1 && name[length] != '\0') {
      callsign[length] = name[length];
      ++length;
    }
    callsign[length] = '\0';
    values.groundSpeed = kReducedModeGroundSpeed;
  } else {
    trafficInfo->GetAircraftValue(objectId, varHeadingMagnetic, unitDegrees, &values.heading, 0);
    trafficInfo->GetAircraftValue(objectId, varAltAboveGround, unitFeet, &values.altitude, 0);
    trafficInfo->GetAircraftValue(objectId, varGroundSpeed, unitKnots, &values.groundSpeed, 0);
    trafficInfo->GetAircraftText(objectId, varAtcId, callsign, kAtcIdBufferSize, 0);
    // A host that fills all 16 bytes leaves no NUL: cut at 15.
    callsign[kAtcIdBufferSize - 1] = '\0';
  }
}

void TrafficList::RefreshWexnet() {
  uint32_t n = 0;
  // A gauge that reports success without giving its table shows nothing,
  // rather than a table from an earlier frame that may be gone.
  wexnetData = nullptr;
  if (wexnetPresent != 0 && mainDataFn != nullptr && mainDataFn(&wexnetData) == 1 && wexnetData != nullptr) {
    for (size_t index = 0; index < kWexnetRecordCount; ++index) {
      const unsigned char* record = static_cast<const unsigned char*>(wexnetData) + index * kRecordSize;
      if (ReadField<int32_t>(record, kActiveOffset) == 0) continue;
      TrafficTarget& target = targets[aiCount + n];
      target.SetPosition(RawLatitudeToDegrees(ReadField<double>(record, kLatitudeOffset)),
                         RawLongitudeToDegrees(ReadField<double>(record, kLongitudeOffset)));
      const int32_t wholeMetres = TruncateToInt32(ReadField<double>(record, kAltitudeOffset));
      target.SetAltitudeFeet(TruncateToInt32(wholeMetres * kFeetPerMetre));
      target.SetHeading(ReadField<float>(record, kHeadingOffset));
      const double first = ReadField<float>(record, kVelocityOffset);
      const double second = ReadField<float>(record, kVelocityOffset + sizeof(float));
      target.SetGroundSpeed(std::sqrt(first * first + second * second) * kKnotsPerKmh);
      // The name field is 128 bytes; SetCallsign reads at most 49 of them,
      // so a name without a NUL is cut, not overrun.
      target.SetCallsign(reinterpret_cast<const char*>(record + kNameOffset));
      target.SetSource(TrafficSource::Wexnet);
      ++n;
    }
  }
  wexnetCount = n;
}

}  // namespace pelmora
