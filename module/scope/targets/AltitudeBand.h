// The altitude band that colours a target.
#pragma once

#include <cstdint>

#include "drawing/ScopeResources.h"

namespace pelmora {

// 0 for 10000 ft and below, then one band per 10000 ft, 4 above 40000 ft;
// a boundary value belongs to the lower band. Each band has its pen and
// brush among the scope's resources.
int AltitudeBand(int32_t altitudeFeet);
static_assert(kAltitudeBandCount == 5, "one band per 10000 ft up to 40000 ft, and one above");

}  // namespace pelmora
