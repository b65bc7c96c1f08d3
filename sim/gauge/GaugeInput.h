// The XML gauge's side of the scope: what a cockpit gauge does with the
// mouse and its buttons, expressed on the named panel variables the module
// reads. The window and the scripts of pelmora-sim drive the scope only
// through this class, as a gauge in FSX would.
#pragma once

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

  int ZoomStep() const;
  int Tool() const;
  int Step() const;
  bool SourceShown(Source source) const;

 private:
  PanelHost& host_;
};

}  // namespace sim
