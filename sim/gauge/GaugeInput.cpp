/*
 * Translates mouse, button and key actions into writes of named variables on the PanelHost, and
 * reads the same variables back to find the current state. The class holds no state besides the
 * host reference, so a value changed by another writer is picked up by the next call. The free
 * functions hold the fixed rules: which step a click leads to, the range of a zoom step and which
 * variable names are accepted.
 */
#include "GaugeInput.h"

#include <algorithm>

#include "InputFile.h"

namespace sim {

namespace {

const char* SourceVariable(Source source) { return source == Source::FsAi ? "SourceFSAI" : "SourceWEXNET"; }

// The gauge and the module both truncate towards zero.
int Truncated(double value) { return static_cast<int>(value); }

}  // namespace

// Clicks cover only part of the steps. For the tool between targets a click takes 0 to 1, the
// module moves 1 on to 2, a click takes 2 to 3, the module moves on to 4, and a last click gives
// 5.
int StepAfterClick(int tool, int step) {
  switch (tool) {
    case kRangeFromCentre:  // 0 freezes the line, 1 ends the tool
      return step == 0 || step == 1 ? step + 1 : -1;
    case kRangeBetweenTargets:  // clicks pick at 0 and 2; 4 ends the tool
      return step == 0 || step == 2 || step == 4 ? step + 1 : -1;
    case kRangeBetweenPoints:  // start, end, then the end of the tool
      return step >= 0 && step <= 2 ? step + 1 : -1;
    case kHeadingWedge:  // pick at 0, 2 ends the tool
      return step == 0 || step == 2 ? step + 1 : -1;
    default: return -1;
  }
}

double ZoomRangeNm(int zoomStep) {
  static const double kRangesNm[] = {1.0,  1.5,  2.0,   3.5,   5.0,   10.0,  15.0, 20.0,
                                     35.0, 50.0, 100.0, 150.0, 200.0, 350.0, 500.0};
  // Keeps the index below within the 15 entries: step 6 is entry 0 (1 NM), step 20 is entry 14
  // (500 NM).
  if (zoomStep < kMinZoomStep || zoomStep > kMaxZoomStep) return 0.0;
  return kRangesNm[zoomStep - kMinZoomStep];
}

const char* ToolName(int tool) {
  switch (tool) {
    case kRangeFromCentre: return "range from centre";
    case kRangeBetweenTargets: return "range between targets";
    case kRangeBetweenPoints: return "range between points";
    case kHeadingWedge: return "heading wedge";
    default: return "idle";
  }
}

bool IsVariableName(const std::string& name) {
  // The length is tested before name[0] is looked at, and the digits are excluded only in first
  // place.
  if (name.empty() || name.size() > 64 || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!allowed) return false;
  }
  return true;
}

std::string VariableNameRule(const std::string& name) {
  return "a variable name is 1 to 64 letters, digits and underscores, not starting with a digit, not '" +
         Excerpt(name) + "'";
}

bool GaugeInput::MouseAtPixel(double x, double y, int width, int height) {
  // The right and bottom limits are exclusive: at width 626, x = 625 is inside and 626 is not. A
  // size of zero or less is refused here, before it could be a divisor.
  if (width <= 0 || height <= 0 || x < 0.0 || y < 0.0 || x >= width || y >= height) return false;
  // Scales each axis by itself: x = 313 of 626 pixels becomes 626 of the 1252 design units.
  MouseAt(x * kDesignWidth / width, y * kDesignHeight / height);
  return true;
}

void GaugeInput::MouseAt(double designX, double designY) {
  host_.SetVariable("Mouse_Move_X", designX);
  host_.SetVariable("Mouse_Move_Y", designY);
}

bool GaugeInput::ChooseTool(int tool) {
  if (tool < kIdle || tool > kHeadingWedge) return false;
  host_.SetVariable("User_Action", tool);
  // Without this the new tool would begin at whatever step the last one had reached.
  host_.SetVariable("Action_Step", 0.0);
  return true;
}

bool GaugeInput::Click() {
  const int next = StepAfterClick(Tool(), Step());
  // Steps that ignore clicks leave the variable unwritten, so a step the module is about to move
  // on is not disturbed.
  if (next < 0) return false;
  host_.SetVariable("Action_Step", next);
  return true;
}

void GaugeInput::SetZoomStep(int step) { host_.SetVariable("ZoomStep0", std::clamp(step, kMinZoomStep, kMaxZoomStep)); }

// Starts from the raw variable, which may lie outside the range: from 0, a delta of 1 gives 1,
// which is clamped to 6.
void GaugeInput::ZoomBy(int delta) { SetZoomStep(ZoomStep() + delta); }

void GaugeInput::SetSource(Source source, bool shown) { host_.SetVariable(SourceVariable(source), shown ? 1.0 : 0.0); }

int GaugeInput::AltitudeFilterIndex() const {
  // The ceiling alone tells the steps apart (0 is off, whatever the floor).
  const double ceiling = host_.Variable(kAltitudeCeiling);
  for (int i = 0; i < kAltitudeFilterStepCount; ++i) {
    // Comparing doubles exactly is sound because CycleAltitudeFilter writes these same whole
    // numbers.
    if (kAltitudeFilterSteps[i].ceilingHundreds == ceiling) return i;
  }
  return -1;
}

void GaugeInput::CycleAltitudeFilter() {
  // The -1 for an unlisted ceiling becomes 0, the first step. A ceiling of 100 is index 1, so the
  // next is index 2 with floor 100 and ceiling 245; after index 3 it wraps to 0.
  const int next = (AltitudeFilterIndex() + 1) % kAltitudeFilterStepCount;
  host_.SetVariable(kAltitudeFloor, kAltitudeFilterSteps[next].floorHundreds);
  host_.SetVariable(kAltitudeCeiling, kAltitudeFilterSteps[next].ceilingHundreds);
}

// The module draws no dots below 1 (it truncates, then clamps to 0..10).
void GaugeInput::ToggleTrail() {
  // A value such as 0.5 shows no dots and so counts as off: the toggle turns it to 5, not to 0.
  host_.SetVariable(kHistoryDots, host_.Variable(kHistoryDots) >= 1.0 ? 0.0 : kTrailDots);
}

void GaugeInput::CycleLeaderMinutes() {
  const double minutes = host_.Variable(kLeaderMinutes);
  // Stays 0 when the current value is not in the table, such as 3. From 2 the next is 5, and from
  // 5 it wraps to 0.
  int next = 0;
  for (int i = 0; i < kLeaderMinuteStepCount; ++i) {
    if (kLeaderMinuteSteps[i] == minutes) next = (i + 1) % kLeaderMinuteStepCount;
  }
  host_.SetVariable(kLeaderMinutes, kLeaderMinuteSteps[next]);
}

int GaugeInput::MapStepIndex() const {
  for (int i = 0; i < kMapStepCount; ++i) {
    if (kMapSteps[i].layers == host_.Variable(kMap)) return i;
  }
  return -1;
}

// Relies on -1 for unlisted layers to land on entry 0. Layers 14 are index 1, so the next is 127,
// and after that 0.
void GaugeInput::CycleMap() { host_.SetVariable(kMap, kMapSteps[(MapStepIndex() + 1) % kMapStepCount].layers); }

void GaugeInput::Toggle(const char* variable) { host_.SetVariable(variable, IsOn(variable) ? 0.0 : 1.0); }

// Truncation makes 0.5 and -0.5 read as off, so Toggle sets them to 1.
bool GaugeInput::IsOn(const char* variable) const { return Truncated(host_.Variable(variable)) != 0; }

int GaugeInput::ZoomStep() const { return Truncated(host_.Variable("ZoomStep0")); }
int GaugeInput::Tool() const { return Truncated(host_.Variable("User_Action")); }
int GaugeInput::Step() const { return Truncated(host_.Variable("Action_Step")); }
bool GaugeInput::SourceShown(Source source) const { return Truncated(host_.Variable(SourceVariable(source))) != 0; }

}  // namespace sim
