// The map the module loaded when it started, shared by every scope: set by
// module_init once the map is read, and taken away by module_deinit before
// the map goes. Null while there is none (no map folder, no sector files).
#pragma once

#include "sectors/MapLoader.h"

namespace pelmora {

void UseSectorMap(const sectors::LoadedMap* map);
const sectors::LoadedMap* SectorMapInUse();

}  // namespace pelmora
