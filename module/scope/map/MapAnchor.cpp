#include "MapAnchor.h"

#include <cmath>

#include "core/Units.h"
#include "scope/frame/GeoProjection.h"

namespace pelmora {

namespace {

// A new anchor leads the aircraft by this much of the drift allowed, along
// its last frame's move: the drift then runs from ahead of the aircraft
// through nought to behind it, and the anchor serves nearly twice as long.
constexpr double kLeadOfMostDrift = 0.95;
constexpr double kNmPerDegree = 60.0;
// Nearer the poles than this the lead is left out.
constexpr double kLeadLatitudeDegrees = 80.0;

}  // namespace

const OwnPosition& MapAnchor::Follow(const OwnPosition& own, float unitsPerNm) {
  if (!Holds(own, unitsPerNm)) {
    const OwnPosition last = lastOwn_;
    const bool moved = placed_ && unitsPerNm == unitsPerNm_;
    at_ = own;
    unitsPerNm_ = unitsPerNm;
    placed_ = true;
    if (moved) Lead(last, own);
    lastServed_ = served_;
    served_ = 0;
  }
  if (served_ < 2) ++served_;
  lastOwn_ = own;
  return at_;
}

// Moves the anchor just placed at `own` ahead along the move from `last`,
// when that move is less than the drift allowed (a faster one is placed
// afresh every frame anyway) and the lead keeps the aircraft within it.
void MapAnchor::Lead(const OwnPosition& last, const OwnPosition& own) {
  gdip::PointF move;
  if (std::fabs(own.latitude) > kLeadLatitudeDegrees ||
      !ScopeProjection(last, unitsPerNm_).Project(GeoFix::At(own.latitude, own.longitude), move)) {
    return;
  }
  const double moveUnits = std::hypot(move.X, move.Y);
  if (!(moveUnits > 0.0 && moveUnits < kMostDriftUnits)) return;
  const double leadNm = kLeadOfMostDrift * kMostDriftUnits / unitsPerNm_;
  const double eastNm = move.X / moveUnits * leadNm, northNm = -move.Y / moveUnits * leadNm;
  OwnPosition ahead = own;
  ahead.latitude += northNm / kNmPerDegree;
  ahead.longitude += eastNm / (kNmPerDegree * std::cos(own.latitude * kRadiansPerDegree));
  const OwnPosition placed = at_;
  at_ = ahead;
  if (!Holds(own, unitsPerNm_)) at_ = placed;
}

// The own aircraft as the anchor's projection places it: its drift in
// design units. Another scale, or a position the projection cannot place,
// moves the anchor.
bool MapAnchor::Holds(const OwnPosition& own, float unitsPerNm) const {
  if (!placed_ || !(unitsPerNm == unitsPerNm_)) return false;
  if (own.latitude == at_.latitude && own.longitude == at_.longitude) return true;
  gdip::PointF drift;
  if (!ScopeProjection(at_, unitsPerNm).Project(GeoFix::At(own.latitude, own.longitude), drift)) return false;
  return std::hypot(drift.X, drift.Y) < kMostDriftUnits;
}

}  // namespace pelmora
