// The state of one radar scope and its frame cycle. One per aircraft
// callback; every drawable of that aircraft draws through it. Its state is
// its own: tests and checks get read-only views of it.
#pragma once

#include <cstdint>
#include <memory>

#include "GdiplusFlat.h"
#include "drawing/BackBuffer.h"
#include "drawing/FigureCache.h"
#include "drawing/GdiObjects.h"
#include "drawing/GdiplusSession.h"
#include "drawing/ScopeResources.h"
#include "drawing/TextCache.h"
#include "host/HostInterfaces.h"
#include "scope/background/Background.h"
#include "scope/conflict/ConflictAlert.h"
#include "scope/declutter/Declutter.h"
#include "scope/frame/DrawParameters.h"
#include "scope/frame/FrameInputs.h"
#include "scope/frame/ScopeOptions.h"
#include "scope/frame/ScopeRotation.h"
#include "scope/frame/Viewport.h"
#include "scope/map/MapLayer.h"
#include "scope/targets/Targets.h"
#include "scope/tools/MeasuringTools.h"
#include "scope/tracks/ShownTargets.h"
#include "scope/tracks/TrackStore.h"
#include "traffic/TrafficList.h"

namespace pelmora {

class ScopeView {
 public:
  ScopeView();
  ScopeView(const ScopeView&) = delete;
  ScopeView& operator=(const ScopeView&) = delete;

  // One frame into dc, an element of width x height pixels. The reader may
  // be null: the values of the last frame (at first the defaults) then apply.
  void DrawFrame(gdip::DeviceContext dc, int32_t width, int32_t height, host::ParameterReader* reader);

  // The first target, in slot order, whose symbol lies within reach of a
  // point in scope coordinates; -1 for none. A target that the altitude
  // filter hides in this frame is not found.
  int32_t FindTargetAt(gdip::PointF point);

  // Read-only views.
  gdip::Status GdiplusStartupStatus() const { return session_.StartupStatus(); }
  const Viewport& View() const { return viewport_; }
  const DrawParameterValues& Parameters() const { return parameters_; }
  bool HasResources() const { return resourcesCreated_; }
  const TargetPicks& Picks() const { return tools_.Picks(); }
  // Where the target in a slot was last placed; the centre for a slot
  // outside the list.
  gdip::PointF TargetPosition(int32_t slot) const { return targets_.Places().At(slot); }
  const TrafficList* Traffic() const { return traffic_.get(); }
  const ScopeOptions& Options() const { return inputs_.options; }
  const FrameInputs& Inputs() const { return inputs_; }
  const gdi::TextCache& Texts() const { return textCache_; }
  // What the scope remembers of each target; bound to this frame's slots
  // while an option needs it (TracksWanted).
  const TrackStore& Tracks() const { return tracks_; }
  // This frame's conflicts, while the conflict alert is on: ids are slots,
  // and kOwnAboveGround and kOwnAboveSea for the own aircraft.
  const ConflictDetector& Conflicts() const { return alert_.Detector(); }
  static constexpr int32_t kOwnAboveGround = ConflictAlert::kOwnAboveGround;
  static constexpr int32_t kOwnAboveSea = ConflictAlert::kOwnAboveSea;

 private:
  void ApplyParameters(const DrawParameterValues& parameters);
  // The steps of a frame; DrawFrame says their order.
  bool BeginFrame(gdip::DeviceContext dc, int32_t width, int32_t height, host::ParameterReader* reader);
  bool ReadFrame();
  gdi::GraphicsRecord& StartDrawing(bool drawn);
  void PickTextDrawer();
  void PickFigureDrawer();

  void ClearIfPending();
  // The map, after the clear, and the rings over it.
  void DrawBackground(gdi::GraphicsRecord& graphics);

  // The tracks follow every listed target while an option needs them.
  void ObserveTraffic();
  // Targets, their conflicts and their data blocks' places, in that order.
  void DrawTraffic();

  // What the frame draws on, the element's graphics or the back buffer's:
  // set by StartDrawing.
  gdi::GraphicsRecord* Graphics() const { return frameGraphics_; }

  // Declared in the order of their teardown, last first: the viewport's
  // graphics object goes, then the resources and the conflict alert's
  // (after the others, as they always have), then GDI+ is shut down, and
  // the traffic list goes last.
  std::unique_ptr<TrafficList> traffic_;  // null when it could not be allocated
  gdi::GdiplusSession session_;
  // The conflict alert keeps its movers and counters from frame to frame,
  // and owns its red: declared here so that its pens and brush go right
  // after the resources.
  ConflictAlert alert_;
  ScopeResources resources_;
  bool resourcesCreated_ = false;
  // The widest the trace pens have been made or set: what culling allows
  // for, since a width change that GDI+ refused leaves a pen wider.
  float widestTrace_ = 0.0f;
  // The map's pens and brushes are deleted with it, before GDI+ goes.
  MapLayer map_;
  gdi::TextCache textCache_;
  gdi::DirectText directText_;
  // The data blocks' lines go through the cache with fast text, directly
  // otherwise: picked at the start of each frame's traffic.
  gdi::TextDrawer* texts_ = &directText_;
  // The symbols and leaders, kept from frame to frame with fast text into
  // the back buffer, drawn otherwise.
  gdi::FigureCache figureCache_;
  gdi::DirectFigures directFigures_;
  gdi::FigureDrawer* figures_ = &directFigures_;
  Background background_;
  bool clearPending_ = false;  // this frame's clear, while a copy may make it needless
  Viewport viewport_;
  gdi::BackBuffer backBuffer_;
  gdi::GraphicsRecord* frameGraphics_ = nullptr;
  uint32_t* framePixels_ = nullptr;  // the back buffer's while the frame draws into it

  DrawParameterValues parameters_;
  FrameReader reader_;
  FrameInputs inputs_;
  MeasuringTools tools_;

  // The other features beyond the original picture, with what they keep
  // from frame to frame: the targets' tracks and declutter.
  TrackStore tracks_;
  Declutter declutter_;
  Targets targets_;
};

}  // namespace pelmora
