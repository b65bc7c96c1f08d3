// Options beyond the scope's original picture: altitude filter, history dots,
// trend arrows, data-block placement, conflict alert, leader lines in
// minutes, heading-up and faster text. Each is a named panel variable that a
// gauge sets ("Pelmora_..."; in FSX an L: variable). A variable at 0, or one
// the gauge never set, leaves its option off, and with every option off the
// frame draws exactly what it draws without them, call for call.
#pragma once

#include <cstdint>

namespace pelmora {

struct ScopeOptions {
  // Targets outside floor..ceiling (feet, both inclusive) are hidden; only
  // while the ceiling is above 0.
  double altitudeFloorFeet = 0.0;
  double altitudeCeilingFeet = 0.0;
  int32_t historyDots = 0;  // past positions drawn per target, 0..10
  bool verticalTrend = false;
  bool declutter = false;
  bool conflictAlert = false;
  double conflictNm = 3.0;         // lateral separation
  double conflictFeet = 1000.0;    // vertical separation
  double conflictSeconds = 120.0;  // look-ahead
  int32_t leaderMinutes = 0;       // 0: leader length by ground speed alone
  bool headingUp = false;
  double ownHeadingDegrees = 0.0;    // true, in [0, 360)
  double ownGroundSpeedKnots = 0.0;  // never negative
  bool fastText = false;
  // Feet above sea level (Pelmora_OwnAltitude). The conflict alert compares
  // it with multiplayer traffic and with AI traffic that reports its
  // altitude; AI traffic reported by height above ground meets the own
  // aircraft's own entry in the AI list instead. 0 (never set): the alert
  // leaves the own aircraft out of those comparisons.
  double ownAltitudeFeet = 0.0;

  bool AltitudeFilterOn() const { return altitudeCeilingFeet > 0.0; }
  // Whether a target at this altitude passes the altitude filter.
  bool ShowsAltitude(double altitudeFeet) const {
    return !AltitudeFilterOn() || (altitudeFloorFeet <= altitudeFeet && altitudeFeet <= altitudeCeilingFeet);
  }
};

// The option variables, in the order of their names in kOptionVariableNames.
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
  Count
};
constexpr int32_t kOptionVariableCount = static_cast<int32_t>(OptionVariable::Count);

// The variables' names, as gauges write them.
extern const char* const kOptionVariableNames[kOptionVariableCount];

// The options from the variables' raw values, indexed by OptionVariable:
// NaN and infinities count as 0, values outside an option's range are
// clamped to it.
ScopeOptions OptionsFromValues(const double (&values)[kOptionVariableCount]);

}  // namespace pelmora
