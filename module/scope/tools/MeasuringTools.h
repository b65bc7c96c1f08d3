// The measuring tools worked through the gauge's named variables: range and
// bearing from the centre, between two targets or two points, and a
// target's heading wedge; their picks and their overlay, drawn on top.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"
#include "TargetPicks.h"
#include "drawing/GdiObjects.h"
#include "drawing/ScopeResources.h"
#include "scope/frame/FrameInputs.h"
#include "scope/frame/Viewport.h"
#include "scope/tracks/ShownTargets.h"
#include "traffic/TrafficList.h"

namespace pelmora {

class MeasuringTools {
 public:
  // What a frame's tool works with.
  struct Scene {
    gdi::GraphicsRecord& element;
    const FrameInputs& inputs;
    const Viewport& viewport;
    const ScopeResources& resources;
    TrafficList& traffic;
    const TargetPlaces& places;
  };

  // Does what the frame's tool and step ask, at most one thing, and draws
  // its overlay.
  void Draw(const Scene& scene);

  // The first target, in slot order, whose symbol lies within reach of a
  // point in scope coordinates; -1 for none. A target that the altitude
  // filter hid in the last frame is not found.
  static int32_t FindTargetAt(gdip::PointF point, const TrafficList& traffic, const TargetPlaces& places,
                              bool reducedMode);

  // The picked targets, which the targets part follows through the slots.
  TargetPicks& Picks() { return picks_; }
  const TargetPicks& Picks() const { return picks_; }

 private:
  void RangeFromCentreStep(const Scene& scene, int32_t step);
  void RangeBetweenTargetsStep(const Scene& scene, int32_t step);
  void RangeBetweenPointsStep(const Scene& scene, int32_t step);
  void HeadingWedgeStep(const Scene& scene, int32_t step);
  void PickInto(const Scene& scene, gdip::PointF point, TargetPick& pick, int32_t foundStep, int32_t missedStep);
  void ResetAction();
  static void DrawRangeBearingLine(const Scene& scene, gdip::PointF a, gdip::PointF b);
  static void DrawHeadingWedge(const Scene& scene, int32_t slot);

  TargetPicks picks_;
};

}  // namespace pelmora
