// What the reader takes from the files before names are resolved: a
// coordinate may be the name of a VOR, NDB, fix or airport, and a colour
// the name of a #define, from any file in any order, so both stay names
// until every file is read (sectors/MapBuilder.h resolves them).
#pragma once

#include <cstdint>
#include <string_view>

#include "sectors/FlatArray.h"
#include "sectors/LoadReport.h"
#include "sectors/SectorMap.h"

namespace pelmora::sectors {

// Entries read, before resolution, may hold this much (16 MiB); past it
// the rest of the files is skipped.
constexpr size_t kReadingLimitBytes = size_t{16} << 20;

constexpr uint32_t kNoName = 0xFFFFFFFFu;
// A coordinate that is a name: lat holds this marker (no latitude has it),
// lon the name's id.
constexpr int32_t kNamedPoint = INT32_MIN;
// A colour that is a name: the name's id with this bit (literal colours are
// below 2^24).
constexpr uint32_t kNamedColour = 0x80000000u;

struct RawPoint {
  int32_t lat = 0;
  int32_t lon = 0;
  bool Named() const { return lat == kNamedPoint; }
  uint32_t Name() const { return static_cast<uint32_t>(lon); }
};

// Where an entry was written, for the log.
struct Source {
  uint32_t line = 0;
  uint16_t file = 0;
};

struct RawSegment {
  RawPoint a, b;
  uint32_t colour = kNoColour;
  Source source;
  LineKind kind = LineKind::Geo;
};

struct RawSymbol {
  RawPoint at;
  uint32_t name = kNoName;
  Source source;
  SymbolKind kind = SymbolKind::Fix;
};

struct RawRunway {
  RawPoint ends[2];
  int16_t headingDegrees[2] = {0, 0};
  char ids[2][4] = {};
  Source source;
};

struct RawRegion {
  uint32_t colour = kNoColour;
  uint32_t first = 0;  // into regionPoints
  uint32_t count = 0;
};

struct RawRegionPoint {
  RawPoint at;
  Source source;
};

struct RawLabel {
  RawPoint at;
  uint32_t colour = kNoColour;
  TextRef text;
  Source source;
};

// Names with an id each, looked up without regard to ASCII case; texts
// (labels, [INFO] lines) stored in the same characters without an id.
class NamePool {
 public:
  explicit NamePool(MemoryBudget& budget) : chars_(budget), names_(budget), slots_(budget) {}
  // The name's id, new or known; kNoName when there is no room.
  uint32_t Intern(std::string_view name);
  // kNoName when the name was never interned.
  uint32_t Find(std::string_view name) const;
  bool Store(std::string_view text, TextRef& ref);
  std::string_view Name(uint32_t id) const { return Text(names_[id]); }
  TextRef NameRef(uint32_t id) const { return names_[id]; }
  std::string_view Text(TextRef ref) const { return std::string_view(chars_.Data() + ref.offset, ref.length); }
  size_t Count() const { return names_.Size(); }
  void Free() {
    chars_.Free();
    names_.Free();
    slots_.Free();
  }
  const FlatArray<char>& Chars() const { return chars_; }

 private:
  bool Rehash(size_t slotCount);
  uint32_t Lookup(std::string_view name, uint32_t hash, size_t& slot) const;

  FlatArray<char> chars_;
  FlatArray<TextRef> names_;
  FlatArray<uint32_t> slots_;  // id + 1 per slot, 0 for an empty one
};

struct RawMap {
  RawMap()
      : budget(kReadingLimitBytes),
        names(budget),
        positions(budget),
        colours(budget),
        segments(budget),
        symbols(budget),
        runways(budget),
        regions(budget),
        regionPoints(budget),
        labels(budget) {}

  MemoryBudget budget;  // first: every array below charges it
  NamePool names;
  // Per name id: where a VOR, NDB, fix or airport of that name is (the
  // first one read), and what a #define of that name says (the last one).
  FlatArray<RawPoint> positions;
  FlatArray<uint32_t> colours;
  FlatArray<RawSegment> segments;
  FlatArray<RawSymbol> symbols;
  FlatArray<RawRunway> runways;
  FlatArray<RawRegion> regions;
  FlatArray<RawRegionPoint> regionPoints;
  FlatArray<RawLabel> labels;
  // The [INFO] section, with names in `names`' characters.
  SectorInfo info;
  int infoLines = 0;
  LoadReport report;

  // A name's id, with room for its position and colour; kNoName when full.
  uint32_t Name(std::string_view name);
};

}  // namespace pelmora::sectors
