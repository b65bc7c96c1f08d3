/*
 * Turns the raw lines read from the sector files into the compact arrays of the map. Positions
 * given by name are settled first; each kind of item is then copied with names replaced by
 * coordinates and colours by their values, and its raw array is freed before the next kind is
 * begun. An unknown name costs its line, or in a region just that point, and is reported. A
 * refused allocation ends the build and empties the map.
 */
#include "MapBuilder.h"

#include <algorithm>

namespace pelmora::sectors {

namespace {

// Indexed by the value of LineKind, so the order must follow that enum; the assertions below check
// only the lengths.
constexpr Section kSectionOfLine[] = {Section::Geo, Section::Artcc, Section::ArtccHigh, Section::ArtccLow,
                                      Section::Sid, Section::Star,  Section::LowAirway, Section::HighAirway};
constexpr Section kSectionOfSymbol[] = {Section::Airport, Section::Vor, Section::Ndb, Section::Fixes};
static_assert(sizeof kSectionOfLine / sizeof kSectionOfLine[0] == static_cast<size_t>(LineKind::kCount), "");
static_assert(sizeof kSectionOfSymbol / sizeof kSectionOfSymbol[0] == static_cast<size_t>(SymbolKind::kCount), "");

GeoPoint Plain(RawPoint p) { return {p.lat, p.lon}; }

// Kind and colour come first so that equal pairs lie side by side, as the runs need; file and line
// then keep the reading order within a run.
bool Before(const RawSegment& x, const RawSegment& y) {
  if (x.kind != y.kind) return x.kind < y.kind;
  if (x.colour != y.colour) return x.colour < y.colour;
  if (x.source.file != y.source.file) return x.source.file < y.source.file;
  return x.source.line < y.source.line;
}

}  // namespace

// Definitions by coordinates first, then those by another's name, a round
// at a time until a round settles nothing more (chains are short).
void MapBuilder::ResolveDefinitions(RawMap& raw) {
  for (const RawSymbol& symbol : raw.symbols) {
    // A position already settled is left alone, so the first definition by coordinates wins, and
    // it wins over one by name wherever that stands.
    if (!symbol.at.Named() && raw.positions[symbol.name].Named()) raw.positions[symbol.name] = symbol.at;
  }
  // If A is defined by B, B by C, and A is listed first, round one settles B, round two A, and
  // round three finds nothing and ends. Names defined by each other in a circle never settle, and
  // the loop still ends, as each name is settled at most once.
  for (bool settled = true; settled;) {
    settled = false;
    for (const RawSymbol& symbol : raw.symbols) {
      if (!symbol.at.Named() || !raw.positions[symbol.name].Named()) continue;
      const RawPoint known = raw.positions[symbol.at.Name()];
      if (known.Named()) continue;
      raw.positions[symbol.name] = known;
      settled = true;
    }
  }
}

bool MapBuilder::Resolve(RawMap& raw, RawPoint& point, Source source) {
  if (!point.Named()) return true;
  const RawPoint known = raw.positions[point.Name()];
  // An entry still named after ResolveDefinitions has no coordinates, so the caller must drop the
  // item. The point is changed only on success.
  if (known.Named()) {
    raw.report.Skip(source.file, source.line, SkipReason::UnknownName, raw.names.Name(point.Name()));
    return false;
  }
  point = known;
  return true;
}

uint32_t MapBuilder::ColourOf(RawMap& raw, uint32_t colour) {
  // The value for no colour is tested first, so it is never taken for a name's id. A name without
  // a definition also comes back as kNoColour, and is reported at each use.
  if (colour == kNoColour || (colour & kNamedColour) == 0) return colour;
  const uint32_t id = colour & ~kNamedColour;
  if (raw.colours[id] == kNoColour) raw.report.UnknownColour(raw.names.Name(id));
  return raw.colours[id];
}

bool MapBuilder::KeepText(SectorMap& map, std::string_view text, TextRef& ref) {
  // The text is referred to by offset because growing the array may move it. No closing zero is
  // added, so the length is needed to read it.
  ref.offset = static_cast<uint32_t>(map.text_.Size());
  ref.length = static_cast<uint32_t>(text.size());
  return map.text_.Append(text.data(), text.size());
}

bool MapBuilder::BuildSegments(RawMap& raw, SectorMap& map) {
  size_t kept = 0;
  for (RawSegment& segment : raw.segments) {
    // The second end is not looked up when the first fails, so a line with two unknown names is
    // reported once.
    if (!Resolve(raw, segment.a, segment.source) || !Resolve(raw, segment.b, segment.source)) continue;
    segment.colour = ColourOf(raw, segment.colour);
    // Kept segments move down over dropped ones; kept never passes the one being read, so nothing
    // unread is overwritten.
    raw.segments[kept++] = segment;
  }
  raw.segments.Resize(kept);
  // Colours are resolved before this, so a named colour and the same value written as a number
  // fall into one run.
  std::sort(raw.segments.Data(), raw.segments.Data() + kept, Before);
  if (!map.segments_.Resize(kept)) return false;
  for (size_t i = 0; i < kept; ++i) {
    const RawSegment& segment = raw.segments[i];
    map.segments_[i] = {Plain(segment.a), Plain(segment.b)};
    raw.report.Take(kSectionOfLine[static_cast<int>(segment.kind)]);
    // Segments coloured 1, 1, 2 of one kind give two runs: first 0 with count 2, and first 2 with
    // count 1.
    if (i > 0 && segment.kind == raw.segments[i - 1].kind && segment.colour == raw.segments[i - 1].colour) {
      ++map.runs_.Back().count;
      continue;
    }
    SegmentRun run;
    run.kind = segment.kind;
    run.colour = segment.colour;
    run.first = static_cast<uint32_t>(i);
    run.count = 1;
    if (!map.runs_.Push(run)) return false;
  }
  raw.segments.Free();
  return true;
}

bool MapBuilder::BuildSymbols(RawMap& raw, SectorMap& map) {
  for (RawSymbol& raw_symbol : raw.symbols) {
    if (!Resolve(raw, raw_symbol.at, raw_symbol.source)) continue;
    Symbol symbol;
    symbol.at = Plain(raw_symbol.at);
    symbol.kind = raw_symbol.kind;
    if (!KeepText(map, raw.names.Name(raw_symbol.name), symbol.name) || !map.symbols_.Push(symbol)) return false;
    raw.report.Take(kSectionOfSymbol[static_cast<int>(symbol.kind)]);
  }
  raw.symbols.Free();
  return true;
}

bool MapBuilder::BuildRunways(RawMap& raw, SectorMap& map) {
  for (RawRunway& raw_runway : raw.runways) {
    if (!Resolve(raw, raw_runway.ends[0], raw_runway.source) || !Resolve(raw, raw_runway.ends[1], raw_runway.source)) {
      continue;
    }
    Runway runway;
    for (int end = 0; end < 2; ++end) {
      runway.ends[end] = Plain(raw_runway.ends[end]);
      runway.headingDegrees[end] = raw_runway.headingDegrees[end];
      std::copy(raw_runway.ids[end], raw_runway.ids[end] + 4, runway.ids[end]);
    }
    if (!map.runways_.Push(runway)) return false;
    raw.report.Take(Section::Runway);
  }
  raw.runways.Free();
  return true;
}

bool MapBuilder::BuildRegions(RawMap& raw, SectorMap& map) {
  for (const RawRegion& raw_region : raw.regions) {
    Region region;
    region.colour = ColourOf(raw, raw_region.colour);
    region.first = static_cast<uint32_t>(map.regionPoints_.Size());
    for (uint32_t i = raw_region.first; i < raw_region.first + raw_region.count; ++i) {
      RawRegionPoint& point = raw.regionPoints[i];
      // An unknown point is left out and the region goes on without it: four points with one
      // unknown still make a triangle.
      if (Resolve(raw, point.at, point.source) && !map.regionPoints_.Push(Plain(point.at))) return false;
    }
    region.count = static_cast<uint32_t>(map.regionPoints_.Size()) - region.first;
    if (region.count < 3) {
      const Source source = raw.regionPoints[raw_region.first].source;
      raw.report.Skip(source.file, source.line, SkipReason::RegionTooSmall, {});
      // Takes back the points already added, so the next region starts at the same index. Making
      // the array smaller needs no memory and cannot fail.
      map.regionPoints_.Resize(region.first);
      continue;
    }
    if (!map.regions_.Push(region)) return false;
    raw.report.Take(Section::Regions);
  }
  raw.regions.Free();
  raw.regionPoints.Free();
  return true;
}

bool MapBuilder::BuildLabels(RawMap& raw, SectorMap& map) {
  for (RawLabel& raw_label : raw.labels) {
    if (!Resolve(raw, raw_label.at, raw_label.source)) continue;
    Label label;
    label.at = Plain(raw_label.at);
    label.colour = ColourOf(raw, raw_label.colour);
    if (!KeepText(map, raw.names.Text(raw_label.text), label.text) || !map.labels_.Push(label)) return false;
    raw.report.Take(Section::Labels);
  }
  raw.labels.Free();
  return true;
}

bool MapBuilder::BuildInfo(RawMap& raw, SectorMap& map) {
  // The copied text references point into the raw names, so all three are replaced below by
  // references into the map's own text.
  map.info_ = raw.info;
  return KeepText(map, raw.names.Text(raw.info.name), map.info_.name) &&
         KeepText(map, raw.names.Text(raw.info.callsign), map.info_.callsign) &&
         KeepText(map, raw.names.Text(raw.info.airport), map.info_.airport);
}

bool MapBuilder::Build(RawMap& raw, SectorMap& map) {
  ResolveDefinitions(raw);
  const bool built = BuildSegments(raw, map) && BuildSymbols(raw, map) && BuildRunways(raw, map) &&
                     BuildRegions(raw, map) && BuildLabels(raw, map) && BuildInfo(raw, map);
  // The steps stop at the first refusal, which leaves arrays half filled; Free also returns their
  // bytes to the budget, which Clear would not.
  if (!built) {
    raw.report.outcome = "the map did not fit in 32 MiB of memory: nothing of it was kept";
    map.segments_.Free();
    map.runs_.Free();
    map.symbols_.Free();
    map.runways_.Free();
    map.regions_.Free();
    map.regionPoints_.Free();
    map.labels_.Free();
    map.text_.Free();
    map.info_ = SectorInfo();
    return false;
  }
  // The segments are absent here because they were sized exactly in one Resize; the others grew by
  // pushing or appending and may hold spare room.
  map.runs_.Shrink();
  map.symbols_.Shrink();
  map.runways_.Shrink();
  map.regions_.Shrink();
  map.regionPoints_.Shrink();
  map.labels_.Shrink();
  map.text_.Shrink();
  return true;
}

}  // namespace pelmora::sectors
