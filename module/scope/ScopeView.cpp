#include "ScopeView.h"

#include <new>

#include "host/PanelServices.h"
#include "scope/ModuleState.h"
#include "scope/Numeric.h"

namespace pelmora {

using namespace gdip;

const double zoomRange[kMaxZoomStep - kMinZoomStep + 1] = {
    1.0, 1.5, 2.0, 3.5, 5.0, 10.0, 15.0, 20.0, 35.0, 50.0, 100.0, 150.0, 200.0, 350.0, 500.0,
};

namespace {

enum ParameterId : int32_t {
  kBrightness = 0,
  kThickness = 1,
  kBckThickness = 2,
  kRangeRings = 3,
  kSweep = 4,
  kLabelPosition = 5,
  kRangeFontSize = 6,
  kLabelFontSize = 7,
};

constexpr Argb kOpaqueBlack = 0xFF000000;
// The traffic radius reaches 40% beyond the display range (a float constant).
constexpr float kTrafficRadiusFactor = 1.4f;

// NaN never equals anything, so it always counts as a change.
bool Differs(double a, double b) { return !(a == b); }

}  // namespace

ScopeView::ScopeView() {
  for (PointF& point : targetPositions) point = {0.0f, 0.0f};
  const StartupInput input = {1, nullptr, 0, 0};
  GdiplusStartup(&gdiplusToken, &input, nullptr);
  ++Module().liveScopes;
  zoomStepVar = host::GetNamedVariableId("ZoomStep0");
  traffic.reset(new (std::nothrow) TrafficList());
}

ScopeView::~ScopeView() {
  graphics.reset();
  ReleaseResources();
  GdiplusShutdown(gdiplusToken);
  ModuleState& module = Module();
  if (--module.liveScopes == 0) {
    module.fallbackFamilyFetched = false;
    module.fallbackFamily = nullptr;
  }
  resourcesCreated = false;
  traffic.reset();
}

FrameParameters ScopeView::ReadParameters(host::ParameterReader* reader) const {
  FrameParameters p = {brightness, thickness, bckThickness, rangeRings, sweep, labelPosition};
  if (reader == nullptr) return p;
  reader->ReadIntParameter(kBrightness, &p.brightness);
  reader->ReadDoubleParameter(kThickness, &p.thickness);
  reader->ReadDoubleParameter(kBckThickness, &p.bckThickness);
  reader->ReadBoolParameter(kRangeRings, &p.rangeRings);
  reader->ReadBoolParameter(kSweep, &p.sweep);
  reader->ReadIntParameter(kLabelPosition, &p.labelPosition);
  reader->ReadDoubleParameter(kRangeFontSize, &p.rangeFontSize);
  reader->ReadDoubleParameter(kLabelFontSize, &p.labelFontSize);
  return p;
}

// A graphics object belongs to one device context; a new one means a new
// graphics object and a new transform.
void ScopeView::KeepGraphics(DeviceContext dc) {
  if (dc != currentDc && graphics) graphics.reset();
  if (graphics) return;
  currentDc = dc;
  graphics = gdi::MakeGraphics(dc);
  pixelWidth = 0;
  pixelHeight = 0;
}

// Maps design units onto pixels: design (0, 0) lands on the element's centre.
void ScopeView::KeepTransform(int32_t width, int32_t height) {
  if (width == pixelWidth && height == pixelHeight) return;
  pixelWidth = width;
  pixelHeight = height;
  if (!graphics) return;
  graphics->ResetWorldTransform();
  graphics->ScaleWorldTransform(static_cast<float>(width / designWidth), static_cast<float>(height / designHeight),
                                MatrixOrderPrepend);
  graphics->TranslateWorldTransform(designWidth * 0.5f, designHeight * 0.5f, MatrixOrderPrepend);
}

// Pen widths follow Thickness and BckThickness in place; the measuring pen
// keeps the width it was made with.
void ScopeView::ApplyParameters(const FrameParameters& p) {
  rangeRings = p.rangeRings;
  sweep = p.sweep;
  if (Differs(p.thickness, thickness)) {
    thickness = p.thickness;
    for (auto& pen : resources.altitudePens) {
      if (pen) pen->SetWidth(ToFloat(thickness));
    }
  }
  if (Differs(p.bckThickness, bckThickness)) {
    bckThickness = p.bckThickness;
    if (resources.backgroundPen) resources.backgroundPen->SetWidth(ToFloat(bckThickness));
  }
  if (p.brightness != brightness) brightness = p.brightness;
}

int32_t ScopeView::ReadZoomStep() const { return TruncateToInt32(host::GetNamedVariable(zoomStepVar)); }

void ScopeView::DrawFrame(DeviceContext dc, int32_t width, int32_t height, host::ParameterReader* reader) {
  if (dc == nullptr) return;
  const FrameParameters parameters = ReadParameters(reader);
  labelPosition = parameters.labelPosition;
  KeepGraphics(dc);
  KeepTransform(width, height);
  if (!resourcesCreated) {
    CreateResources(ToFloat(parameters.rangeFontSize), ToFloat(parameters.labelFontSize));
    resourcesCreated = true;
  }
  ApplyParameters(parameters);
  if (!graphics) return;  // no record for the graphics object: nothing can be drawn
  graphics->Clear(kOpaqueBlack);
  graphics->SetSmoothingMode(SmoothingModeAntiAlias);
  graphics->SetTextRenderingHint(TextRenderingHintAntiAlias);

  // Steps outside the range table show the black background only.
  const int32_t step = ReadZoomStep();
  if (step < kMinZoomStep || step > kMaxZoomStep) return;
  const double rangeNm = zoomRange[step - kMinZoomStep];
  unitsPerNm = static_cast<float>((designHeight * 0.5) / rangeNm);
  if (!traffic) return;  // without a traffic list the frame ends after the clear
  traffic->SetRange(static_cast<float>(rangeNm * kTrafficRadiusFactor));
  traffic->Refresh();

  if (rangeRings) {
    DrawRangeRings();
    DrawAzimuthLines();
  }
  if (sweep) DrawSweep();
  DrawTargets();
  DrawInteraction();
}

}  // namespace pelmora
