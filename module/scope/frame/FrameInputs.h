// What a frame draws from, as the host tells it: read once per frame, in the
// order the frame needs it, and handed on from here. This is the scope's only
// way to the host's variables; the tools' answers to the gauge go through it
// too.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"
#include "ScopeOptions.h"
#include "ScopeRotation.h"
#include "core/ModuleState.h"
#include "traffic/TrafficList.h"

namespace pelmora {

// The measuring tool the gauge has chosen, the click count within it, and
// the mouse in scope coordinates.
struct ToolInput {
  int32_t action = 0;
  int32_t step = 0;
  gdip::PointF mouse = {0.0f, 0.0f};
};

// A frame's facts. Each field keeps the value of the last frame that read it:
// a frame that ends early (a zoom step outside the table) reads no more.
struct FrameInputs {
  int32_t zoomStep = 0;
  ScopeOptions options;
  // North up unless heading-up.
  ScopeRotation rotation;
  bool reducedMode = false;
  bool showAi = false;      // "SourceFSAI"
  bool showWexnet = false;  // "SourceWEXNET"
  double variationDegrees = 0.0;
  OwnPosition own;
  // The host clock as this frame's traffic refresh read it.
  double hostClockSeconds = 0.0;
  ToolInput tool;
};

class FrameReader {
 public:
  FrameReader();  // looks up "ZoomStep0" once per scope

  // First in every frame, before the traffic is refreshed.
  int32_t ReadZoomStep() const;
  // After the traffic refresh: everything else the frame draws from. The
  // named variables' ids are looked up on the module's first call and kept
  // for its life.
  static void ReadAfterTraffic(TrafficList& traffic, FrameInputs& inputs);

  // The tools' answers: the next click count, or no tool at all.
  static void WriteToolStep(int32_t step);
  static void ResetTool();

 private:
  int32_t zoomStepVar_ = 0;
};

}  // namespace pelmora
