// The traffic on the scope: each target's symbol in its altitude band's
// colour, a leader line along its heading and its data block.
#include <cmath>

#include "AltitudeBand.h"
#include "LeaderLength.h"
#include "ScopeView.h"
#include "core/ModuleState.h"
#include "core/Numeric.h"
#include "core/Units.h"
#include "drawing/LabelText.h"
#include "host/PanelServices.h"
#include "traffic/Positions.h"

namespace pelmora {

using namespace gdip;

namespace {

// Triangle of circumradius 8 about the target's point, apex up.
constexpr float kTriangleApex = 8.0f;
constexpr float kTriangleHalfBase = 6.928f;
constexpr float kTriangleBase = 4.0f;
constexpr float kCircleRadius = 5.5f;
constexpr float kLineHeightFactor = 1.2f;

// Bearing from the own aircraft in degrees clockwise from true north, from
// the great-circle bearing (radians, sign reversed).
float BearingDegrees(float bearingRadians) {
  const double u = std::fmod(kTwoPi - bearingRadians, kTwoPi);
  return static_cast<float>(std::fmod(u * kDegreesPerRadian + 360.0, 360.0));
}

// Data-block offset from the target's point, in line heights h.
PointF DataBlockOffset(int32_t position, float h) {
  const float hh = h * 0.5f;
  switch (position) {
    case 0: return {0.0f, -5.5f * h};        // above the symbol
    case 1: return {0.0f, h};                // below
    case 2: return {-7.0f * hh, -2.0f * h};  // left
    case 3: return {7.0f * hh, -2.0f * h};   // right
    default: return {0.0f, 0.0f};            // from the symbol's centre
  }
}

}  // namespace

int AltitudeBand(int32_t altitudeFeet) {
  if (altitudeFeet > 40000) return 4;
  if (altitudeFeet > 30000) return 3;
  if (altitudeFeet > 20000) return 2;
  if (altitudeFeet > 10000) return 1;
  return 0;
}

// In ordinary mode the host lists the user's own aircraft first, so slot 0
// is skipped while it holds an AI target; a player in slot 0 (no AI traffic
// listed) is shown.
bool ScopeView::SkipsSlot(uint32_t slot, bool reducedMode) {
  if (slot != 0 || reducedMode) return false;
  const TrafficTarget* first = traffic_->GetTarget(0);
  return first != nullptr && first->Source() == TrafficSource::FsAi;
}

void ScopeView::DrawTargets() {
  ModuleState& module = Module();
  if (!module.sourceVariablesBound) {
    module.sourceFsAiVar = host::GetNamedVariableId("SourceFSAI");
    module.sourceWexnetVar = host::GetNamedVariableId("SourceWEXNET");
    module.sourceVariablesBound = true;
  }
  gdi::MatrixRecord placement;
  gdi::MatrixRecord leader;
  const bool reducedMode = traffic_->IsReducedMode() != 0;
  const bool showAi = TruncateToInt32(host::GetNamedVariable(module.sourceFsAiVar)) != 0;
  const bool showWexnet = TruncateToInt32(host::GetNamedVariable(module.sourceWexnetVar)) != 0;
  host::ReadSimVariable(module.magneticVariationRecord);
  const double variationDegrees = module.magneticVariationRecord.value;

  for (uint32_t slot = 0; slot < traffic_->GetCount() && slot < kTrafficSlots; ++slot) {
    if (SkipsSlot(slot, reducedMode)) continue;
    const TrafficTarget& target = *traffic_->GetTarget(slot);
    if (target.AltitudeFeet() <= 100) continue;  // on the ground: not shown
    const PointF point = PlaceTarget(slot, target, placement);
    const bool picked = picks_.Follow(slot, target.Callsign());
    const int band = AltitudeBand(target.AltitudeFeet());
    const bool isAi = target.Source() == TrafficSource::FsAi;
    if (isAi ? !showAi : !showWexnet) continue;
    DrawSymbol(point, isAi, picked, band);
    DrawLeader(point, target, variationDegrees, band, leader);
    DrawDataBlock(static_cast<int32_t>(slot));
  }
}

// Where the target lies on the scope: its range along its bearing, north up
// or turned with the scope.
PointF ScopeView::PlaceTarget(uint32_t slot, const TrafficTarget& target, gdi::MatrixRecord& placement) {
  const RangeBearing rb = ComputeRangeBearing(ReadOwnPosition(), target);
  PointF& point = targetPositions_[slot];
  point = {0.0f, -(rb.rangeNm * viewport_.UnitsPerNm())};
  placement.Reset();
  placement.Rotate(ScreenDegrees(BearingDegrees(rb.bearingRadians)), MatrixOrderPrepend);
  placement.TransformPoints(&point, 1);
  return point;
}

// A triangle for AI traffic, a circle for players; filled when picked.
// Symbols that cannot reach the element are left out.
void ScopeView::DrawSymbol(PointF p, bool isAi, bool picked, int band) {
  const gdi::PenRecord* pen = resources_.altitudePens[band].get();
  const gdi::BrushRecord* brush = resources_.altitudeBrushes[band].get();
  const float penWidth = picked ? 0.0f : widestTrace_;
  const CullWindow& cull = viewport_.Cull();
  if (isAi) {
    const PointF corners[3] = {{p.X, p.Y - kTriangleApex},
                               {p.X - kTriangleHalfBase, p.Y + kTriangleBase},
                               {p.X + kTriangleHalfBase, p.Y + kTriangleBase}};
    if (!cull.MayTouch(PolygonBounds(corners, 3, penWidth))) return;
    if (picked) {
      Graphics()->FillPolygon(brush, corners, 3);
    } else {
      Graphics()->DrawPolygon(pen, corners, 3);
    }
    return;
  }
  const float left = p.X - kCircleRadius;
  const float top = p.Y - kCircleRadius;
  const float size = 2.0f * kCircleRadius;
  if (!cull.MayTouch(EllipseBounds(left, top, size, size, penWidth))) return;
  if (picked) {
    Graphics()->FillEllipse(brush, left, top, size, size);
  } else {
    Graphics()->DrawEllipse(pen, left, top, size, size);
  }
}

// Along the heading (corrected by the local magnetic variation), as long as
// LeaderLengthUnits says. A leader whose whole circle of reach cannot touch
// the element is not even turned.
void ScopeView::DrawLeader(PointF p, const TrafficTarget& target, double variationDegrees, int band,
                           gdi::MatrixRecord& leader) {
  const float length = LeaderLengthUnits(target.GroundSpeed(), options_.leaderMinutes, viewport_.UnitsPerNm());
  if (!viewport_.Cull().MayTouch(
          LineBounds({p.X - length, p.Y - length}, {p.X + length, p.Y + length}, widestTrace_))) {
    return;
  }
  PointF end = {p.X, p.Y - length};
  leader.Reset();
  leader.RotateAt(ScreenDegrees(target.Heading() + variationDegrees), p, MatrixOrderPrepend);
  leader.TransformPoints(&end, 1);
  if (!viewport_.Cull().MayTouch(LineBounds(p, end, widestTrace_))) return;
  Graphics()->DrawLine(resources_.altitudePens[band].get(), p, end);
}

float ScopeView::LabelEm() {
  gdi::FontRecord* font = resources_.labelFont.get();
  return EmDesignUnits(font != nullptr ? font->Size() : 0.0f, viewport_.DpiY());
}

// Call sign, altitude, heading and, outside reduced mode, ground speed, as
// lines centred on the block's origin. Lines that cannot reach the element
// are left out, and a block without any line drawn sets no alignment.
void ScopeView::DrawDataBlock(int32_t slot) {
  const gdi::FontRecord* font = resources_.labelFont.get();
  const float h = (font != nullptr ? resources_.labelFont->Size() : 0.0f) * kLineHeightFactor;
  const int32_t labelPosition = parameters_.LabelPosition();
  const int32_t position = labelPosition == 4 ? (slot & 3) : labelPosition;
  const PointF offset = DataBlockOffset(position, h);
  const TrafficTarget& target = *traffic_->GetTarget(static_cast<uint32_t>(slot));
  const int band = AltitudeBand(target.AltitudeFeet());
  const PointF origin = {targetPositions_[slot].X + offset.X, targetPositions_[slot].Y + offset.Y};
  const BlockLine block = {slot, resources_.altitudeBrushes[band].get(), LabelEm()};
  bool aligned = false;
  auto& label = Module().dataBlockLabel;
  const size_t capacity = sizeof(label) / sizeof(label[0]);

  DrawBlockLine(block, 0, target.CallsignWide(), origin, aligned);
  FormatWholeNumber(label, capacity, target.AltitudeFeet(), "FT", nullptr);
  DrawBlockLine(block, 1, label, {origin.X, origin.Y + h}, aligned);
  FormatWholeNumber(label, capacity, target.Heading(), nullptr, kDegreeSign);
  DrawBlockLine(block, 2, label, {origin.X, origin.Y + 2.0f * h}, aligned);
  if (traffic_->IsReducedMode() != 0) return;
  FormatWholeNumber(label, capacity, target.GroundSpeed(), "KTS", nullptr);
  DrawBlockLine(block, 3, label, {origin.X, origin.Y + 3.0f * h}, aligned);
}

// With fast text, each line of each slot has a bitmap of its own.
void ScopeView::DrawBlockLine(const BlockLine& block, int32_t line, const Char* text, PointF origin, bool& aligned) {
  if (!viewport_.Cull().MayTouch(TextBounds(origin, text, block.em))) return;
  gdi::StringFormatRecord* format = resources_.labelFormat.get();
  if (!aligned && format != nullptr) format->SetAlign(StringAlignmentCenter);
  aligned = true;
  const gdi::FontRecord* font = resources_.labelFont.get();
  if (options_.fastText) {
    textCache_.Draw(*Graphics(), block.slot * kDataBlockLines + line, text, font, origin, block.brush, format);
  } else {
    Graphics()->DrawText(text, font, origin, block.brush, format);
  }
}

}  // namespace pelmora
