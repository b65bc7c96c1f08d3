// The XML gauge's side of the scope: what a cockpit gauge does with the
// mouse and its buttons, expressed on the named panel variables the module
// reads. The window and the scripts of pelmora-sim drive the scope only
// through this class, as a gauge in FSX would.
#pragma once

#include <string>

#include "PanelHost.h"

namespace sim {

// The design area the module draws in, whatever the element's pixel size.
constexpr double kDesignWidth = 1252.0;
constexpr double kDesignHeight = 1104.0;

// "ZoomStep0" values that select a range; the gauge keeps to them.
constexpr int kMinZoomStep = 6;
constexpr int kMaxZoomStep = 20;

// The tools, the values of "User_Action".
enum ToolCode : int {
  kIdle = 0,
  kRangeFromCentre = 1,
  kRangeBetweenTargets = 2,
  kRangeBetweenPoints = 3,
  kHeadingWedge = 4,
};
constexpr int kToolCount = 5;

enum class Source { FsAi, Wexnet };

// The scope's options that the sample gauge's second row of buttons and the
// window's keys work, on the module's "Pelmora_" variables (0 or never set:
// off). The altitude filter's bounds are in hundreds of feet.
constexpr const char* kAltitudeFloor = "Pelmora_AltitudeFloor";
constexpr const char* kAltitudeCeiling = "Pelmora_AltitudeCeiling";
constexpr const char* kHistoryDots = "Pelmora_HistoryDots";
constexpr const char* kVerticalTrend = "Pelmora_VerticalTrend";
constexpr const char* kDeclutter = "Pelmora_Declutter";
constexpr const char* kConflictAlert = "Pelmora_ConflictAlert";
constexpr const char* kLeaderMinutes = "Pelmora_LeaderMinutes";
constexpr const char* kHeadingUp = "Pelmora_HeadingUp";
constexpr const char* kFastText = "Pelmora_FastText";
// The map's layers, added together: 1 coastlines, boundaries and regions,
// 2 runways, 4 airports, 8 VORs and NDBs, 16 fixes, 32 SIDs, STARs and
// airways, 64 labels.
constexpr const char* kMap = "Pelmora_Map";

// The altitude filter's steps, in hundreds of feet: all traffic, below
// 10,000 ft, 10,000 to 24,500 ft, above 24,500 ft (up to the 60,000 ft the
// module's range allows).
struct AltitudeFilterStep {
  double floorHundreds, ceilingHundreds;
  const char* label;  // as the gauge's ALT button shows it
};
constexpr AltitudeFilterStep kAltitudeFilterSteps[] = {
    {0, 0, "ALT ALL"}, {0, 100, "ALT 0-100"}, {100, 245, "ALT 100-245"}, {245, 600, "ALT 245+"}};
constexpr int kAltitudeFilterStepCount = 4;

// The history trail's length when on, and the leader lengths in minutes
// the VECT button steps through.
constexpr int kTrailDots = 5;
constexpr int kLeaderMinuteSteps[] = {0, 1, 2, 5};
constexpr int kLeaderMinuteStepCount = 4;

// The map's steps, as the MAP button shows them: off; runways, airports,
// VORs and NDBs (2 + 4 + 8); everything.
struct MapStep {
  int layers;
  const char* label;
};
constexpr MapStep kMapSteps[] = {{0, "MAP OFF"}, {14, "MAP NAV"}, {127, "MAP ALL"}};
constexpr int kMapStepCount = 3;

// Whether a name can be a named panel variable in pelmora-sim's scripts and
// command line: 1 to 64 letters, digits and underscores, not starting with
// a digit ("Pelmora_HeadingUp", "ZoomStep0").
bool IsVariableName(const std::string& name);
// What is wrong with a name IsVariableName refuses, for an error line.
std::string VariableNameRule(const std::string& name);

// The step a click moves a tool to from the given step, or -1 where a click
// does nothing: Idle, unknown tools, the pick steps (which the module moves
// on by itself in the next frame) and steps past a tool's last one.
int StepAfterClick(int tool, int step);

// Display range of a zoom step in NM (centre to the top edge), 0 outside
// 6 to 20.
double ZoomRangeNm(int zoomStep);

// "range from centre" etc.; "idle" for 0 and unknown codes.
const char* ToolName(int tool);

class GaugeInput {
 public:
  explicit GaugeInput(PanelHost& host) : host_(host) {}

  // The mouse at pixel (x, y) of an element of width x height pixels, from
  // its top-left corner. Over the element it writes "Mouse_Move_X" and
  // "Mouse_Move_Y" in design units and returns true; outside it writes
  // nothing and returns false, as a gauge's mouse area only sees the mouse
  // while it is over it.
  bool MouseAtPixel(double x, double y, int width, int height);
  // The mouse at a design point (0..1252, 0..1104 from the top-left).
  void MouseAt(double designX, double designY);

  // Starts a tool (1 to 4) at step 0, or with 0 ends any tool (Esc).
  // Other codes are refused.
  bool ChooseTool(int tool);
  // A click over the scope: moves "Action_Step" as StepAfterClick says.
  // True when the step moved.
  bool Click();

  // Zoom step, clamped to 6..20.
  void SetZoomStep(int step);
  // Steps the zoom by delta from the current (truncated) step, clamped.
  void ZoomBy(int delta);

  void SetSource(Source source, bool shown);
  void ToggleSource(Source source) { SetSource(source, !SourceShown(source)); }

  // The options, as the gauge's buttons work them. The altitude filter and
  // the leader minutes step to the next entry of their tables, from any
  // value not in the table to the first ("off"); a toggle turns a non-zero
  // value (truncated, as the module reads it) to 0 and 0 to 1.
  void CycleAltitudeFilter();
  void ToggleTrail();
  void CycleLeaderMinutes();
  void CycleMap();
  void Toggle(const char* variable);
  // The filter's step (index into kAltitudeFilterSteps) by its ceiling, -1 when
  // the ceiling is none of the table's (set by other means than these).
  int AltitudeFilterIndex() const;
  // The map's step (index into kMapSteps), -1 for layers none of the steps.
  int MapStepIndex() const;
  bool IsOn(const char* variable) const;
  double Value(const char* variable) const { return host_.Variable(variable); }

  int ZoomStep() const;
  int Tool() const;
  int Step() const;
  bool SourceShown(Source source) const;

 private:
  PanelHost& host_;
};

}  // namespace sim
