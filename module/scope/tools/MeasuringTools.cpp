// The measuring tools. The gauge owns the mouse and the clicks; it talks to
// the scope through "User_Action" (the tool), "Action_Step" (the click
// count within it) and the mouse position in design units. Each frame does
// at most one thing for the current tool and step, and draws its overlay on
// top of everything else.
//
// On a scope turned heading-up the tools still measure true bearings: a
// point is turned back to north up before it is measured, and the points of
// a fixed line are kept north up, so that the line stays on the ground
// beneath it while the scope turns. Picks are made where the mouse is.
#include "MeasuringTools.h"

#include <cmath>

#include "core/ModuleState.h"
#include "core/Numeric.h"
#include "core/Units.h"
#include "drawing/LabelText.h"

namespace pelmora {

using namespace gdip;

namespace {

enum ScopeAction : int32_t {
  Idle = 0,
  RangeFromCentre = 1,
  RangeBetweenTargets = 2,
  RangeBetweenPoints = 3,
  HeadingWedge = 4,
};

// A pick reaches 20 design units along each axis, whatever the zoom.
constexpr float kPickReach = 20.0f;
constexpr float kWedgeLengthNm = 5.0f;
// The wedge's far edge is sin(10) of its length wide, the 10 in radians:
// 0.544, a wedge of about 30 degrees around the heading. The sign only
// swaps the two far corners, which the fill does not see.
constexpr float kWedgeWidthFactor = -0.5440211f;
// "%.1fNM" fits the label buffer below this distance.
constexpr float kLongestShownNm = 100000.0f;

// Where a bearing label goes: an eighth of the way back from `to` towards
// `from`, near the line's end.
PointF NearEnd(PointF from, PointF to) { return {(from.X + 7.0f * to.X) * 0.125f, (from.Y + 7.0f * to.Y) * 0.125f}; }

}  // namespace

void MeasuringTools::Draw(const Scene& scene) {
  const int32_t action = scene.inputs.tool.action;
  const int32_t step = scene.inputs.tool.step;
  if (step == 0) picks_.ForgetCallsigns();
  switch (action) {
    case RangeFromCentre: return RangeFromCentreStep(scene, step);
    case RangeBetweenTargets: return RangeBetweenTargetsStep(scene, step);
    case RangeBetweenPoints: return RangeBetweenPointsStep(scene, step);
    case HeadingWedge: return HeadingWedgeStep(scene, step);
    default: return;  // Idle, and codes no tool has
  }
}

// 0: the line follows the mouse; 1: frozen; 2: done.
void MeasuringTools::RangeFromCentreStep(const Scene& scene, int32_t step) {
  ModuleState& module = Module();
  if (step == 0) {
    const PointF mouse = scene.inputs.tool.mouse;
    DrawRangeBearingLine(scene, Viewport::kCentre, mouse);
    module.firstPoint = scene.inputs.rotation.Unturned(mouse);
  } else if (step == 1) {
    DrawRangeBearingLine(scene, Viewport::kCentre, scene.inputs.rotation.Turned(module.firstPoint));
  } else if (step == 2) {
    ResetAction();
  }
}

// 0/2: aim; 1/3: pick at the click (found: on, missed: back); 4: the line
// between the two picks, which follow their targets; 5: done.
void MeasuringTools::RangeBetweenTargetsStep(const Scene& scene, int32_t step) {
  ModuleState& module = Module();
  switch (step) {
    case 0: module.firstPoint = scene.inputs.tool.mouse; return;
    case 1: return PickInto(scene, module.firstPoint, picks_.first, 2, 0);
    case 2: module.secondPoint = scene.inputs.tool.mouse; return;
    case 3: return PickInto(scene, module.secondPoint, picks_.second, 4, 2);
    case 4: return DrawRangeBearingLine(scene, scene.places.At(picks_.first.slot), scene.places.At(picks_.second.slot));
    case 5: return ResetAction();
    default: return;
  }
}

// 0: aim; 1: the line from the first click follows the mouse; 2: frozen;
// 3: done.
void MeasuringTools::RangeBetweenPointsStep(const Scene& scene, int32_t step) {
  ModuleState& module = Module();
  if (step == 0) {
    module.firstPoint = scene.inputs.rotation.Unturned(scene.inputs.tool.mouse);
  } else if (step == 1) {
    const PointF mouse = scene.inputs.tool.mouse;
    DrawRangeBearingLine(scene, scene.inputs.rotation.Turned(module.firstPoint), mouse);
    module.secondPoint = scene.inputs.rotation.Unturned(mouse);
  } else if (step == 2) {
    DrawRangeBearingLine(scene, scene.inputs.rotation.Turned(module.firstPoint),
                         scene.inputs.rotation.Turned(module.secondPoint));
  } else if (step == 3) {
    ResetAction();
  }
}

// 0: aim; 1: pick at the click; 2: the picked target's wedge; 3: done.
void MeasuringTools::HeadingWedgeStep(const Scene& scene, int32_t step) {
  ModuleState& module = Module();
  switch (step) {
    case 0: module.firstPoint = scene.inputs.tool.mouse; return;
    case 1: return PickInto(scene, module.firstPoint, picks_.first, 2, 0);
    case 2: return DrawHeadingWedge(scene, picks_.first.slot);
    case 3: return ResetAction();
    default: return;
  }
}

void MeasuringTools::PickInto(const Scene& scene, PointF point, TargetPick& pick, int32_t foundStep,
                              int32_t missedStep) {
  const int32_t found = FindTargetAt(point, scene.traffic, scene.places, scene.inputs.reducedMode);
  if (found < 0) return FrameReader::WriteToolStep(missedStep);
  pick.Take(found, scene.traffic.GetTarget(static_cast<uint32_t>(found)));
  FrameReader::WriteToolStep(foundStep);
}

void MeasuringTools::ResetAction() {
  FrameReader::ResetTool();
  picks_.Reset();
}

// The first target, in slot order, whose symbol lies within reach.
int32_t MeasuringTools::FindTargetAt(PointF point, const TrafficList& traffic, const TargetPlaces& places,
                                     bool reducedMode) {
  for (uint32_t slot = 0; slot < traffic.GetCount() && slot < kTrafficSlots; ++slot) {
    if (SkipsSlot(traffic, slot, reducedMode) || places.hiddenByFilter[slot]) continue;
    const PointF& target = places.points[slot];
    if (std::fabs(point.X - target.X) < kPickReach && std::fabs(point.Y - target.Y) < kPickReach) {
      return static_cast<int32_t>(slot);
    }
  }
  return -1;
}

// The dashed line from a to b (as drawn), its length at the middle, the
// true bearing from a near b and the reciprocal near a.
void MeasuringTools::DrawRangeBearingLine(const Scene& scene, PointF a, PointF b) {
  scene.element.DrawLine(scene.resources.measurePen.get(), a, b);
  const gdi::FontRecord* font = scene.resources.rangeFont.get();
  const gdi::BrushRecord* brush = scene.resources.measureBrush.get();
  ModuleState& module = Module();
  auto& label = module.measureLabel;
  const size_t capacity = sizeof(label) / sizeof(label[0]);

  const float dx = b.X - a.X;
  const float dy = b.Y - a.Y;
  const float distanceNm = std::sqrt(dx * dx + dy * dy) / scene.viewport.UnitsPerNm();
  // Only mouse values far outside the design area reach this far; the label
  // says so instead of overflowing.
  if (distanceNm >= kLongestShownNm) {
    FormatLabel(label, capacity, nullptr, ">99999NM");
  } else {
    FormatLabel(label, capacity, nullptr, "%.1fNM", distanceNm);
  }
  scene.element.DrawText(label, font, {(a.X + b.X) * 0.5f, (a.Y + b.Y) * 0.5f}, brush);

  const double variation = scene.inputs.variationDegrees;
  // atan2 on the screen turns clockwise from +x; +90 turns that to north,
  // +360 keeps it positive. Measured north up.
  const PointF trueA = scene.inputs.rotation.Unturned(a);
  const PointF trueB = scene.inputs.rotation.Unturned(b);
  const float trueDx = trueB.X - trueA.X;
  const float trueDy = trueB.Y - trueA.Y;
  const double bearing = std::fmod(std::atan2(trueDy, trueDx) * kDegreesPerRadian - variation + 450.0f, 360.0);
  FormatLabel(label, capacity, kDegreeSign, "%.0f", bearing);
  scene.element.DrawText(label, font, NearEnd(a, b), brush);
  const double reciprocal = std::fmod(static_cast<double>(static_cast<float>(bearing)) + 180.0, 360.0);
  FormatLabel(label, capacity, kDegreeSign, "%.0f", reciprocal);
  scene.element.DrawText(label, font, NearEnd(b, a), brush);
}

// A translucent wedge 5 NM long from the target along its heading.
void MeasuringTools::DrawHeadingWedge(const Scene& scene, int32_t slot) {
  const TrafficTarget* target = slot >= 0 ? scene.traffic.GetTarget(static_cast<uint32_t>(slot)) : nullptr;
  if (target == nullptr) return;
  const PointF apex = scene.places.points[slot];
  const float length = kWedgeLengthNm * scene.viewport.UnitsPerNm();
  const float halfWidth = kWedgeWidthFactor * length * 0.5f;
  PointF corners[3] = {apex, {apex.X - halfWidth, apex.Y - length}, {apex.X + halfWidth, apex.Y - length}};
  gdi::MatrixRecord rotation;
  rotation.Reset();
  rotation.RotateAt(scene.inputs.rotation.DrawnDegrees(target->Heading()), apex, MatrixOrderPrepend);
  rotation.TransformPoints(corners, 3);
  scene.element.FillPolygon(scene.resources.wedgeBrush.get(), corners, 3);
}

}  // namespace pelmora
