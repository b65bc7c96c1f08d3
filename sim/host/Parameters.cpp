/*
 * Answers typed reads of the draw parameters: each call is counted, its id is matched to a field
 * of that type, and Supply copies the value out if the element gave one.
 */
#include "Parameters.h"

namespace sim {

namespace {
template <typename T, typename Out>
bool Supply(const std::optional<T>& supplied, Out* value) {
  // The output stays untouched here, so a value the caller put there beforehand survives.
  if (!supplied) return false;
  *value = *supplied;
  return true;
}
}  // namespace

// Ids by position: Brightness, Thickness, BckThickness, RangeRings, Sweep,
// LabelPosition, RangeFontSize, LabelFontSize.
bool ParameterReader::ReadBool(int32_t id, bool* value) {
  ++reads;
  if (id == 3) return Supply(parameters_.rangeRings, value);
  if (id == 4) return Supply(parameters_.sweep, value);
  // Ids of another type end here too: ReadBool(0) is false even when brightness is supplied.
  return false;
}

bool ParameterReader::ReadInt(int32_t id, int32_t* value) {
  ++reads;
  if (id == 0) return Supply(parameters_.brightness, value);
  if (id == 5) return Supply(parameters_.labelPosition, value);
  return false;
}

bool ParameterReader::ReadDouble(int32_t id, double* value) {
  ++reads;
  if (id == 1) return Supply(parameters_.thickness, value);
  if (id == 2) return Supply(parameters_.bckThickness, value);
  if (id == 6) return Supply(parameters_.rangeFontSize, value);
  if (id == 7) return Supply(parameters_.labelFontSize, value);
  return false;
}

}  // namespace sim
