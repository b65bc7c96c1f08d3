#include "Targets.h"

#include <algorithm>
#include <cmath>

#include "AltitudeBand.h"
#include "LeaderLength.h"
#include "core/ModuleState.h"
#include "core/Numeric.h"
#include "core/Units.h"
#include "drawing/LabelText.h"
#include "scope/declutter/LabelPlacer.h"
#include "scope/tracks/DataBlockText.h"
#include "traffic/Positions.h"

namespace pelmora {

using namespace gdip;

namespace {

// Bearing from the own aircraft in degrees clockwise from true north, from
// the great-circle bearing (radians, sign reversed).
float BearingDegrees(float bearingRadians) {
  const double u = WrappedFmod(kTwoPi - bearingRadians, kTwoPi);
  return static_cast<float>(WrappedFmod(u * kDegreesPerRadian + 360.0, 360.0));
}

gdi::FigureBounds FigureBoundsOf(const DesignBox& box) { return {box.left, box.top, box.right, box.bottom}; }

// History dots: design radius 2.
constexpr float kHistoryDotRadius = 2.0f;

}  // namespace

int AltitudeBand(int32_t altitudeFeet) {
  if (altitudeFeet > 40000) return 4;
  if (altitudeFeet > 30000) return 3;
  if (altitudeFeet > 20000) return 2;
  if (altitudeFeet > 10000) return 1;
  return 0;
}

void Targets::Place(const Scene& scene, bool drawEach) {
  const FrameInputs& inputs = scene.inputs;
  shownCount_ = 0;
  for (uint32_t slot = 0; slot < scene.traffic.GetCount() && slot < kTrafficSlots; ++slot) {
    places_.hiddenByFilter[slot] = false;
    if (SkipsSlot(scene.traffic, slot, inputs.reducedMode)) continue;
    const TrafficTarget& target = *scene.traffic.GetTarget(slot);
    if (target.AltitudeFeet() <= kOnGroundFeet) continue;  // on the ground: not shown
    if (FilteredOut(scene, target)) {
      places_.hiddenByFilter[slot] = true;
      continue;
    }
    const PointF point = PlaceTarget(scene, slot, target);
    const bool picked = scene.picks.Follow(slot, target.Callsign());
    const int band = AltitudeBand(target.AltitudeFeet());
    const bool isAi = target.Source() == TrafficSource::FsAi;
    if (isAi ? !inputs.showAi : !inputs.showWexnet) continue;
    const ShownTarget shown = {slot, point, isAi, picked, band, LabelPositionPlace(scene, slot), 0.0f, {}};
    if (drawEach) {
      DrawTarget(scene, shown);
    } else {
      shown_[shownCount_++] = shown;
    }
  }
}

void Targets::DrawShown(const Scene& scene) {
  for (uint32_t i = 0; i < shownCount_; ++i) DrawTarget(scene, shown_[i]);
}

// Outside the altitude filter's band; a target that a measuring tool picked
// stays, as the controller chose it.
bool Targets::FilteredOut(const Scene& scene, const TrafficTarget& target) const {
  if (scene.inputs.options.ShowsAltitude(target.AltitudeFeet())) return false;
  return !scene.picks.first.Matches(target.Callsign()) && !scene.picks.second.Matches(target.Callsign());
}

void Targets::DrawTarget(const Scene& scene, const ShownTarget& shown) {
  const Ink ink = InkOf(scene, shown.slot, shown.band);
  // The block's renderings are on their way while the symbol is drawn.
  scene.texts.Prefetch(static_cast<int32_t>(shown.slot) * kDataBlockLines, kDataBlockLines);
  if (scene.history != nullptr) DrawHistory(scene, shown);
  DrawSymbol(scene, shown, ink);
  DrawLeader(scene, shown, *scene.traffic.GetTarget(shown.slot), ink);
  DrawDataBlock(scene, static_cast<int32_t>(shown.slot), shown.blockPlace,
                scene.inputs.options.declutter ? &shown.blockOffset : nullptr);
}

Ink Targets::InkOf(const Scene& scene, uint32_t slot, int band) {
  const ScopeResources& resources = scene.resources;
  return scene.alert.InkOf(slot, {resources.altitudePens[band].get(), resources.altitudeBrushes[band].get()});
}

// The target's past positions, newest first, as small dots in its band's
// colour, turned with the scope; dots that cannot reach the element are
// left out, all at once where none lies within reach of it.
void Targets::DrawHistory(const Scene& scene, const ShownTarget& shown) {
  const ScopeProjection& projection = *scene.history;
  const Track* track = scene.tracks.TrackOf(shown.slot);
  if (track == nullptr) return;
  const int32_t dots = std::min(scene.inputs.options.historyDots, track->SampleCount());
  if (dots <= 0) return;
  const gdi::BrushRecord* brush = scene.resources.altitudeBrushes[shown.band].get();
  // Every dot's box lies in this one about the newest, so when it cannot
  // reach the element, none of theirs can.
  PointF newest;
  const bool newestPlaced = projection.Project(track->Sample(0).position, newest);
  if (newestPlaced) {
    newest = scene.inputs.rotation.Turned(newest);
    const float reach = projection.ReachUnits(track->SpreadRadians(), newest) + kHistoryDotRadius;
    if (!scene.viewport.Cull().MayTouch({newest.X - reach, newest.Y - reach, newest.X + reach, newest.Y + reach}))
      return;
  }
  for (int32_t age = 0; age < dots; ++age) {
    PointF dot = newest;
    if (age == 0 ? !newestPlaced : !projection.Project(track->Sample(age).position, dot)) continue;
    if (age > 0) dot = scene.inputs.rotation.Turned(dot);
    const float left = dot.X - kHistoryDotRadius;
    const float top = dot.Y - kHistoryDotRadius;
    const float size = 2.0f * kHistoryDotRadius;
    const DesignBox bounds = EllipseBounds(left, top, size, size, 0.0f);
    if (!scene.viewport.Cull().MayTouch(bounds)) continue;
    scene.figures.Draw(scene.element, HistorySite(shown.slot, age),
                       gdi::FilledEllipseFigure(brush, left, top, size, size), FigureBoundsOf(bounds));
  }
}

// Where the target lies on the scope: its range along its bearing, north up
// or turned with the scope.
PointF Targets::PlaceTarget(const Scene& scene, uint32_t slot, const TrafficTarget& target) {
  gdi::MatrixRecord& placement = scene.placement;
  const RangeBearing rb = ComputeRangeBearing(scene.inputs.own, target);
  PointF& point = places_.points[slot];
  point = {0.0f, -(rb.rangeNm * scene.viewport.UnitsPerNm())};
  placement.Reset();
  placement.Rotate(scene.inputs.rotation.DrawnDegrees(BearingDegrees(rb.bearingRadians)), MatrixOrderPrepend);
  placement.TransformPoints(&point, 1);
  return point;
}

// A triangle for AI traffic, a circle for players; filled when picked.
// Symbols that cannot reach the element are left out.
void Targets::DrawSymbol(const Scene& scene, const ShownTarget& shown, Ink ink) {
  const PointF p = shown.point;
  const bool picked = shown.picked;
  const gdi::PenRecord* pen = ink.pen;
  const gdi::BrushRecord* brush = ink.brush;
  const float penWidth = picked ? 0.0f : scene.widestTrace;
  const CullWindow& cull = scene.viewport.Cull();
  const int32_t site = SymbolSite(shown.slot);
  if (shown.isAi) {
    const PointF corners[3] = {{p.X, p.Y - kTriangleApex},
                               {p.X - kTriangleHalfBase, p.Y + kTriangleBaseBelow},
                               {p.X + kTriangleHalfBase, p.Y + kTriangleBaseBelow}};
    const DesignBox bounds = PolygonBounds(corners, 3, penWidth);
    if (!cull.MayTouch(bounds)) return;
    if (picked) {
      scene.element.FillPolygon(brush, corners, 3);
    } else {
      scene.figures.Draw(scene.element, site, gdi::PolygonFigure(pen, corners, 3), FigureBoundsOf(bounds));
    }
    return;
  }
  const float left = p.X - kCircleRadius;
  const float top = p.Y - kCircleRadius;
  const float size = 2.0f * kCircleRadius;
  const DesignBox bounds = EllipseBounds(left, top, size, size, penWidth);
  if (!cull.MayTouch(bounds)) return;
  if (picked) {
    scene.element.FillEllipse(brush, left, top, size, size);
  } else {
    scene.figures.Draw(scene.element, site, gdi::EllipseFigure(pen, left, top, size, size), FigureBoundsOf(bounds));
  }
}

// Along the heading (corrected by the local magnetic variation), as long as
// LeaderLengthUnits says. A leader whose whole circle of reach cannot touch
// the element is not even turned.
void Targets::DrawLeader(const Scene& scene, const ShownTarget& shown, const TrafficTarget& target, Ink ink) {
  const PointF p = shown.point;
  gdi::MatrixRecord& leader = scene.leader;
  const float length =
      LeaderLengthUnits(target.GroundSpeed(), scene.inputs.options.leaderMinutes, scene.viewport.UnitsPerNm());
  if (!scene.viewport.Cull().MayTouch(
          LineBounds({p.X - length, p.Y - length}, {p.X + length, p.Y + length}, scene.widestTrace))) {
    return;
  }
  PointF end = {p.X, p.Y - length};
  leader.Reset();
  leader.RotateAt(scene.inputs.rotation.DrawnDegrees(target.Heading() + scene.inputs.variationDegrees), p,
                  MatrixOrderPrepend);
  leader.TransformPoints(&end, 1);
  const DesignBox bounds = LineBounds(p, end, scene.widestTrace);
  if (!scene.viewport.Cull().MayTouch(bounds)) return;
  scene.figures.Draw(scene.element, LeaderSite(shown.slot), gdi::LineFigure(ink.pen, p, end), FigureBoundsOf(bounds));
}

float Targets::LabelEm(const ScopeResources& resources, const Viewport& viewport) {
  gdi::FontRecord* font = resources.labelFont.get();
  return EmDesignUnits(font != nullptr ? font->Size() : 0.0f, viewport.DpiY());
}

// The block's place by the LabelPosition parameter: 4 alternates with the
// slot; a value with no place starts the block at the symbol's centre.
int32_t Targets::LabelPositionPlace(const Scene& scene, uint32_t slot) const {
  const int32_t labelPosition = scene.labelPosition;
  if (labelPosition == 4) return static_cast<int32_t>(slot & 3);
  return labelPosition >= kLabelAbove && labelPosition <= kLabelRight ? labelPosition : kLabelAtCentre;
}

// Call sign, altitude (with the trend arrow when there is one), heading
// and, outside reduced mode, ground speed, as lines centred on the block's
// origin. Lines that cannot reach the element are left out, and a block
// without any line drawn sets no alignment.
void Targets::DrawDataBlock(const Scene& scene, int32_t slot, int32_t place, const PointF* placed) {
  const gdi::FontRecord* font = scene.resources.labelFont.get();
  const float points = font != nullptr ? scene.resources.labelFont->Size() : 0.0f;
  const float h = points * kLineHeightFactor;
  const PointF offset =
      placed != nullptr ? *placed : LabelPlaceOffset(place, h, scene.alert.CpaLines(static_cast<uint32_t>(slot)));
  const TrafficTarget& target = *scene.traffic.GetTarget(static_cast<uint32_t>(slot));
  const Ink ink = InkOf(scene, static_cast<uint32_t>(slot), AltitudeBand(target.AltitudeFeet()));
  const PointF origin = {places_.points[slot].X + offset.X, places_.points[slot].Y + offset.Y};
  const BlockLine block = {slot, ink.brush, EmDesignUnits(points, scene.viewport.DpiY())};
  bool aligned = false;
  auto& label = Module().dataBlockLabel;
  const size_t capacity = sizeof(label) / sizeof(label[0]);
  const Char* arrow = TrendArrow(scene.tracks, static_cast<uint32_t>(slot), scene.inputs.options.verticalTrend);

  // The lines' copies are made together, as one where they can be.
  gdi::TextBlock textBlock(scene.texts, scene.element, slot);
  DrawBlockLine(scene, block, 0, target.CallsignWide(), origin, aligned);
  const int32_t lines = scene.inputs.reducedMode ? kReducedDataBlockLines : kDataBlockLines;
  for (int32_t line = 1; line < lines; ++line) {
    const Char* text = BlockLineText(line, target, arrow, label, capacity);
    DrawBlockLine(scene, block, line, text, {origin.X, origin.Y + static_cast<float>(line) * h}, aligned);
  }
  textBlock.End();
  if (!scene.alert.InConflict(static_cast<uint32_t>(slot))) return;
  FormatCpaLabel(label, capacity, scene.alert.CpaSeconds(static_cast<uint32_t>(slot)));
  DrawBlockLine(scene, block, kCpaLine, label, {origin.X, origin.Y + static_cast<float>(lines) * h}, aligned);
}

// With fast text, each line of each slot has a bitmap of its own; the CPA
// line, which counts down, is drawn directly.
void Targets::DrawBlockLine(const Scene& scene, const BlockLine& block, int32_t line, const Char* text, PointF origin,
                            bool& aligned) {
  if (!scene.viewport.Cull().MayTouch(TextBounds(origin, text, block.em))) return;
  gdi::StringFormatRecord* format = scene.resources.labelFormat.get();
  if (!aligned && format != nullptr) format->SetAlign(StringAlignmentCenter);
  aligned = true;
  const gdi::FontRecord* font = scene.resources.labelFont.get();
  if (line < kDataBlockLines) {
    scene.texts.Draw(scene.element, block.slot * kDataBlockLines + line, text, font, origin, block.brush, format);
  } else {
    scene.element.DrawText(text, font, origin, block.brush, format);
  }
}

}  // namespace pelmora
