// Declutter: every shown target's data block goes where it covers no symbol
// and no block placed before it, if there is such a place, and stays there
// from frame to frame while it is free. A block's box is as wide as its
// widest line, measured again only when one of its texts may have changed.
#pragma once

#include <cstdint>

#include "LabelPlacer.h"
#include "TextWidths.h"
#include "drawing/GdiObjects.h"
#include "drawing/ScopeResources.h"
#include "scope/conflict/ConflictAlert.h"
#include "scope/frame/FrameInputs.h"
#include "scope/tracks/ShownTargets.h"
#include "scope/tracks/TrackStore.h"
#include "traffic/TrafficList.h"

namespace pelmora {

class Declutter {
 public:
  // What the blocks are measured and placed with.
  struct Scene {
    gdi::GraphicsRecord& element;  // measures the texts
    const ScopeResources& resources;
    const FrameInputs& inputs;
    const TrafficList& traffic;
    TrackStore& tracks;  // each track keeps its block's place
    const ConflictAlert& alert;
    double thickness;  // the symbols' outline
  };

  // Each shown target's blockPlace, blockWidth and blockOffset.
  void Place(const Scene& scene, ShownTarget* targets, uint32_t count);

 private:
  float BlockWidth(const Scene& scene, uint32_t slot, int32_t lines, TextMeasurer& measurer);

  TextWidths textWidths_;
  LabelPlacer placer_;
  // What each slot's data-block width was last measured from: the texts
  // stay the same while these do (numbers by their bits, as -0 prints a
  // sign), so the width does too.
  struct MeasuredBlock {
    char callsign[kCallsignCapacity];
    int32_t altitudeFeet;
    double heading;
    double groundSpeed;
    const gdip::Char* arrow;
    float cpaSeconds;  // -1 without the CPA line
    int32_t lines;
    float width;
    bool known;
  };
  MeasuredBlock measuredBlocks_[kTrafficSlots] = {};
};

}  // namespace pelmora
