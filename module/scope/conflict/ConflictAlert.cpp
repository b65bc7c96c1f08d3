// The conflict alert: the shown targets and the own aircraft flown ahead on
// straight tracks, the pairs that will lose separation drawn in red and
// joined by a thin red line (to the centre for the own aircraft).
//
// AI traffic changes only when the host is asked for it, about once a
// second, so the conflicts among AI targets are found once per refresh and
// kept; every frame tests only the pairs with a player or the own aircraft
// in them (ConflictDetector).
#include "ConflictAlert.h"

#include "core/Numeric.h"

namespace pelmora {

using namespace gdip;

namespace {

static_assert(ConflictAlert::kOwnAboveSea < ConflictDetector::kMaxMovers, "the detector has room for the own aircraft");

// Groups of the detector. Every target meets every other, whatever its
// altitude means; the own aircraft meets AI traffic reported by height above
// ground (ordinary mode) by its own entry in the AI list, and the rest by the
// altitude the gauge reports.
constexpr uint8_t kTraffic = 1;
constexpr uint8_t kAboveGround = 2;
constexpr uint8_t kAboveSea = 4;

}  // namespace

void ConflictAlert::Find(const Scene& scene, const ShownTarget* targets, uint32_t count, float traceWidth) {
  ink_.Create(traceWidth);
  const FrameInputs& inputs = scene.inputs;
  const float unitsPerNm = scene.viewport.UnitsPerNm();
  const uint8_t aiGroups = kTraffic | (inputs.reducedMode ? kAboveSea : kAboveGround);
  const uint32_t generation = SteadyGeneration(scene.traffic, inputs.variationDegrees);
  if (generation != aiMoversGeneration_ || inputs.rotation.UpDegrees() != aiMoversUpDegrees_ || aiMoversStamp_ == 0) {
    aiMoversGeneration_ = generation;
    aiMoversUpDegrees_ = inputs.rotation.UpDegrees();
    if (++aiMoversStamp_ == 0) ++aiMoversStamp_;  // 0 marks a slot never made
  }
  conflicts_.Begin();
  for (uint32_t i = 0; i < count; ++i) {
    const ShownTarget& shown = targets[i];
    const Mover mover = MoverOf(scene, shown, unitsPerNm);
    conflicts_.Add(static_cast<int32_t>(shown.slot), mover, shown.isAi, shown.isAi ? aiGroups : kTraffic | kAboveSea);
  }
  AddOwnAircraft(scene);
  const ConflictLimits limits = {inputs.options.conflictNm, inputs.options.conflictFeet,
                                 inputs.options.conflictSeconds};
  conflicts_.Detect(limits, generation);
}

// An AI target's mover is kept while the AI traffic and the turn stay as
// they were: only its place on the scope changes.
Mover ConflictAlert::MoverOf(const Scene& scene, const ShownTarget& shown, float unitsPerNm) {
  if (shown.isAi && aiMoverStamps_[shown.slot] == aiMoversStamp_) {
    Mover mover = aiMovers_[shown.slot];
    mover.xNm = shown.point.X / unitsPerNm;
    mover.yNm = shown.point.Y / unitsPerNm;
    return mover;
  }
  const TrafficTarget& target = *scene.traffic.GetTarget(shown.slot);
  const double track = scene.inputs.rotation.ScreenDegrees(target.Heading() + scene.inputs.variationDegrees);
  const Mover mover = MoverOnScope(shown.point, unitsPerNm, track, target.GroundSpeed(), target.AltitudeFeet(),
                                   scene.tracks.VerticalRateFeetPerMinute(shown.slot));
  if (shown.isAi) {
    aiMovers_[shown.slot] = mover;
    aiMoverStamps_[shown.slot] = aiMoversStamp_;
  }
  return mover;
}

// At the centre, along its true heading at its ground speed, as the gauge
// reports them.
void ConflictAlert::AddOwnAircraft(const Scene& scene) {
  const FrameInputs& inputs = scene.inputs;
  const double track = inputs.rotation.ScreenDegrees(inputs.options.ownHeadingDegrees);
  const double knots = inputs.options.ownGroundSpeedKnots;
  const float unitsPerNm = scene.viewport.UnitsPerNm();
  // In ordinary mode the host lists the own aircraft first, by height above
  // ground like the other AI aircraft.
  const TrafficTarget* listed = inputs.reducedMode ? nullptr : scene.traffic.GetTarget(0);
  if (listed != nullptr && scene.traffic.GetCount() > 0 && listed->Source() == TrafficSource::FsAi &&
      listed->AltitudeFeet() > kOnGroundFeet) {
    conflicts_.Add(kOwnAboveGround,
                   MoverOnScope(Viewport::kCentre, unitsPerNm, track, knots, listed->AltitudeFeet(),
                                scene.tracks.VerticalRateFeetPerMinute(0)),
                   false, kAboveGround);
  }
  const double altitudeFeet = inputs.options.ownAltitudeFeet;
  const double feetPerMinute = ownClimb_.Update(inputs.hostClockSeconds, altitudeFeet);
  if (altitudeFeet > kOnGroundFeet) {
    conflicts_.Add(kOwnAboveSea, MoverOnScope(Viewport::kCentre, unitsPerNm, track, knots, altitudeFeet, feetPerMinute),
                   false, kAboveSea);
  }
}

// The AI targets' conflicts stay valid while the AI slots and the magnetic
// variation (which turns their tracks) stay as they were.
uint32_t ConflictAlert::SteadyGeneration(const TrafficList& traffic, double variationDegrees) {
  if (traffic.AiRefreshes() != seenAiRefreshes_ || !(variationDegrees == seenVariationDegrees_)) {
    seenAiRefreshes_ = traffic.AiRefreshes();
    seenVariationDegrees_ = variationDegrees;
    ++steadyGeneration_;
  }
  return steadyGeneration_;
}

// A thin red line for each pair, under the targets; lines that cannot
// reach the element are left out.
void ConflictAlert::DrawPairs(gdi::GraphicsRecord& element, const Viewport& viewport,
                              const TargetPlaces& places) const {
  const auto end = [&places](int32_t id) {
    return id < static_cast<int32_t>(kTrafficSlots) ? places.points[id] : Viewport::kCentre;
  };
  for (int32_t i = 0; i < conflicts_.PairCount(); ++i) {
    const ConflictPair& pair = conflicts_.Pair(i);
    const PointF a = end(pair.first);
    const PointF b = end(pair.second);
    if (!viewport.Cull().MayTouch(LineBounds(a, b, AlertInk::kPairWidth))) continue;
    element.DrawLine(ink_.PairPen(), a, b);
  }
}

}  // namespace pelmora
