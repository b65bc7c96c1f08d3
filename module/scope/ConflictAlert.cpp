// The conflict alert: the shown targets and the own aircraft flown ahead on
// straight tracks, the pairs that will lose separation drawn in red and
// joined by a thin red line (to the centre for the own aircraft).
//
// AI traffic changes only when the host is asked for it, about once a
// second, so the conflicts among AI targets are found once per refresh and
// kept; every frame tests only the pairs with a player or the own aircraft
// in them (ConflictDetector).
#include "ScopeView.h"
#include "core/ModuleState.h"
#include "core/Numeric.h"

namespace pelmora {

using namespace gdip;

namespace {

static_assert(ScopeView::kOwnAboveSea < ConflictDetector::kMaxMovers, "the detector has room for the own aircraft");

// Groups of the detector. Every target meets every other, whatever its
// altitude means; the own aircraft meets AI traffic reported by height above
// ground (ordinary mode) by its own entry in the AI list, and the rest by the
// altitude the gauge reports.
constexpr uint8_t kTraffic = 1;
constexpr uint8_t kAboveGround = 2;
constexpr uint8_t kAboveSea = 4;

}  // namespace

void ScopeView::FindConflicts(bool reducedMode, double variationDegrees) {
  resources_.CreateAlert(ToFloat(parameters_.Thickness()));
  const float unitsPerNm = viewport_.UnitsPerNm();
  const uint8_t aiGroups = kTraffic | (reducedMode ? kAboveSea : kAboveGround);
  const uint32_t generation = SteadyGeneration(variationDegrees);
  if (generation != aiMoversGeneration_ || inputs_.rotation.UpDegrees() != aiMoversUpDegrees_ || aiMoversStamp_ == 0) {
    aiMoversGeneration_ = generation;
    aiMoversUpDegrees_ = inputs_.rotation.UpDegrees();
    if (++aiMoversStamp_ == 0) ++aiMoversStamp_;  // 0 marks a slot never made
  }
  conflicts_.Begin();
  for (uint32_t i = 0; i < shownCount_; ++i) {
    const ShownTarget& shown = shown_[i];
    Mover mover;
    if (shown.isAi && aiMoverStamps_[shown.slot] == aiMoversStamp_) {
      mover = aiMovers_[shown.slot];
      mover.xNm = shown.point.X / unitsPerNm;
      mover.yNm = shown.point.Y / unitsPerNm;
    } else {
      const TrafficTarget& target = *traffic_->GetTarget(shown.slot);
      const double track = inputs_.rotation.ScreenDegrees(target.Heading() + variationDegrees);
      mover = MoverOnScope(shown.point, unitsPerNm, track, target.GroundSpeed(), target.AltitudeFeet(),
                           VerticalRateOf(shown.slot));
      if (shown.isAi) {
        aiMovers_[shown.slot] = mover;
        aiMoverStamps_[shown.slot] = aiMoversStamp_;
      }
    }
    conflicts_.Add(static_cast<int32_t>(shown.slot), mover, shown.isAi, shown.isAi ? aiGroups : kTraffic | kAboveSea);
  }
  AddOwnAircraft(reducedMode);
  const ConflictLimits limits = {inputs_.options.conflictNm, inputs_.options.conflictFeet,
                                 inputs_.options.conflictSeconds};
  conflicts_.Detect(limits, generation);
}

// At the centre, along its true heading at its ground speed, as the gauge
// reports them.
void ScopeView::AddOwnAircraft(bool reducedMode) {
  const double track = inputs_.rotation.ScreenDegrees(inputs_.options.ownHeadingDegrees);
  const double knots = inputs_.options.ownGroundSpeedKnots;
  const float unitsPerNm = viewport_.UnitsPerNm();
  // In ordinary mode the host lists the own aircraft first, by height above
  // ground like the other AI aircraft.
  const TrafficTarget* listed = reducedMode ? nullptr : traffic_->GetTarget(0);
  if (listed != nullptr && traffic_->GetCount() > 0 && listed->Source() == TrafficSource::FsAi &&
      listed->AltitudeFeet() > kOnGroundFeet) {
    conflicts_.Add(kOwnAboveGround,
                   MoverOnScope(Viewport::kCentre, unitsPerNm, track, knots, listed->AltitudeFeet(), VerticalRateOf(0)),
                   false, kAboveGround);
  }
  const double altitudeFeet = inputs_.options.ownAltitudeFeet;
  const double feetPerMinute = ownClimb_.Update(inputs_.hostClockSeconds, altitudeFeet);
  if (altitudeFeet > kOnGroundFeet) {
    conflicts_.Add(kOwnAboveSea, MoverOnScope(Viewport::kCentre, unitsPerNm, track, knots, altitudeFeet, feetPerMinute),
                   false, kAboveSea);
  }
}

// The AI targets' conflicts stay valid while the AI slots and the magnetic
// variation (which turns their tracks) stay as they were.
uint32_t ScopeView::SteadyGeneration(double variationDegrees) {
  if (traffic_->AiRefreshes() != seenAiRefreshes_ || !(variationDegrees == seenVariationDegrees_)) {
    seenAiRefreshes_ = traffic_->AiRefreshes();
    seenVariationDegrees_ = variationDegrees;
    ++steadyGeneration_;
  }
  return steadyGeneration_;
}

// A thin red line for each pair, under the targets; lines that cannot
// reach the element are left out.
void ScopeView::DrawConflictPairs() {
  const auto end = [this](int32_t id) {
    return id < static_cast<int32_t>(kTrafficSlots) ? places_.points[id] : Viewport::kCentre;
  };
  for (int32_t i = 0; i < conflicts_.PairCount(); ++i) {
    const ConflictPair& pair = conflicts_.Pair(i);
    const PointF a = end(pair.first);
    const PointF b = end(pair.second);
    if (!viewport_.Cull().MayTouch(LineBounds(a, b, ScopeResources::kAlertPairWidth))) continue;
    Graphics()->DrawLine(resources_.alertPairPen.get(), a, b);
  }
}

// From the target's track: over at least 4 s of host clock, 0 until then.
double ScopeView::VerticalRateOf(uint32_t slot) const { return tracks_.VerticalRateFeetPerMinute(slot); }

}  // namespace pelmora
