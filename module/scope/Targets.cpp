// The traffic on the scope: each target's symbol in its altitude band's
// colour, a leader line along its heading and its data block.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "AltitudeBand.h"
#include "LeaderLength.h"
#include "ScopeView.h"
#include "core/ModuleState.h"
#include "core/Numeric.h"
#include "core/Units.h"
#include "drawing/LabelText.h"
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
  const double u = WrappedFmod(kTwoPi - bearingRadians, kTwoPi);
  return static_cast<float>(WrappedFmod(u * kDegreesPerRadian + 360.0, 360.0));
}

// History dots: design radius 2.
constexpr float kHistoryDotRadius = 2.0f;

// Data-block texts measured with the label font through the scope's
// graphics object.
class LabelMeasurer final : public TextMeasurer {
 public:
  LabelMeasurer(gdi::GraphicsRecord* graphics, const gdi::FontRecord* font, const gdi::StringFormatRecord* format)
      : graphics_(graphics), font_(font), format_(format) {}
  TextSize Measure(const Char* text, int32_t length) override {
    const RectF box = graphics_->MeasureText(text, length, font_, format_);
    return {box.Width, box.Height};
  }

 private:
  gdi::GraphicsRecord* graphics_;
  const gdi::FontRecord* font_;
  const gdi::StringFormatRecord* format_;
};

}  // namespace

int AltitudeBand(int32_t altitudeFeet) {
  if (altitudeFeet > 40000) return 4;
  if (altitudeFeet > 30000) return 3;
  if (altitudeFeet > 20000) return 2;
  if (altitudeFeet > 10000) return 1;
  return 0;
}

void ScopeView::DrawTargets() {
  gdi::MatrixRecord placement;
  gdi::MatrixRecord leader;
  const bool reducedMode = inputs_.reducedMode;
  const bool showAi = inputs_.showAi;
  const bool showWexnet = inputs_.showWexnet;
  const double variationDegrees = inputs_.variationDegrees;

  // History dots are placed from stored positions in this frame's geometry.
  ScopeProjection history;
  if (inputs_.options.historyDots > 0) history = ScopeProjection(inputs_.own, viewport_.UnitsPerNm());
  const TargetPass pass = {variationDegrees, &leader, inputs_.options.historyDots > 0 ? &history : nullptr};

  // Each target is drawn whole before the next; with declutter or the
  // conflict alert, all are placed first, then their conflicts found and
  // their data blocks placed, then they are drawn in slot order.
  const bool placeAllFirst = inputs_.options.declutter || inputs_.options.conflictAlert;
  shownCount_ = 0;
  for (uint32_t slot = 0; slot < traffic_->GetCount() && slot < kTrafficSlots; ++slot) {
    places_.hiddenByFilter[slot] = false;
    if (SkipsSlot(*traffic_, slot, reducedMode)) continue;
    const TrafficTarget& target = *traffic_->GetTarget(slot);
    if (target.AltitudeFeet() <= kOnGroundFeet) continue;  // on the ground: not shown
    if (FilteredOut(target)) {
      places_.hiddenByFilter[slot] = true;
      continue;
    }
    const PointF point = PlaceTarget(slot, target, placement);
    const bool picked = tools_.Picks().Follow(slot, target.Callsign());
    const int band = AltitudeBand(target.AltitudeFeet());
    const bool isAi = target.Source() == TrafficSource::FsAi;
    if (isAi ? !showAi : !showWexnet) continue;
    const ShownTarget shown = {slot, point, isAi, picked, band, LabelPositionPlace(slot), 0.0f, {}};
    if (!placeAllFirst) {
      DrawTarget(shown, pass);
    } else {
      shown_[shownCount_++] = shown;
    }
  }
  if (!placeAllFirst) return;
  if (inputs_.options.conflictAlert) {
    alert_.Find({inputs_, viewport_, *traffic_, tracks_}, shown_, shownCount_, resources_,
                ToFloat(parameters_.Thickness()));
  }
  if (inputs_.options.declutter) PlaceDataBlocks(reducedMode);
  if (inputs_.options.conflictAlert) alert_.DrawPairs(*Graphics(), viewport_, places_, resources_);
  for (uint32_t i = 0; i < shownCount_; ++i) DrawTarget(shown_[i], pass);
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

// Outside the altitude filter's band; a target that a measuring tool picked
// stays, as the controller chose it.
bool ScopeView::FilteredOut(const TrafficTarget& target) const {
  if (inputs_.options.ShowsAltitude(target.AltitudeFeet())) return false;
  return !tools_.Picks().first.Matches(target.Callsign()) && !tools_.Picks().second.Matches(target.Callsign());
}

void ScopeView::DrawTarget(const ShownTarget& shown, const TargetPass& pass) {
  const Ink ink = InkOf(shown.slot, shown.band);
  // The block's renderings are on their way while the symbol is drawn.
  texts_->Prefetch(static_cast<int32_t>(shown.slot) * kDataBlockLines, kDataBlockLines);
  if (pass.history != nullptr) DrawHistory(shown, *pass.history);
  DrawSymbol(shown.point, shown.isAi, shown.picked, ink);
  DrawLeader(shown.point, *traffic_->GetTarget(shown.slot), pass.variationDegrees, ink, *pass.leader);
  DrawDataBlock(static_cast<int32_t>(shown.slot), shown.blockPlace,
                inputs_.options.declutter ? &shown.blockOffset : nullptr);
}

Ink ScopeView::InkOf(uint32_t slot, int band) const {
  return alert_.InkOf(slot, {resources_.altitudePens[band].get(), resources_.altitudeBrushes[band].get()}, resources_);
}

// The target's past positions, newest first, as small dots in its band's
// colour, turned with the scope; dots that cannot reach the element are
// left out, all at once where none lies within reach of it.
void ScopeView::DrawHistory(const ShownTarget& shown, const ScopeProjection& projection) {
  const Track* track = tracks_.TrackOf(shown.slot);
  if (track == nullptr) return;
  const int32_t dots = std::min(inputs_.options.historyDots, track->SampleCount());
  if (dots <= 0) return;
  const gdi::BrushRecord* brush = resources_.altitudeBrushes[shown.band].get();
  // Every dot's box lies in this one about the newest, so when it cannot
  // reach the element, none of theirs can.
  PointF newest;
  const bool newestPlaced = projection.Project(track->Sample(0).position, newest);
  if (newestPlaced) {
    newest = inputs_.rotation.Turned(newest);
    const float reach = projection.ReachUnits(track->SpreadRadians(), newest) + kHistoryDotRadius;
    if (!viewport_.Cull().MayTouch({newest.X - reach, newest.Y - reach, newest.X + reach, newest.Y + reach})) return;
  }
  for (int32_t age = 0; age < dots; ++age) {
    PointF dot = newest;
    if (age == 0 ? !newestPlaced : !projection.Project(track->Sample(age).position, dot)) continue;
    if (age > 0) dot = inputs_.rotation.Turned(dot);
    const float left = dot.X - kHistoryDotRadius;
    const float top = dot.Y - kHistoryDotRadius;
    const float size = 2.0f * kHistoryDotRadius;
    if (!viewport_.Cull().MayTouch(EllipseBounds(left, top, size, size, 0.0f))) continue;
    Graphics()->FillEllipse(brush, left, top, size, size);
  }
}

// Where the target lies on the scope: its range along its bearing, north up
// or turned with the scope.
PointF ScopeView::PlaceTarget(uint32_t slot, const TrafficTarget& target, gdi::MatrixRecord& placement) {
  const RangeBearing rb = ComputeRangeBearing(inputs_.own, target);
  PointF& point = places_.points[slot];
  point = {0.0f, -(rb.rangeNm * viewport_.UnitsPerNm())};
  placement.Reset();
  placement.Rotate(inputs_.rotation.DrawnDegrees(BearingDegrees(rb.bearingRadians)), MatrixOrderPrepend);
  placement.TransformPoints(&point, 1);
  return point;
}

// A triangle for AI traffic, a circle for players; filled when picked.
// Symbols that cannot reach the element are left out.
void ScopeView::DrawSymbol(PointF p, bool isAi, bool picked, Ink ink) {
  const gdi::PenRecord* pen = ink.pen;
  const gdi::BrushRecord* brush = ink.brush;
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
void ScopeView::DrawLeader(PointF p, const TrafficTarget& target, double variationDegrees, Ink ink,
                           gdi::MatrixRecord& leader) {
  const float length = LeaderLengthUnits(target.GroundSpeed(), inputs_.options.leaderMinutes, viewport_.UnitsPerNm());
  if (!viewport_.Cull().MayTouch(
          LineBounds({p.X - length, p.Y - length}, {p.X + length, p.Y + length}, widestTrace_))) {
    return;
  }
  PointF end = {p.X, p.Y - length};
  leader.Reset();
  leader.RotateAt(inputs_.rotation.DrawnDegrees(target.Heading() + variationDegrees), p, MatrixOrderPrepend);
  leader.TransformPoints(&end, 1);
  if (!viewport_.Cull().MayTouch(LineBounds(p, end, widestTrace_))) return;
  Graphics()->DrawLine(ink.pen, p, end);
}

float ScopeView::LabelEm() {
  gdi::FontRecord* font = resources_.labelFont.get();
  return EmDesignUnits(font != nullptr ? font->Size() : 0.0f, viewport_.DpiY());
}

// The block's place by the LabelPosition parameter: 4 alternates with the
// slot; a value with no place starts the block at the symbol's centre.
int32_t ScopeView::LabelPositionPlace(uint32_t slot) const {
  const int32_t labelPosition = parameters_.LabelPosition();
  if (labelPosition == 4) return static_cast<int32_t>(slot & 3);
  return labelPosition >= kLabelAbove && labelPosition <= kLabelRight ? labelPosition : kLabelAtCentre;
}

// Declutter: every shown target's block goes where it covers no symbol and
// no block placed before it, if there is such a place, and stays there from
// frame to frame while it is free. A block's box is as wide as its widest
// line and as high as its lines.
void ScopeView::PlaceDataBlocks(bool reducedMode) {
  const gdi::FontRecord* font = resources_.labelFont.get();
  const float h = (font != nullptr ? resources_.labelFont->Size() : 0.0f) * kLineHeightFactor;
  LabelMeasurer measurer(Graphics(), font, resources_.labelFormat.get());
  const int lines = reducedMode ? kReducedDataBlockLines : kDataBlockLines;
  // A block in conflict has the CPA line under the others.
  const auto heightOf = [&](uint32_t slot) {
    return static_cast<float>(lines - 1 + alert_.CpaLines(slot)) * h + textWidths_.LineHeight();
  };
  float largest = 0.0f;
  for (uint32_t i = 0; i < shownCount_; ++i) {
    ShownTarget& shown = shown_[i];
    shown.blockWidth = BlockWidth(shown.slot, lines, measurer);
    largest = std::max({largest, shown.blockWidth, heightOf(shown.slot)});
  }
  placer_.Begin(largest);

  // Symbols with the ink of their outline. A block's places move out of
  // its own symbol's way where they would reach into it.
  const float ink = std::isfinite(parameters_.Thickness()) ? std::fabs(ToFloat(parameters_.Thickness())) * 0.5f : 0.0f;
  const auto reachOf = [ink](const ShownTarget& shown) {
    return shown.isAi ? SymbolReach{kTriangleHalfBase + ink, kTriangleApex + ink, kTriangleBase + ink}
                      : SymbolReach{kCircleRadius + ink, kCircleRadius + ink, kCircleRadius + ink};
  };
  for (uint32_t i = 0; i < shownCount_; ++i) {
    const PointF p = shown_[i].point;
    const SymbolReach reach = reachOf(shown_[i]);
    placer_.AddObstacle({p.X - reach.side, p.Y - reach.up, p.X + reach.side, p.Y + reach.down});
  }
  for (uint32_t i = 0; i < shownCount_; ++i) {
    ShownTarget& shown = shown_[i];
    Track* track = tracks_.TrackOf(shown.slot);
    const int32_t kept = track != nullptr ? track->LabelPlace() : -1;
    const SymbolReach reach = reachOf(shown);
    const float height = heightOf(shown.slot);
    const int32_t cpaLines = alert_.CpaLines(shown.slot);
    shown.blockPlace =
        placer_.Place(shown.point, shown.blockWidth, height, h, shown.blockPlace, kept, cpaLines, &reach);
    shown.blockOffset = LabelPlacer::OffsetAt(shown.blockPlace, shown.blockWidth, height, h, cpaLines, &reach);
    if (track != nullptr) track->SetLabelPlace(shown.blockPlace);
  }
}

// The widest line of the slot's data block, measured again only when one
// of its texts may have changed since the slot's last measurement.
float ScopeView::BlockWidth(uint32_t slot, int32_t lines, TextMeasurer& measurer) {
  const TrafficTarget& target = *traffic_->GetTarget(slot);
  MeasuredBlock now = {};
  std::memcpy(now.callsign, target.Callsign(), sizeof now.callsign);
  now.altitudeFeet = target.AltitudeFeet();
  now.heading = target.Heading();
  now.groundSpeed = target.GroundSpeed();
  now.arrow = TrendArrow(tracks_, slot, inputs_.options.verticalTrend);
  now.cpaSeconds = alert_.InConflict(slot) ? alert_.CpaSeconds(slot) : -1.0f;
  now.lines = lines;
  MeasuredBlock& last = measuredBlocks_[slot];
  if (last.known && std::strcmp(last.callsign, now.callsign) == 0 && last.altitudeFeet == now.altitudeFeet &&
      std::memcmp(&last.heading, &now.heading, sizeof now.heading) == 0 &&
      std::memcmp(&last.groundSpeed, &now.groundSpeed, sizeof now.groundSpeed) == 0 && last.arrow == now.arrow &&
      std::memcmp(&last.cpaSeconds, &now.cpaSeconds, sizeof now.cpaSeconds) == 0 && last.lines == now.lines) {
    return last.width;
  }
  Char buffer[kBlockLineCapacity];
  for (int line = 0; line < lines; ++line) {
    now.width = std::max(
        now.width, textWidths_.WidthOf(BlockLineText(line, target, now.arrow, buffer, kBlockLineCapacity), measurer));
  }
  if (now.cpaSeconds >= 0.0f) {
    FormatCpaLabel(buffer, kBlockLineCapacity, now.cpaSeconds);
    now.width = std::max(now.width, textWidths_.WidthOf(buffer, measurer));
  }
  now.known = true;
  last = now;
  return now.width;
}

// Call sign, altitude (with the trend arrow when there is one), heading
// and, outside reduced mode, ground speed, as lines centred on the block's
// origin. Lines that cannot reach the element are left out, and a block
// without any line drawn sets no alignment.
void ScopeView::DrawDataBlock(int32_t slot, int32_t place, const PointF* placed) {
  const gdi::FontRecord* font = resources_.labelFont.get();
  const float points = font != nullptr ? resources_.labelFont->Size() : 0.0f;
  const float h = points * kLineHeightFactor;
  const PointF offset =
      placed != nullptr ? *placed : LabelPlaceOffset(place, h, alert_.CpaLines(static_cast<uint32_t>(slot)));
  const TrafficTarget& target = *traffic_->GetTarget(static_cast<uint32_t>(slot));
  const Ink ink = InkOf(static_cast<uint32_t>(slot), AltitudeBand(target.AltitudeFeet()));
  const PointF origin = {places_.points[slot].X + offset.X, places_.points[slot].Y + offset.Y};
  const BlockLine block = {slot, ink.brush, EmDesignUnits(points, viewport_.DpiY())};
  bool aligned = false;
  auto& label = Module().dataBlockLabel;
  const size_t capacity = sizeof(label) / sizeof(label[0]);
  const Char* arrow = TrendArrow(tracks_, static_cast<uint32_t>(slot), inputs_.options.verticalTrend);

  // The lines' copies are made together, as one where they can be.
  gdi::TextBlock textBlock(*texts_, *Graphics(), slot);
  DrawBlockLine(block, 0, target.CallsignWide(), origin, aligned);
  const int32_t lines = inputs_.reducedMode ? kReducedDataBlockLines : kDataBlockLines;
  for (int32_t line = 1; line < lines; ++line) {
    const Char* text = BlockLineText(line, target, arrow, label, capacity);
    DrawBlockLine(block, line, text, {origin.X, origin.Y + static_cast<float>(line) * h}, aligned);
  }
  textBlock.End();
  if (!alert_.InConflict(static_cast<uint32_t>(slot))) return;
  FormatCpaLabel(label, capacity, alert_.CpaSeconds(static_cast<uint32_t>(slot)));
  DrawBlockLine(block, kCpaLine, label, {origin.X, origin.Y + static_cast<float>(lines) * h}, aligned);
}

// With fast text, each line of each slot has a bitmap of its own; the CPA
// line, which counts down, is drawn directly.
void ScopeView::DrawBlockLine(const BlockLine& block, int32_t line, const Char* text, PointF origin, bool& aligned) {
  if (!viewport_.Cull().MayTouch(TextBounds(origin, text, block.em))) return;
  gdi::StringFormatRecord* format = resources_.labelFormat.get();
  if (!aligned && format != nullptr) format->SetAlign(StringAlignmentCenter);
  aligned = true;
  const gdi::FontRecord* font = resources_.labelFont.get();
  if (line < kDataBlockLines) {
    texts_->Draw(*Graphics(), block.slot * kDataBlockLines + line, text, font, origin, block.brush, format);
  } else {
    Graphics()->DrawText(text, font, origin, block.brush, format);
  }
}

}  // namespace pelmora
