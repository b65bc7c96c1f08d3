// The map merged from every sector file, stored compactly: positions in
// fixed point, one flat array of segments sorted by layer and colour (each
// layer-and-colour stretch a SegmentRun), symbols, runways, filled regions
// and labels, with every name and text in one pool of characters. Nothing
// is allocated once the map is built; the spatial index and the simplified
// copies (sectors/MapIndex.h) live beside it, on the same budget.
#pragma once

#include <cstdint>
#include <string_view>

#include "sectors/FlatArray.h"
#include "sectors/GeoPoint.h"

namespace pelmora::sectors {

// The map may hold this much, everything it keeps counted (32 MiB).
constexpr size_t kMapLimitBytes = size_t{32} << 20;
// A colour the file gives no (known) value for: drawn dim grey.
constexpr uint32_t kNoColour = 0xFFFFFFFFu;

// The sections whose lines are lines on the scope.
enum class LineKind : uint8_t { Geo, Artcc, ArtccHigh, ArtccLow, Sid, Star, LowAirway, HighAirway, kCount };
enum class SymbolKind : uint8_t { Airport, Vor, Ndb, Fix, kCount };

struct Segment {
  GeoPoint a;
  GeoPoint b;
};

// Segments [first, first + count) of one kind in one colour (blue x 65536
// + green x 256 + red, or kNoColour).
struct SegmentRun {
  LineKind kind = LineKind::Geo;
  uint32_t colour = kNoColour;
  uint32_t first = 0;
  uint32_t count = 0;
};

// Characters [offset, offset + length) of the map's text pool.
struct TextRef {
  uint32_t offset = 0;
  uint32_t length = 0;
};

struct Symbol {
  GeoPoint at;
  TextRef name;
  SymbolKind kind = SymbolKind::Fix;
};

// A runway between its two ends. A written heading of 0 means no extended
// centreline from that end; the drawing takes the centreline's direction
// from the ends themselves, not from the headings.
struct Runway {
  GeoPoint ends[2];
  int16_t headingDegrees[2] = {0, 0};
  char ids[2][4] = {};  // "04L", NUL-padded (longer ids keep 4 characters)
};

// A filled polygon: points [first, first + count) of RegionPoints(),
// closed from the last back to the first.
struct Region {
  uint32_t colour = kNoColour;
  uint32_t first = 0;
  uint32_t count = 0;
};

struct Label {
  GeoPoint at;
  uint32_t colour = kNoColour;
  TextRef text;
};

// The [INFO] section as written (the first file's that has one).
struct SectorInfo {
  TextRef name, callsign, airport;
  bool hasCentre = false;
  GeoPoint centre;
  double nmPerDegreeLatitude = 0.0;
  double nmPerDegreeLongitude = 0.0;
  double magneticVariation = 0.0;  // degrees, west positive, as the format has it
  double scale = 1.0;
};

class SectorMap {
 public:
  SectorMap()
      : budget_(kMapLimitBytes),
        segments_(budget_),
        runs_(budget_),
        symbols_(budget_),
        runways_(budget_),
        regions_(budget_),
        regionPoints_(budget_),
        labels_(budget_),
        text_(budget_) {}

  const FlatArray<Segment>& Segments() const { return segments_; }
  const FlatArray<SegmentRun>& Runs() const { return runs_; }
  const FlatArray<Symbol>& Symbols() const { return symbols_; }
  const FlatArray<Runway>& Runways() const { return runways_; }
  const FlatArray<Region>& Regions() const { return regions_; }
  const FlatArray<GeoPoint>& RegionPoints() const { return regionPoints_; }
  const FlatArray<Label>& Labels() const { return labels_; }
  const SectorInfo& Info() const { return info_; }
  std::string_view Text(TextRef ref) const { return std::string_view(text_.Data() + ref.offset, ref.length); }
  bool Empty() const {
    return segments_.Empty() && symbols_.Empty() && runways_.Empty() && regions_.Empty() && labels_.Empty();
  }

  MemoryBudget& Budget() { return budget_; }
  const MemoryBudget& Budget() const { return budget_; }

 private:
  friend class MapBuilder;

  MemoryBudget budget_;  // first: every array below charges it
  FlatArray<Segment> segments_;
  FlatArray<SegmentRun> runs_;
  FlatArray<Symbol> symbols_;
  FlatArray<Runway> runways_;
  FlatArray<Region> regions_;
  FlatArray<GeoPoint> regionPoints_;
  FlatArray<Label> labels_;
  FlatArray<char> text_;
  SectorInfo info_;
};

}  // namespace pelmora::sectors
