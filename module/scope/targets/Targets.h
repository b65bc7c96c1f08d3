// The traffic on the scope: each target's symbol in its altitude band's
// colour (or the alert's red), its history dots, a leader line along its
// heading and its data block.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"
#include "drawing/FigureDrawer.h"
#include "drawing/GdiObjects.h"
#include "drawing/ScopeResources.h"
#include "drawing/TextDrawer.h"
#include "scope/conflict/ConflictAlert.h"
#include "scope/frame/FrameInputs.h"
#include "scope/frame/GeoProjection.h"
#include "scope/frame/Viewport.h"
#include "scope/tools/TargetPicks.h"
#include "scope/tracks/ShownTargets.h"
#include "scope/tracks/TrackStore.h"
#include "traffic/TrafficList.h"

namespace pelmora {

class Targets {
 public:
  // What one frame's targets are placed and drawn with.
  struct Scene {
    gdi::GraphicsRecord& element;
    const FrameInputs& inputs;
    const Viewport& viewport;
    ScopeResources& resources;  // the label format takes the blocks' alignment
    const TrafficList& traffic;
    const TrackStore& tracks;
    const ConflictAlert& alert;
    TargetPicks& picks;  // follow their targets through the slots
    gdi::TextDrawer& texts;
    gdi::FigureDrawer& figures;  // symbols, leaders and dots at their sites
    int32_t labelPosition;       // the LabelPosition parameter
    float widestTrace;           // what culling allows for the pens' width
    // Made once for the frame's targets.
    gdi::MatrixRecord& placement;
    gdi::MatrixRecord& leader;
    const ScopeProjection* history;  // null without history dots
  };

  // Places every listed target that the frame shows. With drawEach, each is
  // drawn whole before the next; otherwise they wait in Shown() for their
  // conflicts to be found and their blocks placed, and DrawShown draws them.
  void Place(const Scene& scene, bool drawEach);
  void DrawShown(const Scene& scene);

  ShownTarget* Shown() { return shown_; }
  uint32_t ShownCount() const { return shownCount_; }
  const TargetPlaces& Places() const { return places_; }

  // The figure drawer's sites: each slot's symbol and leader, then each
  // slot's history dots, newest first.
  static constexpr int32_t kFigureSites = static_cast<int32_t>(kTrafficSlots) * (2 + Track::kMaxSamples);
  static int32_t SymbolSite(uint32_t slot) { return static_cast<int32_t>(slot) * 2; }
  static int32_t LeaderSite(uint32_t slot) { return static_cast<int32_t>(slot) * 2 + 1; }
  static int32_t HistorySite(uint32_t slot, int32_t age) {
    return static_cast<int32_t>(kTrafficSlots * 2 + slot * Track::kMaxSamples) + age;
  }

  // The label font's em in design units.
  static float LabelEm(const ScopeResources& resources, const Viewport& viewport);

 private:
  // What the lines of one data block share.
  struct BlockLine {
    int32_t slot;
    const gdi::BrushRecord* brush;
    float em;  // the label font's, in design units
  };

  bool FilteredOut(const Scene& scene, const TrafficTarget& target) const;
  gdip::PointF PlaceTarget(const Scene& scene, uint32_t slot, const TrafficTarget& target);
  int32_t LabelPositionPlace(const Scene& scene, uint32_t slot) const;
  void DrawTarget(const Scene& scene, const ShownTarget& shown);
  static Ink InkOf(const Scene& scene, uint32_t slot, int band);
  static void DrawHistory(const Scene& scene, const ShownTarget& shown);
  static void DrawSymbol(const Scene& scene, const ShownTarget& shown, Ink ink);
  static void DrawLeader(const Scene& scene, const ShownTarget& shown, const TrafficTarget& target, Ink ink);
  // At the place's offset, or where declutter placed it (placed not null).
  void DrawDataBlock(const Scene& scene, int32_t slot, int32_t place, const gdip::PointF* placed);
  // One line of a data block, unless it cannot reach the element; the
  // block's alignment is set before its first line drawn.
  static void DrawBlockLine(const Scene& scene, const BlockLine& block, int32_t line, const gdip::Char* text,
                            gdip::PointF origin, bool& aligned);

  TargetPlaces places_;
  ShownTarget shown_[kTrafficSlots] = {};
  uint32_t shownCount_ = 0;
};

}  // namespace pelmora
