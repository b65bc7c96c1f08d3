#include "ScopeOptions.h"

#include <algorithm>
#include <cmath>

#include "core/Numeric.h"

namespace pelmora {

const char* const kOptionVariableNames[kOptionVariableCount] = {
    "Pelmora_AltitudeFloor",   "Pelmora_AltitudeCeiling", "Pelmora_HistoryDots", "Pelmora_VerticalTrend",
    "Pelmora_Declutter",       "Pelmora_ConflictAlert",   "Pelmora_ConflictNm",  "Pelmora_ConflictFeet",
    "Pelmora_ConflictSeconds", "Pelmora_LeaderMinutes",   "Pelmora_HeadingUp",   "Pelmora_OwnHeading",
    "Pelmora_OwnGroundSpeed",  "Pelmora_FastText",        "Pelmora_OwnAltitude",
};

namespace {

constexpr double kFeetPerHundred = 100.0;
constexpr double kMaxFlightLevel = 600.0;  // hundreds of feet

double Value(const double (&values)[kOptionVariableCount], OptionVariable variable) {
  const double value = values[static_cast<int32_t>(variable)];
  return std::isfinite(value) ? value : 0.0;
}

// A switch is on when its value truncated toward zero is non-zero, as for the
// source switches.
bool Switch(const double (&values)[kOptionVariableCount], OptionVariable variable) {
  return TruncateToInt32(Value(values, variable)) != 0;
}

int32_t WholeClamped(const double (&values)[kOptionVariableCount], OptionVariable variable, int32_t most) {
  return std::clamp(TruncateToInt32(Value(values, variable)), 0, most);
}

// 0 stands for the option's default; anything else is clamped to its range.
double OrDefault(const double (&values)[kOptionVariableCount], OptionVariable variable, double fallback, double least,
                 double most) {
  const double value = Value(values, variable);
  return value == 0.0 ? fallback : std::clamp(value, least, most);
}

}  // namespace

ScopeOptions OptionsFromValues(const double (&values)[kOptionVariableCount]) {
  using V = OptionVariable;
  ScopeOptions options;
  options.altitudeFloorFeet = std::clamp(Value(values, V::AltitudeFloor), 0.0, kMaxFlightLevel) * kFeetPerHundred;
  options.altitudeCeilingFeet = std::clamp(Value(values, V::AltitudeCeiling), 0.0, kMaxFlightLevel) * kFeetPerHundred;
  options.historyDots = WholeClamped(values, V::HistoryDots, 10);
  options.verticalTrend = Switch(values, V::VerticalTrend);
  options.declutter = Switch(values, V::Declutter);
  options.conflictAlert = Switch(values, V::ConflictAlert);
  options.conflictNm = OrDefault(values, V::ConflictNm, 3.0, 0.5, 10.0);
  options.conflictFeet = OrDefault(values, V::ConflictFeet, 1000.0, 100.0, 5000.0);
  options.conflictSeconds = OrDefault(values, V::ConflictSeconds, 120.0, 10.0, 600.0);
  options.leaderMinutes = WholeClamped(values, V::LeaderMinutes, 10);
  options.headingUp = Switch(values, V::HeadingUp);
  const double heading = std::fmod(Value(values, V::OwnHeading), 360.0);
  options.ownHeadingDegrees = heading < 0.0 ? heading + 360.0 : heading;
  if (options.ownHeadingDegrees >= 360.0) options.ownHeadingDegrees = 0.0;  // -1e-17 + 360 rounds up
  options.ownGroundSpeedKnots = std::max(0.0, Value(values, V::OwnGroundSpeed));
  options.fastText = Switch(values, V::FastText);
  options.ownAltitudeFeet = Value(values, V::OwnAltitude);
  return options;
}

}  // namespace pelmora
