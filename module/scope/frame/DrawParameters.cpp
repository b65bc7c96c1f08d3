/*
 * Keeps one value per table row, in the array of that row's type, filled with defaults at
 * construction and from the host's reader on each Read.
 */
#include "DrawParameters.h"

namespace pelmora {

DrawParameterValues::DrawParameterValues() {
  for (int32_t id = 0; id < kDrawParameterCount; ++id) SetToDefault(id);
}

void DrawParameterValues::SetToDefault(int32_t id) {
  const double value = kDrawParameters[id].defaultValue;
  switch (kDrawParameters[id].type) {
    case host::kParamBool: bools_[id] = value != 0.0; break;
    case host::kParamInt: ints_[id] = static_cast<int32_t>(value); break;
    case host::kParamDouble: doubles_[id] = value; break;
  }
}

void DrawParameterValues::Read(host::ParameterReader& reader) {
  for (int32_t id = 0; id < kDrawParameterCount; ++id) {
    // Has to come before the read, since a reader that supplies nothing leaves the destination
    // alone: RangeFontSize then draws at 10, not at the last frame's size.
    if (kDrawParameters[id].beforeRead == BeforeRead::kDefault) SetToDefault(id);
    switch (kDrawParameters[id].type) {
      case host::kParamBool: reader.ReadBoolParameter(id, &bools_[id]); break;
      case host::kParamInt: reader.ReadIntParameter(id, &ints_[id]); break;
      case host::kParamDouble: reader.ReadDoubleParameter(id, &doubles_[id]); break;
    }
  }
}

}  // namespace pelmora
