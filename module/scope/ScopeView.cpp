#include "ScopeView.h"

#include <cmath>
#include <new>

#include "core/Numeric.h"
#include "drawing/ElementSize.h"
#include "scope/frame/ZoomSteps.h"
#include "scope/map/MapSource.h"

namespace pelmora {

using namespace gdip;

namespace {

// The traffic radius reaches 40% beyond the display range (a float constant).
constexpr float kTrafficRadiusFactor = 1.4f;

// NaN never equals anything, so it always counts as a change.
bool Differs(double a, double b) { return !(a == b); }

// Options that read the targets' tracks. With none of them on, the tracks
// are left alone and cost nothing.
bool TracksWanted(const ScopeOptions& options) {
  return options.historyDots > 0 || options.verticalTrend || options.declutter || options.conflictAlert;
}

// The map as what the background draws under the rings.
class MapUnderlay final : public Background::Underlay {
 public:
  MapUnderlay(MapLayer& layer, const MapLayer::Scene& scene, const sectors::LoadedMap* map)
      : layer_(layer), scene_(scene), map_(map) {}
  void Draw(gdi::GraphicsRecord& graphics) override {
    if (map_ != nullptr) layer_.Draw(graphics, scene_, *map_);
  }
  void Key(double (&values)[kKeyValues]) const override {
    values[0] = static_cast<double>(reinterpret_cast<uintptr_t>(map_));
    values[1] = static_cast<double>(scene_.inputs.options.mapLayers);
    values[2] = layer_.Anchor().latitude;
    values[3] = layer_.Anchor().longitude;
  }
  bool Lasting() const override { return layer_.Lasting(); }

 private:
  MapLayer& layer_;
  const MapLayer::Scene scene_;
  const sectors::LoadedMap* map_;
};

}  // namespace

ScopeView::ScopeView() { traffic_.reset(new (std::nothrow) TrafficList()); }

// Pen widths follow Thickness and BckThickness in place; the measuring pen
// keeps the width it was made with.
void ScopeView::ApplyParameters(const DrawParameterValues& p) {
  if (Differs(p.Thickness(), parameters_.Thickness())) {
    resources_.SetTraceWidth(ToFloat(p.Thickness()));
    alert_.SetTraceWidth(ToFloat(p.Thickness()));
    widestTrace_ = std::fmax(widestTrace_, std::fabs(ToFloat(p.Thickness())));
  }
  if (Differs(p.BckThickness(), parameters_.BckThickness())) {
    resources_.SetBackgroundWidth(ToFloat(p.BckThickness()));
  }
  parameters_ = p;
}

// The frame in the order the scope has always made its calls: the
// parameters, the element and the clear; the host's facts and the traffic;
// then the background, the traffic and the tools, each drawn over the last.
// With fast text it is drawn into the back buffer, copied onto the element
// at the end.
void ScopeView::DrawFrame(DeviceContext dc, int32_t width, int32_t height, host::ParameterReader* reader) {
  if (dc == nullptr || !gdi::HasPixels(width, height)) return;
  if (!BeginFrame(dc, width, height, reader)) return;  // no record for the graphics object: nothing can be drawn
  // A frame that shows the black background only draws no more than its clear.
  const bool drawn = gdi::ScopeFits(width, height) && ReadFrame();
  gdi::GraphicsRecord& graphics = StartDrawing(drawn);
  if (!drawn) return;

  DrawBackground(graphics);
  ClearIfPending();
  if (parameters_.Sweep()) Background::DrawSweep(graphics, resources_);
  if (inputs_.options.headingUp) Background::DrawOwnMark(graphics, resources_);
  PickTextDrawer();
  PickFigureDrawer();
  DrawTraffic();
  tools_.Draw({graphics, inputs_, viewport_, resources_, *traffic_, targets_.Places()});
  if (&graphics != viewport_.Graphics()) backBuffer_.CopyTo(*viewport_.Graphics(), viewport_.Transform());
}

// This frame's parameters and element, and the resources on the first
// frame; false when there is no graphics object for the element.
bool ScopeView::BeginFrame(DeviceContext dc, int32_t width, int32_t height, host::ParameterReader* reader) {
  DrawParameterValues parameters = parameters_;
  if (reader != nullptr) parameters.Read(*reader);
  viewport_.Fit(dc, width, height);
  // Pens are made with the widths of the last frame (on the first, the
  // defaults) and take this frame's right after.
  if (!resourcesCreated_) {
    resources_.Create(ToFloat(parameters_.BckThickness()), ToFloat(parameters_.Thickness()),
                      ToFloat(parameters.RangeFontSize()), ToFloat(parameters.LabelFontSize()));
    resourcesCreated_ = true;
    widestTrace_ = std::fmax(widestTrace_, std::fabs(ToFloat(parameters_.Thickness())));
  }
  ApplyParameters(parameters);
  return viewport_.Graphics() != nullptr;
}

// Where the frame draws: with fast text into the back buffer, when one can
// be had, otherwise on the element; then the clear, unless a copy of the
// background may make it needless.
gdi::GraphicsRecord& ScopeView::StartDrawing(bool drawn) {
  frameGraphics_ = viewport_.Graphics();
  gdi::GraphicsRecord* buffer = nullptr;
  if (drawn && inputs_.options.fastText && gdi::BackBufferOn()) {
    buffer =
        backBuffer_.Begin(viewport_.PixelWidth(), viewport_.PixelHeight(), viewport_.Transform(), viewport_.DpiY());
  }
  if (buffer != nullptr) frameGraphics_ = buffer;
  framePixels_ = buffer != nullptr ? backBuffer_.Pixels() : nullptr;
  gdi::GraphicsRecord& graphics = *frameGraphics_;
  // A background copied last frame is most likely copied again, and the
  // copy replaces every pixel: the clear waits until the frame knows it
  // needs one. Without fast text the clear comes first, as always.
  clearPending_ = drawn && background_.MayReplaceClear(inputs_, parameters_.RangeRings());
  if (!clearPending_) graphics.Clear(kScopeBlack);
  // The back buffer keeps the settings it was made with.
  if (buffer != nullptr) return graphics;
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
  return graphics;
}

// The zoom step, the traffic and then the rest of the host's facts; false
// when the frame shows the black background only (a step outside the
// table, or no traffic list).
bool ScopeView::ReadFrame() {
  const int32_t step = reader_.ReadZoomStep();
  inputs_.zoomStep = step;
  const ZoomStep* zoom = ZoomStepOf(step);
  if (zoom == nullptr) return false;
  const double rangeNm = zoom->rangeNm;
  viewport_.SetRange(rangeNm);
  if (!traffic_) return false;
  traffic_->SetRange(static_cast<float>(rangeNm * kTrafficRadiusFactor));
  traffic_->Refresh();
  FrameReader::ReadAfterTraffic(*traffic_, inputs_);
  alert_.BeginFrame(inputs_.options);
  if (TracksWanted(inputs_.options)) ObserveTraffic();
  return true;
}

// The data blocks' lines go through the cache with fast text, directly
// otherwise; into the back buffer the cache copies as memory.
void ScopeView::PickTextDrawer() {
  texts_ = &directText_;
  if (!inputs_.options.fastText) return;
  textCache_.Prepare(static_cast<int32_t>(kTrafficSlots) * kDataBlockLines, viewport_.Transform(),
                     Targets::LabelEm(resources_, viewport_), static_cast<int32_t>(kTrafficSlots));
  textCache_.BeginFrame();
  textCache_.DrawInto(framePixels_, viewport_.PixelWidth(), viewport_.PixelHeight());
  texts_ = &textCache_;
}

// The figures go through the cache with fast text into the back buffer,
// whose pixels it blends them into; directly otherwise.
void ScopeView::PickFigureDrawer() {
  figures_ = &directFigures_;
  if (!inputs_.options.fastText || framePixels_ == nullptr || !figureCache_.Prepare(Targets::kFigureSites)) return;
  figureCache_.BeginFrame(framePixels_, viewport_.PixelWidth(), viewport_.PixelHeight(), viewport_.Transform(),
                          viewport_.DpiY());
  figures_ = &figureCache_;
}

int32_t ScopeView::FindTargetAt(PointF point) {
  if (!traffic_) return -1;
  return MeasuringTools::FindTargetAt(point, *traffic_, targets_.Places(), inputs_.reducedMode);
}

// The tracks follow every listed target, drawn or not, so that a target's
// history survives a switch or filter that hides it for a while. The clock
// is the host's, as the traffic refresh read it this frame.
void ScopeView::ObserveTraffic() {
  tracks_.BeginFrame(inputs_.hostClockSeconds);
  for (uint32_t slot = 0; slot < traffic_->GetCount() && slot < kTrafficSlots; ++slot) {
    tracks_.Observe(slot, *traffic_->GetTarget(slot));
  }
}

// Each target is drawn whole before the next; with declutter or the
// conflict alert, all are placed first, then their conflicts found and
// their data blocks placed, then they are drawn in slot order.
void ScopeView::DrawTraffic() {
  const ScopeOptions& options = inputs_.options;
  gdi::GraphicsRecord& element = *Graphics();
  gdi::MatrixRecord placement;
  gdi::MatrixRecord leader;
  // History dots are placed from stored positions in this frame's geometry.
  ScopeProjection history;
  if (options.historyDots > 0) history = ScopeProjection(inputs_.own, viewport_.UnitsPerNm());
  const Targets::Scene scene = {element,
                                inputs_,
                                viewport_,
                                resources_,
                                *traffic_,
                                tracks_,
                                alert_,
                                tools_.Picks(),
                                *texts_,
                                *figures_,
                                parameters_.LabelPosition(),
                                widestTrace_,
                                placement,
                                leader,
                                options.historyDots > 0 ? &history : nullptr};
  const bool placeAllFirst = options.declutter || options.conflictAlert;
  targets_.Place(scene, !placeAllFirst);
  if (!placeAllFirst) return;
  if (options.conflictAlert) {
    alert_.Find({inputs_, viewport_, *traffic_, tracks_}, targets_.Shown(), targets_.ShownCount(),
                ToFloat(parameters_.Thickness()));
  }
  if (options.declutter) {
    declutter_.Place({element, resources_, inputs_, *traffic_, tracks_, alert_, parameters_.Thickness()},
                     targets_.Shown(), targets_.ShownCount());
  }
  if (options.conflictAlert) alert_.DrawPairs(element, viewport_, targets_.Places());
  targets_.DrawShown(scene);
}

// The map lies under the rings: with them in the kept background (its key
// then holds the map's layers and the position it is placed from, so that
// the copy is the map of that very position), or drawn before them.
void ScopeView::DrawBackground(gdi::GraphicsRecord& graphics) {
  const sectors::LoadedMap* map = MapLayer::Shows(inputs_) ? SectorMapInUse() : nullptr;
  if (map != nullptr) map_.Follow(inputs_, viewport_);
  MapUnderlay underlay(map_, {inputs_, viewport_, resources_}, map);
  if (parameters_.RangeRings()) {
    background_.DrawRings(graphics, {inputs_, viewport_, resources_, parameters_.BckThickness(), framePixels_},
                          clearPending_, map != nullptr ? &underlay : nullptr);
  } else if (map != nullptr) {
    ClearIfPending();
    underlay.Draw(graphics);
  }
}

void ScopeView::ClearIfPending() { pelmora::ClearIfPending(*Graphics(), clearPending_); }

}  // namespace pelmora
