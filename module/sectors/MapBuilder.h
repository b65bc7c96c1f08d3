// Turns what was read from all files into the map: every name in a
// coordinate becomes the position of the VOR, NDB, fix or airport of that
// name (the first one read; one defined by another's name is followed),
// every colour name the value of its #define (the last one read), and the
// entries go into the map's flat arrays, segments sorted by kind and colour.
// An entry whose name is defined nowhere is skipped with its line.
#pragma once

#include "sectors/RawMap.h"
#include "sectors/SectorMap.h"

namespace pelmora::sectors {

class MapBuilder {
 public:
  // False, with the map left empty and the report saying why, when the map
  // does not fit its memory. The raw entries are used up.
  static bool Build(RawMap& raw, SectorMap& map);

 private:
  static void ResolveDefinitions(RawMap& raw);
  static bool Resolve(RawMap& raw, RawPoint& point, Source source);
  static uint32_t ColourOf(RawMap& raw, uint32_t colour);
  static bool KeepText(SectorMap& map, std::string_view text, TextRef& ref);
  static bool BuildSegments(RawMap& raw, SectorMap& map);
  static bool BuildSymbols(RawMap& raw, SectorMap& map);
  static bool BuildRunways(RawMap& raw, SectorMap& map);
  static bool BuildRegions(RawMap& raw, SectorMap& map);
  static bool BuildLabels(RawMap& raw, SectorMap& map);
  static bool BuildInfo(RawMap& raw, SectorMap& map);
};

}  // namespace pelmora::sectors
