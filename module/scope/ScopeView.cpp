#include "ScopeView.h"

#include <cmath>
#include <new>

#include "core/Numeric.h"
#include "drawing/ElementSize.h"
#include "scope/frame/ZoomSteps.h"

namespace pelmora {

using namespace gdip;

namespace {

constexpr Argb kOpaqueBlack = 0xFF000000;
// The traffic radius reaches 40% beyond the display range (a float constant).
constexpr float kTrafficRadiusFactor = 1.4f;

// NaN never equals anything, so it always counts as a change.
bool Differs(double a, double b) { return !(a == b); }

// Options that read the targets' tracks. With none of them on, the tracks
// are left alone and cost nothing.
bool TracksWanted(const ScopeOptions& options) {
  return options.historyDots > 0 || options.verticalTrend || options.declutter || options.conflictAlert;
}

}  // namespace

ScopeView::ScopeView() {
  for (PointF& point : targetPositions_) point = Viewport::kCentre;
  traffic_.reset(new (std::nothrow) TrafficList());
}

// Pen widths follow Thickness and BckThickness in place; the measuring pen
// keeps the width it was made with.
void ScopeView::ApplyParameters(const DrawParameterValues& p) {
  if (Differs(p.Thickness(), parameters_.Thickness())) {
    resources_.SetTraceWidth(ToFloat(p.Thickness()));
    widestTrace_ = std::fmax(widestTrace_, std::fabs(ToFloat(p.Thickness())));
  }
  if (Differs(p.BckThickness(), parameters_.BckThickness())) {
    resources_.SetBackgroundWidth(ToFloat(p.BckThickness()));
  }
  parameters_ = p;
}

// North up, angles and points pass as they are, so that the picture stays
// what it was without the option, to the last bit.
float ScopeView::ScreenDegrees(double trueDegrees) const {
  return ToFloat(inputs_.rotation.Turns() ? inputs_.rotation.ScreenDegrees(trueDegrees) : trueDegrees);
}

PointF ScopeView::Unturned(PointF screen) const {
  return inputs_.rotation.Turns() ? inputs_.rotation.ToNorthUp(screen) : screen;
}

PointF ScopeView::TargetPosition(int32_t slot) const {
  if (slot < 0 || static_cast<uint32_t>(slot) >= kTrafficSlots) return Viewport::kCentre;
  return targetPositions_[slot];
}

void ScopeView::DrawFrame(DeviceContext dc, int32_t width, int32_t height, host::ParameterReader* reader) {
  if (dc == nullptr || !gdi::HasPixels(width, height)) return;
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
  gdi::GraphicsRecord* graphics = Graphics();
  if (graphics == nullptr) return;  // no record for the graphics object: nothing can be drawn
  // A background copied last frame is most likely copied again, and the
  // copy replaces every pixel: the clear waits until the frame knows it
  // needs one. Without fast text the clear comes first, as always.
  clearPending_ = inputs_.options.fastText && parameters_.RangeRings() && background_.Holds();
  if (!clearPending_) graphics->Clear(kOpaqueBlack);
  graphics->SetSmoothingMode(SmoothingModeAntiAlias);
  graphics->SetTextRenderingHint(TextRenderingHintAntiAlias);
  if (!gdi::ScopeFits(width, height)) return ClearIfPending();

  // Steps outside the range table show the black background only.
  const int32_t step = reader_.ReadZoomStep();
  inputs_.zoomStep = step;
  const ZoomStep* zoom = ZoomStepOf(step);
  if (zoom == nullptr) return ClearIfPending();
  const double rangeNm = zoom->rangeNm;
  viewport_.SetRange(rangeNm);
  if (!traffic_) return ClearIfPending();  // without a traffic list the frame ends after the clear
  traffic_->SetRange(static_cast<float>(rangeNm * kTrafficRadiusFactor));
  traffic_->Refresh();
  FrameReader::ReadAfterTraffic(*traffic_, inputs_);
  if (TracksWanted(inputs_.options)) ObserveTraffic();

  if (parameters_.RangeRings()) DrawBackground(step);
  ClearIfPending();
  if (parameters_.Sweep()) DrawSweep();
  if (inputs_.options.headingUp) DrawOwnMark();
  if (inputs_.options.fastText) {
    textCache_.Prepare(static_cast<int32_t>(kTrafficSlots) * kDataBlockLines, viewport_.Transform(), LabelEm(),
                       static_cast<int32_t>(kTrafficSlots));
    textCache_.BeginFrame();
  }
  DrawTargets();
  DrawInteraction();
}

// With fast text, the rings and azimuth lines go through the background
// cache, which copies them once they stand still; otherwise, or when the
// cache cannot help this frame, they are drawn on the element.
void ScopeView::DrawBackground(int32_t step) {
  gdi::GraphicsRecord& element = *Graphics();
  gdi::BackgroundCache::Plan plan =
      inputs_.options.fastText ? background_.PlanFor(BackgroundKey(step)) : gdi::BackgroundCache::Plan::Direct;
  if (plan == gdi::BackgroundCache::Plan::Render) {
    gdi::GraphicsRecord* cache = background_.Begin(viewport_.PixelWidth(), viewport_.PixelHeight(),
                                                   viewport_.Transform(), viewport_.DpiY(), kOpaqueBlack);
    if (cache != nullptr) {
      DrawRangeRings(*cache);
      DrawAzimuthLines(*cache);
      background_.Keep();
    } else {
      plan = gdi::BackgroundCache::Plan::Direct;
    }
  }
  if (plan != gdi::BackgroundCache::Plan::Direct && background_.Copy(element, viewport_.Transform())) {
    clearPending_ = false;  // the copy replaced every pixel
    return;
  }
  ClearIfPending();
  DrawRangeRings(element);
  DrawAzimuthLines(element);
}

void ScopeView::ClearIfPending() {
  if (clearPending_) Graphics()->Clear(kOpaqueBlack);
  clearPending_ = false;
}

// What the rings, their labels and the azimuth lines are drawn from: the
// element's size and resolution, the range, the pens' width and the turn.
// The fonts and colours are made once with the scope.
gdi::BackgroundCache::Key ScopeView::BackgroundKey(int32_t step) const {
  return {{static_cast<double>(viewport_.PixelWidth()), static_cast<double>(viewport_.PixelHeight()),
           static_cast<double>(viewport_.DpiY()), static_cast<double>(step),
           static_cast<double>(viewport_.UnitsPerNm()), parameters_.BckThickness(),
           inputs_.rotation.Turns() ? 1.0 : 0.0, inputs_.rotation.UpDegrees()}};
}

}  // namespace pelmora
