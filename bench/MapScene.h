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
};

// One sector file's text of that size.
std::string NationalSectorFile(const MapSize& size);

// Coastline lines ([GEO], chains of 0.3 NM steps) until the text has at
// least `bytes` bytes.
std::string CoastlineOfBytes(size_t bytes, unsigned seed);

}  // namespace bench
