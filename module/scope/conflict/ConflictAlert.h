// The conflict alert: the shown targets and the own aircraft flown ahead on
// straight tracks; the pairs that will lose separation are drawn in red,
// joined by a thin red line, with the time to their closest approach under
// their data blocks (the targets part draws that line with the alert's
// text).
#pragma once

#include <cstdint>

#include "AlertInk.h"
#include "ConflictDetector.h"
#include "Encounter.h"
#include "OwnClimb.h"
#include "drawing/GdiObjects.h"
#include "scope/frame/FrameInputs.h"
#include "scope/frame/Viewport.h"
#include "scope/tracks/ShownTargets.h"
#include "scope/tracks/TrackStore.h"
#include "traffic/TrafficList.h"

namespace pelmora {

class ConflictAlert {
 public:
  // The own aircraft's ids among the targets' slots: as the host lists it
  // among the AI traffic (by height above ground), and as the gauge reports
  // it (above sea level).
  static constexpr int32_t kOwnAboveGround = kTrafficSlots;
  static constexpr int32_t kOwnAboveSea = kTrafficSlots + 1;

  // What the alert is worked out from.
  struct Scene {
    const FrameInputs& inputs;
    const Viewport& viewport;
    const TrafficList& traffic;
    const TrackStore& tracks;
  };

  // Every frame, before any target is drawn: while the option is off no
  // target is in conflict.
  void BeginFrame(const ScopeOptions& options) { on_ = options.conflictAlert; }

  // This frame's conflicts among the shown targets and the own aircraft.
  // The alert's pens are made on the first frame that needs them.
  void Find(const Scene& scene, const ShownTarget* targets, uint32_t count, float traceWidth);
  // The width of the pen that targets in conflict are drawn with follows
  // the trace width.
  void SetTraceWidth(float width) { ink_.SetTraceWidth(width); }

  bool InConflict(uint32_t slot) const { return on_ && conflicts_.InConflict(static_cast<int32_t>(slot)); }
  // Lines the alert adds to the slot's data block: the CPA line, or none.
  int32_t CpaLines(uint32_t slot) const { return InConflict(slot) ? 1 : 0; }
  float CpaSeconds(uint32_t slot) const { return conflicts_.CpaSeconds(static_cast<int32_t>(slot)); }
  // A target in conflict is drawn in the alert's red, whatever its band.
  Ink InkOf(uint32_t slot, Ink bandInk) const { return InConflict(slot) ? ink_.TargetInk() : bandInk; }

  // A thin red line for each pair, under the targets.
  void DrawPairs(gdi::GraphicsRecord& element, const Viewport& viewport, const TargetPlaces& places) const;

  // This frame's conflicts: ids are slots, and the own aircraft's two.
  const ConflictDetector& Detector() const { return conflicts_; }

 private:
  Mover MoverOf(const Scene& scene, const ShownTarget& shown, float unitsPerNm);
  void AddOwnAircraft(const Scene& scene);
  uint32_t SteadyGeneration(const TrafficList& traffic, double variationDegrees);

  bool on_ = false;
  AlertInk ink_;
  ConflictDetector conflicts_;
  OwnClimb ownClimb_;
  // What tells that the AI traffic is unchanged since its conflicts were
  // found.
  uint32_t steadyGeneration_ = 0;
  uint32_t seenAiRefreshes_ = 0;
  double seenVariationDegrees_ = 0.0;
  // The AI targets' movers: only their positions change between refreshes
  // (with the own aircraft's), as long as the scope does not turn. A slot's
  // mover is good while its stamp is the current one, which changes with
  // the AI traffic and the turn.
  Mover aiMovers_[kTrafficSlots];
  uint32_t aiMoverStamps_[kTrafficSlots] = {};
  uint32_t aiMoversStamp_ = 0;
  uint32_t aiMoversGeneration_ = 0;
  double aiMoversUpDegrees_ = 0.0;
};

}  // namespace pelmora
