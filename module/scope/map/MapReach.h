// The latitudes and longitudes a box of the scope can show: the box's
// border, turned back to north up, taken off the projection (an azimuthal
// equidistant one about the centre) and bounded. A north-up scope's element
// covers about half the box around the circle through its corners, so the
// map's lines are looked up over half the area.
#pragma once

#include "core/ModuleState.h"
#include "scope/frame/Culling.h"
#include "scope/frame/ScopeRotation.h"
#include "sectors/GeoPoint.h"

namespace pelmora {

// The box holding every position that lands in `box` (design units about
// the scope's centre, y down, as the scope draws after turning), grown by
// growNm on every side. False, with `out` untouched, where the border alone
// cannot bound it: a pole within reach, or a reach beyond a quarter of the
// earth's circumference.
bool LatLonBoxOver(const OwnPosition& centre, double unitsPerNm, const DesignBox& box, const ScopeRotation& rotation,
                   double growNm, sectors::GeoBox& out);

}  // namespace pelmora
