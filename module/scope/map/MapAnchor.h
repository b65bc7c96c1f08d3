// Where the map is placed from: the own aircraft's position, kept while
// the aircraft has moved less than kMostDriftUnits on the scope since. The
// map of a standing position is kept with the rings in the background
// bitmap; at 150 NM an aircraft flying at 450 kt moves a fortieth of a
// design unit a frame, so without an anchor that picture would be drawn
// afresh in every frame, for a change nobody could see. A map point and a target
// at one position stay within the drift of each other (and the projection's
// own rounding), well inside a quarter of a design unit.
#pragma once

#include "core/ModuleState.h"

namespace pelmora {

class MapAnchor {
 public:
  static constexpr double kMostDriftUnits = 0.2;

  // The position to place this frame's map from: the last one while the
  // own aircraft lies within kMostDriftUnits of it at this scale, otherwise
  // one a little ahead of the aircraft along its last move.
  const OwnPosition& Follow(const OwnPosition& own, float unitsPerNm);
  const OwnPosition& At() const { return at_; }
  // Whether the anchor before this one served more than one frame: then
  // this one most likely will too, and its picture is worth keeping at once.
  bool Lasting() const { return lastServed_ > 1; }

 private:
  bool Holds(const OwnPosition& own, float unitsPerNm) const;
  void Lead(const OwnPosition& last, const OwnPosition& own);

  bool placed_ = false;
  OwnPosition at_;
  OwnPosition lastOwn_;  // last frame's
  float unitsPerNm_ = 0.0f;
  int served_ = 0;      // frames this anchor has placed the map for
  int lastServed_ = 0;  // and the one before it
};

}  // namespace pelmora
