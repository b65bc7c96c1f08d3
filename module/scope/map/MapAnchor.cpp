#include "MapAnchor.h"

#include <cmath>

#include "scope/frame/GeoProjection.h"

namespace pelmora {

const OwnPosition& MapAnchor::Follow(const OwnPosition& own, float unitsPerNm) {
  if (!Holds(own, unitsPerNm)) {
    at_ = own;
    unitsPerNm_ = unitsPerNm;
    placed_ = true;
    lastServed_ = served_;
    served_ = 0;
  }
  if (served_ < 2) ++served_;
  return at_;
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
