/*
 * Turns raw panel values into ScopeOptions. OptionsFromValues sends each value through
 * OptionValue, which takes the rule and range from the variable's row in kOptions, then converts
 * the resulting double to its field's type. The array must follow the order of OptionVariable,
 * whose values index it.
 */
#include "ScopeOptions.h"

#include <algorithm>
#include <cmath>

#include "core/Numeric.h"

namespace pelmora {

namespace {

constexpr double kFeetPerHundred = 100.0;

}  // namespace

double OptionValue(OptionVariable variable, double raw) {
  const OptionRow& row = RowOf(variable);
  // Comes before the switch because std::clamp would hand a NaN on.
  const double value = std::isfinite(raw) ? raw : 0.0;
  switch (row.kind) {
    case OptionKind::kSwitch: return TruncateToInt32(value) != 0 ? 1.0 : 0.0;
    case OptionKind::kWhole:
      return std::clamp(TruncateToInt32(value), static_cast<int32_t>(row.least), static_cast<int32_t>(row.most));
    // The range is in hundreds of feet, so clamping precedes scaling: 350 gives 35000 feet, and
    // 700 stops at 600 and gives 60000.
    case OptionKind::kFlightLevel: return std::clamp(value, row.least, row.most) * kFeetPerHundred;
    // Only an exact 0 means the default: for ConflictNm 0 gives 3, while 0.2 and -1 are both
    // raised to 0.5.
    case OptionKind::kOrDefault: return value == 0.0 ? row.defaultValue : std::clamp(value, row.least, row.most);
    case OptionKind::kHeading: return WrapDegrees(value);
    case OptionKind::kNotNegative: return std::max(row.least, value);
    case OptionKind::kAsIs: return value;
  }
  return row.defaultValue;
}

ScopeOptions OptionsFromValues(const double (&values)[kOptionVariableCount]) {
  using V = OptionVariable;
  const auto value = [&values](V variable) { return OptionValue(variable, values[static_cast<int32_t>(variable)]); };
  ScopeOptions options;
  options.altitudeFloorFeet = value(V::AltitudeFloor);
  options.altitudeCeilingFeet = value(V::AltitudeCeiling);
  options.historyDots = static_cast<int32_t>(value(V::HistoryDots));
  options.verticalTrend = value(V::VerticalTrend) != 0.0;
  options.declutter = value(V::Declutter) != 0.0;
  options.conflictAlert = value(V::ConflictAlert) != 0.0;
  options.conflictNm = value(V::ConflictNm);
  options.conflictFeet = value(V::ConflictFeet);
  options.conflictSeconds = value(V::ConflictSeconds);
  options.leaderMinutes = static_cast<int32_t>(value(V::LeaderMinutes));
  options.headingUp = value(V::HeadingUp) != 0.0;
  options.ownHeadingDegrees = value(V::OwnHeading);
  options.ownGroundSpeedKnots = value(V::OwnGroundSpeed);
  options.fastText = value(V::FastText) != 0.0;
  options.ownAltitudeFeet = value(V::OwnAltitude);
  options.mapLayers = static_cast<int32_t>(value(V::Map));
  return options;
}

}  // namespace pelmora
