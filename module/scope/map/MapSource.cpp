#include "MapSource.h"

namespace pelmora {

namespace {
// The module's one map; the exports own it (it cannot live in core/, which
// the map's layer stands on).
const sectors::LoadedMap* sectorMap = nullptr;
}  // namespace

void UseSectorMap(const sectors::LoadedMap* map) { sectorMap = map; }
const sectors::LoadedMap* SectorMapInUse() { return sectorMap; }

}  // namespace pelmora
