// The state of one radar scope and its frame cycle. One per aircraft
// callback; every drawable of that aircraft draws through it.
//
// Scope coordinates are design units of a 1252 x 1104 area centred on the
// own aircraft: x grows east (right), y south (down), north is up. The world
// transform maps that area onto the element's pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "GdiplusFlat.h"
#include "drawing/GdiObjects.h"
#include "drawing/ScopeResources.h"
#include "host/HostInterfaces.h"
#include "traffic/TrafficList.h"

namespace pelmora {

constexpr int kMinZoomStep = 6;
constexpr int kMaxZoomStep = 20;

// Display range in NM (centre to top or bottom edge) per zoom step 6 to 20.
extern const double zoomRange[kMaxZoomStep - kMinZoomStep + 1];

// The element's draw parameters as one frame reads them.
struct FrameParameters {
  int32_t brightness;
  double thickness;
  double bckThickness;
  bool rangeRings;
  bool sweep;
  int32_t labelPosition;
  double rangeFontSize = 10.0;
  double labelFontSize = 6.0;
};

class ScopeView {
 public:
  ScopeView();
  ~ScopeView();
  ScopeView(const ScopeView&) = delete;
  ScopeView& operator=(const ScopeView&) = delete;

  // One frame into dc, an element of width x height pixels. The reader may
  // be null: stored values and the font-size defaults then apply.
  void DrawFrame(gdip::DeviceContext dc, int32_t width, int32_t height, host::ParameterReader* reader);

  // Drawing resources.
  void CreateResources(float rangeFontSize, float labelFontSize);
  void ReleaseResources();

  // Range rings, azimuth lines and sweep.
  void DrawRangeRings();
  void DrawAzimuthLines();
  void DrawSweep();

  // Targets, leaders and data blocks.
  void DrawTargets();
  void DrawDataBlock(int32_t slot);

  // Measuring tools worked through the gauge's named variables.
  void DrawInteraction();
  void ResetAction();
  gdip::PointF ReadMouse();
  int32_t FindTargetAt(gdip::PointF point);
  void DrawRangeBearingLine(gdip::PointF a, gdip::PointF b);
  void DrawHeadingWedge(int32_t slot);

  // The scope's state, in the order the frame cycle relies on.
  bool resourcesCreated = false;
  gdip::DeviceContext currentDc = nullptr;
  int32_t pixelWidth = 0;
  int32_t pixelHeight = 0;
  float designWidth = 1252.0f;
  float designHeight = 1104.0f;
  uintptr_t gdiplusToken = 0;
  gdi::RecordPtr<gdi::GraphicsRecord> graphics;
  ScopeResources resources;
  double bckThickness = 2.0;
  double thickness = 2.0;
  int32_t brightness = 0;
  float unitsPerNm = 0.0f;
  bool rangeRings = true;
  bool sweep = false;
  int32_t zoomStepVar = 0;
  std::unique_ptr<TrafficList> traffic;  // null when it could not be allocated
  gdip::PointF targetPositions[kTrafficSlots];
  char firstPickCallsign[kCallsignCapacity] = {};
  char secondPickCallsign[kCallsignCapacity] = {};
  int32_t firstPickSlot = 0;
  int32_t secondPickSlot = 0;
  int32_t labelPosition = 1;

 private:
  FrameParameters ReadParameters(host::ParameterReader* reader) const;
  void KeepGraphics(gdip::DeviceContext dc);
  void KeepTransform(int32_t width, int32_t height);
  void ApplyParameters(const FrameParameters& parameters);
  int32_t ReadZoomStep() const;

  // Pieces of the target drawing.
  bool SkipsSlot(uint32_t slot, bool reducedMode);
  gdip::PointF PlaceTarget(uint32_t slot, const TrafficTarget& target, gdi::MatrixRecord& placement);
  bool MatchPicks(uint32_t slot, const TrafficTarget& target);
  void DrawSymbol(gdip::PointF point, bool isAi, bool picked, int band);
  void DrawLeader(gdip::PointF point, const TrafficTarget& target, double variationDegrees, int band,
                  gdi::MatrixRecord& leader);

  // The steps of each measuring tool.
  void RangeFromCentreStep(int32_t step);
  void RangeBetweenTargetsStep(int32_t step);
  void RangeBetweenPointsStep(int32_t step);
  void HeadingWedgeStep(int32_t step);
  void PickInto(gdip::PointF point, int32_t& slot, char (&callsign)[kCallsignCapacity], int32_t foundStep,
                int32_t missedStep);
  gdip::PointF PositionOf(int32_t slot) const;
};

}  // namespace pelmora
