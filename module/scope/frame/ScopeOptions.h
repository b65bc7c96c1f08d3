// Options beyond the scope's original picture: altitude filter, history dots,
// trend arrows, data-block placement, conflict alert, leader lines in
// minutes, heading-up, faster text and the map under the traffic. Each is a named panel variable that a
// gauge sets ("Pelmora_..."; in FSX an L: variable). A variable at 0, or one
// the gauge never set, leaves its option off, and with every option off the
// frame draws exactly what it draws without them, call for call.
//
// kOptions is the one list of them: name, how a value is read, what 0 stands
// for and the range a value is clamped to. The reading, the clamping and the
// option struct's defaults come from it.
#pragma once

#include <cstdint>
#include <limits>

namespace pelmora {

// The option variables, in the order of their rows in kOptions.
enum class OptionVariable : int32_t {
  AltitudeFloor,
  AltitudeCeiling,
  HistoryDots,
  VerticalTrend,
  Declutter,
  ConflictAlert,
  ConflictNm,
  ConflictFeet,
  ConflictSeconds,
  LeaderMinutes,
  HeadingUp,
  OwnHeading,
  OwnGroundSpeed,
  FastText,
  OwnAltitude,
  Map,
  Count
};
constexpr int32_t kOptionVariableCount = static_cast<int32_t>(OptionVariable::Count);

// How a variable's value becomes its option's. NaN and infinities count as
// 0 for every kind.
enum class OptionKind {
  kSwitch,       // on when the value truncated toward zero is not 0, as the source switches
  kWhole,        // truncated toward zero, clamped
  kFlightLevel,  // hundreds of feet, clamped, in feet
  kOrDefault,    // 0 stands for the default; anything else is clamped
  kHeading,      // degrees, wrapped into [0, 360)
  kNotNegative,  // negative values are 0
  kAsIs,         // any finite number
};

struct OptionRow {
  const char* name;  // as gauges write it
  OptionKind kind;
  double defaultValue;  // the option's value at 0 or while never set
  double least;
  double most;
};

inline constexpr double kNoLimit = std::numeric_limits<double>::max();

inline constexpr OptionRow kOptions[kOptionVariableCount] = {
    {"Pelmora_AltitudeFloor", OptionKind::kFlightLevel, 0.0, 0.0, 600.0},
    {"Pelmora_AltitudeCeiling", OptionKind::kFlightLevel, 0.0, 0.0, 600.0},
    {"Pelmora_HistoryDots", OptionKind::kWhole, 0.0, 0.0, 10.0},
    {"Pelmora_VerticalTrend", OptionKind::kSwitch, 0.0, 0.0, 1.0},
    {"Pelmora_Declutter", OptionKind::kSwitch, 0.0, 0.0, 1.0},
    {"Pelmora_ConflictAlert", OptionKind::kSwitch, 0.0, 0.0, 1.0},
    {"Pelmora_ConflictNm", OptionKind::kOrDefault, 3.0, 0.5, 10.0},           // lateral separation
    {"Pelmora_ConflictFeet", OptionKind::kOrDefault, 1000.0, 100.0, 5000.0},  // vertical separation
    {"Pelmora_ConflictSeconds", OptionKind::kOrDefault, 120.0, 10.0, 600.0},  // look-ahead
    {"Pelmora_LeaderMinutes", OptionKind::kWhole, 0.0, 0.0, 10.0},
    {"Pelmora_HeadingUp", OptionKind::kSwitch, 0.0, 0.0, 1.0},
    {"Pelmora_OwnHeading", OptionKind::kHeading, 0.0, 0.0, 360.0},
    {"Pelmora_OwnGroundSpeed", OptionKind::kNotNegative, 0.0, 0.0, kNoLimit},  // knots
    {"Pelmora_FastText", OptionKind::kSwitch, 0.0, 0.0, 1.0},
    {"Pelmora_OwnAltitude", OptionKind::kAsIs, 0.0, -kNoLimit, kNoLimit},
    {"Pelmora_Map", OptionKind::kWhole, 0.0, 0.0, 127.0},  // the map's layers (MapLayers)
};

constexpr const OptionRow& RowOf(OptionVariable variable) { return kOptions[static_cast<int32_t>(variable)]; }

// The map's layers, added together in Pelmora_Map.
enum MapLayers : int32_t {
  kMapLines = 1,        // coastlines, boundaries, regions
  kMapRunways = 2,      // runways and their extended centrelines
  kMapAirports = 4,     // airport symbols and identifiers
  kMapNavaids = 8,      // VORs and NDBs
  kMapFixes = 16,       // fixes
  kMapProcedures = 32,  // SIDs, STARs, airways
  kMapLabels = 64,      // the files' labels
};

struct ScopeOptions {
  // Targets outside floor..ceiling (feet, both inclusive) are hidden; only
  // while the ceiling is above 0.
  double altitudeFloorFeet = 0.0;
  double altitudeCeilingFeet = 0.0;
  int32_t historyDots = 0;  // past positions drawn per target
  bool verticalTrend = false;
  bool declutter = false;
  bool conflictAlert = false;
  double conflictNm = RowOf(OptionVariable::ConflictNm).defaultValue;
  double conflictFeet = RowOf(OptionVariable::ConflictFeet).defaultValue;
  double conflictSeconds = RowOf(OptionVariable::ConflictSeconds).defaultValue;
  int32_t leaderMinutes = 0;  // 0: leader length by ground speed alone
  bool headingUp = false;
  double ownHeadingDegrees = 0.0;  // true, in [0, 360)
  double ownGroundSpeedKnots = 0.0;
  bool fastText = false;
  // Feet above sea level (Pelmora_OwnAltitude). The conflict alert compares
  // it with multiplayer traffic and with AI traffic that reports its
  // altitude; AI traffic reported by height above ground meets the own
  // aircraft's own entry in the AI list instead. 0 (never set): the alert
  // leaves the own aircraft out of those comparisons.
  double ownAltitudeFeet = 0.0;
  // The map's layers drawn under everything else, a sum of MapLayers; 0:
  // no map.
  int32_t mapLayers = 0;

  bool AltitudeFilterOn() const { return altitudeCeilingFeet > 0.0; }
  // Whether a target at this altitude passes the altitude filter.
  bool ShowsAltitude(double altitudeFeet) const {
    return !AltitudeFilterOn() || (altitudeFloorFeet <= altitudeFeet && altitudeFeet <= altitudeCeilingFeet);
  }
};

// One variable's raw value as its option has it, by its row: a switch as 0
// or 1, a whole number as such.
double OptionValue(OptionVariable variable, double raw);

// The options from the variables' raw values, indexed by OptionVariable.
ScopeOptions OptionsFromValues(const double (&values)[kOptionVariableCount]);

}  // namespace pelmora
