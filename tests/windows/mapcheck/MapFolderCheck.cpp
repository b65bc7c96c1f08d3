// pelmora-map-check: the module's map folder code on Windows, for the Wine
// smoke test. It loads the map from the folder "Pelmora" beside its own
// file, found from an address inside it as the module finds its own, and
// prints what it holds; smoke.sh runs it from a folder with a non-ASCII
// name and checks map.log.
#include <cstdio>

#include "sectors/MapLoad.h"

namespace {

void Anchor() {}

}  // namespace

int main() {
  const auto loaded = pelmora::sectors::LoadMapBesideModule(reinterpret_cast<const void*>(&Anchor));
  if (!loaded) {
    std::puts("no map");
    return 1;
  }
  const pelmora::sectors::SectorMap& map = loaded->map;
  std::printf("map: %lu segments, %lu symbols, %lu runways, %lu regions, %lu labels\n",
              static_cast<unsigned long>(map.Segments().Size()), static_cast<unsigned long>(map.Symbols().Size()),
              static_cast<unsigned long>(map.Runways().Size()), static_cast<unsigned long>(map.Regions().Size()),
              static_cast<unsigned long>(map.Labels().Size()));
  return 0;
}
