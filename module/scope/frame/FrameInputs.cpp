/*
 * Gathers what a frame draws from out of the host's variables. ReadZoomStep comes first, then the
 * traffic refresh, then ReadAfterTraffic, which takes the clock and the reduced mode as that
 * refresh left them. Most variable ids sit in ModuleState behind bound flags, so scopes share one
 * lookup; the zoom step's id belongs to the reader.
 */
#include "FrameInputs.h"

#include "Viewport.h"
#include "core/Numeric.h"
#include "host/PanelServices.h"
#include "traffic/Positions.h"

namespace pelmora {

// ReadScopeOptions stores one id per option in the module's array, so an option too many would
// write past its end.
static_assert(kOptionVariableCount <= kOptionVariableSlots, "ModuleState keeps too few option ids");

namespace {

// Truncation comes before the test, so 0.9 counts as off while 1 and -1 count as on.
bool Switch(int32_t id) { return TruncateToInt32(host::GetNamedVariable(id)) != 0; }

void BindSourceVariables(ModuleState& module) {
  if (module.sourceVariablesBound) return;
  module.sourceFsAiVar = host::GetNamedVariableId("SourceFSAI");
  module.sourceWexnetVar = host::GetNamedVariableId("SourceWEXNET");
  module.sourceVariablesBound = true;
}

void BindToolVariables(ModuleState& module) {
  if (module.interactionVariablesBound) return;
  module.userActionVar = host::GetNamedVariableId("User_Action");
  module.actionStepVar = host::GetNamedVariableId("Action_Step");
  module.mouseXVar = host::GetNamedVariableId("Mouse_Move_X");
  module.mouseYVar = host::GetNamedVariableId("Mouse_Move_Y");
  module.interactionVariablesBound = true;
}

// The gauge reports the mouse from the design area's top-left corner.
ToolInput ReadTool(ModuleState& module) {
  BindToolVariables(module);
  ToolInput tool;
  tool.action = TruncateToInt32(host::GetNamedVariable(module.userActionVar));
  tool.step = TruncateToInt32(host::GetNamedVariable(module.actionStepVar));
  const float my = ToFloat(host::GetNamedVariable(module.mouseYVar));
  const float mx = ToFloat(host::GetNamedVariable(module.mouseXVar));
  // Moves the origin to the centre of the design area: a mouse at half its width and height
  // becomes (0, 0).
  tool.mouse = {mx - Viewport::kDesignWidth * 0.5f, my - Viewport::kDesignHeight * 0.5f};
  return tool;
}

// Every option variable, through the panel services.
ScopeOptions ReadScopeOptions() {
  ModuleState& module = Module();
  if (!module.optionVariablesBound) {
    for (int32_t i = 0; i < kOptionVariableCount; ++i) {
      module.optionVariableIds[i] = host::GetNamedVariableId(kOptions[i].name);
    }
    module.optionVariablesBound = true;
  }
  double values[kOptionVariableCount];
  for (int32_t i = 0; i < kOptionVariableCount; ++i) {
    values[i] = host::GetNamedVariable(module.optionVariableIds[i]);
  }
  return OptionsFromValues(values);
}

}  // namespace

FrameReader::FrameReader() : zoomStepVar_(host::GetNamedVariableId("ZoomStep0")) {}

int32_t FrameReader::ReadZoomStep() const { return TruncateToInt32(host::GetNamedVariable(zoomStepVar_)); }

void FrameReader::ReadAfterTraffic(TrafficList& traffic, FrameInputs& inputs) {
  ModuleState& module = Module();
  inputs.hostClockSeconds = module.hostClockRecord.value;
  inputs.options = ReadScopeOptions();
  // Needs the options read just above; the heading is already wrapped into [0, 360) there.
  inputs.rotation = inputs.options.headingUp ? ScopeRotation(inputs.options.ownHeadingDegrees) : ScopeRotation();
  inputs.reducedMode = traffic.IsReducedMode() != 0;
  BindSourceVariables(module);
  inputs.showAi = Switch(module.sourceFsAiVar);
  inputs.showWexnet = Switch(module.sourceWexnetVar);
  // Refreshes the record, so it has to precede the copy of its value.
  host::ReadSimVariable(module.magneticVariationRecord);
  inputs.variationDegrees = module.magneticVariationRecord.value;
  inputs.own = ReadOwnPosition();
  inputs.tool = ReadTool(module);
}

// Does not look the id up itself: ReadTool or ResetTool must have bound it first.
void FrameReader::WriteToolStep(int32_t step) { host::SetNamedVariable(Module().actionStepVar, step); }

void FrameReader::ResetTool() {
  ModuleState& module = Module();
  // Lets a reset work even before the first ReadTool has looked up the ids.
  BindToolVariables(module);
  host::SetNamedVariable(module.userActionVar, 0.0);
  host::SetNamedVariable(module.actionStepVar, 0.0);
}

}  // namespace pelmora
