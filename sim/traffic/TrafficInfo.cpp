/*
 * Answers questions about the traffic from the model's current state. A caller turns variable and
 * unit names into ids, fetches a list of object ids, and then reads one value per call with those
 * ids. Bad ids raise no error: lookups return 0 or an empty text, and the value calls leave the
 * caller's memory untouched. Every interface call is counted under its slot number.
 */
#include "TrafficInfo.h"

#include <cstring>

namespace sim {

namespace {

// A variable can be read in a unit only if both have the same quantity. No unit has Text, which
// keeps text variables out of AircraftNumber.
enum class Quantity { Angle, Length, Speed, Text };

// Ids are arbitrary but distinct from the unit ids, so a reader that mixes
// them up reads nothing.
enum VariableId : uint32_t {
  // The rest count on from here up to 28, while units use 1 to 5. Neither uses 0, the answer for
  // an unknown name.
  kLatitude = 21,
  kLongitude,
  kAltitude,
  kAltAboveGround,
  kGroundVelocity,
  kHeadingTrue,
  kHeadingMagnetic,
  kAtcId,
};

struct Variable {
  const char* name;
  uint32_t id;
  Quantity quantity;
};

const Variable kVariables[] = {
    {"PLANE LATITUDE", kLatitude, Quantity::Angle},
    {"PLANE LONGITUDE", kLongitude, Quantity::Angle},
    {"PLANE ALTITUDE", kAltitude, Quantity::Length},
    {"PLANE ALT ABOVE GROUND", kAltAboveGround, Quantity::Length},
    {"GROUND VELOCITY", kGroundVelocity, Quantity::Speed},
    {"PLANE HEADING DEGREES TRUE", kHeadingTrue, Quantity::Angle},
    {"PLANE HEADING DEGREES MAGNETIC", kHeadingMagnetic, Quantity::Angle},
    {"ATC ID", kAtcId, Quantity::Text},
};

struct Unit {
  const char* name;
  uint32_t id;
  Quantity quantity;
  double perBaseUnit;  // base units: degrees, feet, knots
};

// Values are multiplied by the factor: a heading of 90 degrees in RADIANS is 90 * pi / 180, about
// 1.571.
const Unit kUnits[] = {
    {"DEGREES", 1, Quantity::Angle, 1.0},
    {"RADIANS", 2, Quantity::Angle, kPi / 180.0},
    {"FEET", 3, Quantity::Length, 1.0},
    {"METERS", 4, Quantity::Length, kMetresPerFoot},
    {"KNOTS", 5, Quantity::Speed, 1.0},
};

const Variable* FindVariable(uint32_t id) {
  for (const Variable& variable : kVariables) {
    if (variable.id == id) return &variable;
  }
  return nullptr;
}

const Unit* FindUnit(uint32_t id) {
  for (const Unit& unit : kUnits) {
    if (unit.id == id) return &unit;
  }
  return nullptr;
}

}  // namespace

void TrafficInfo::ResetCalls() {
  for (int& calls : calls_) calls = 0;
}

uint32_t TrafficInfo::VariableIdByName(const char* name) {
  ++calls_[8];
  for (const Variable& variable : kVariables) {
    // The match is exact, including upper and lower case.
    if (std::strcmp(variable.name, name) == 0) return variable.id;
  }
  return 0;
}

uint32_t TrafficInfo::UnitIdByName(const char* name) {
  ++calls_[9];
  for (const Unit& unit : kUnits) {
    if (std::strcmp(unit.name, name) == 0) return unit.id;
  }
  return 0;
}

// In ordinary mode the user's own aircraft comes first, as the simulator's
// own list has it; in reduced mode it is not listed.
uint32_t TrafficInfo::AircraftWithin(double radiusMetres, uint32_t maxCount, uint32_t* objectIds) {
  ++calls_[10];
  uint32_t written = 0;
  const double radiusNm = radiusMetres / kMetresPerNm;
  // The own aircraft is at distance 0, so any radius from 0 up includes it. It takes one of the
  // maxCount places.
  if (!reduced_ && written < maxCount && radiusNm >= 0.0) objectIds[written++] = TrafficModel::kOwnObjectId;
  const std::vector<ScenarioAircraft>& ai = model_.Ai();
  // Goes in scenario order, not by distance, and stops when the buffer is full. With maxCount 3 in
  // ordinary mode, the result is the own aircraft and the first two AI aircraft in range, even if
  // a later one is nearer.
  for (size_t i = 0; i < ai.size() && written < maxCount; ++i) {
    if (DistanceNm(model_.Own().position, ai[i].position) <= radiusNm) objectIds[written++] = TrafficModel::AiObjectId(i);
  }
  return written;
}

void TrafficInfo::AircraftNumber(uint32_t objectId, uint32_t variableId, uint32_t unitId, double* value, uint32_t) {
  ++calls_[12];
  const ScenarioAircraft* aircraft = model_.Find(objectId);
  const Variable* variable = FindVariable(variableId);
  const Unit* unit = FindUnit(unitId);
  // Value keeps what the caller put there, so a caller can tell a refusal only by setting it
  // beforehand.
  if (aircraft == nullptr || variable == nullptr || unit == nullptr || variable->quantity != unit->quantity) return;
  double base = 0.0;
  switch (variable->id) {
    case kLatitude: base = aircraft->position.latitude; break;
    case kLongitude: base = aircraft->position.longitude; break;
    case kAltitude: base = aircraft->altitudeFeet; break;
    case kAltAboveGround: base = TrafficModel::AltAboveGroundFeet(*aircraft); break;
    case kGroundVelocity: base = aircraft->groundSpeedKnots; break;
    case kHeadingTrue: base = aircraft->headingTrue; break;
    case kHeadingMagnetic: base = model_.HeadingMagnetic(*aircraft); break;
    default: return;
  }
  *value = base * unit->perBaseUnit;
}

void TrafficInfo::AircraftText(uint32_t objectId, uint32_t variableId, char* buffer, uint32_t size, uint32_t) {
  ++calls_[13];
  const ScenarioAircraft* aircraft = model_.Find(objectId);
  const Variable* variable = FindVariable(variableId);
  // Size 0 has to be refused here: size - 1 is unsigned and would wrap to a huge length below.
  if (aircraft == nullptr || variable == nullptr || variable->quantity != Quantity::Text || size == 0) return;
  // The ATC ID is the only text variable in the table, so no choice by id is needed.
  const std::string& text = aircraft->atcId;
  // With size 8, a 10-byte id is cut to 7 bytes, leaving room for the terminator.
  const size_t length = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

uint32_t TrafficInfo::ReducedMode() {
  ++calls_[15];
  return reduced_ ? 1 : 0;
}

const char* TrafficInfo::AircraftName(uint32_t objectId) {
  ++calls_[16];
  const ScenarioAircraft* aircraft = model_.Find(objectId);
  // Points into the model's own string, so changing that name or the aircraft list can invalidate
  // it.
  return aircraft != nullptr ? aircraft->name.c_str() : "";
}

void* TrafficInfoProvider::QueryInterface(const char* name) {
  // The cast comes before the conversion to void*, so that the pointer is that of the slot
  // interface, which is what the caller will take it for.
  return std::strcmp(name, "ITrafficInfo") == 0 ? static_cast<TrafficInfoSlots*>(&info_) : nullptr;
}

}  // namespace sim
