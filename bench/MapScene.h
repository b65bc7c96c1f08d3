// Generated sector files for the map's benchmarks: a national-size map
// (coastlines, boundaries, airways between fixes named by name, ground
// layouts, airports, runways, navaids) around 46.5 N 2.5 E, the same on
// every machine.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

struct MapSize {
  int fixes = 5000;
  int coastSegments = 120000;
  int boundarySegments = 20000;
  int airwaySegments = 8000;
  int groundSegments = 60000;
  int airports = 500;
  // Where the country lies: everything within 4.5 degrees of latitude and
  // 6 of longitude of this.
  double centreLat = 46.5;
  double centreLon = 2.5;
};

// One sector file's text of that size.
std::string NationalSectorFile(const MapSize& size);

// A copy of the module file at modulePath in a fresh temporary folder,
// beside a "Pelmora" folder holding the national map of `size`, as a user
// would lay them out; the copy's path (empty when it could not be made).
// RemoveMapFolder takes the folder away again.
std::string ModuleBesideNationalMap(const std::string& modulePath, const MapSize& size);
void RemoveMapFolder(const std::string& copiedModulePath);

// Coastline lines ([GEO], chains of 0.3 NM steps) until the text has at
// least `bytes` bytes.
std::string CoastlineOfBytes(size_t bytes, unsigned seed);

}  // namespace bench
