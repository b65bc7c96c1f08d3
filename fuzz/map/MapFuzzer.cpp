// The sector-file reader on arbitrary bytes, then the map it makes. The
// first byte sets the size of the pieces the bytes are handed over in
// (1 to 64, so that lines arrive split anywhere); a form feed splits the rest
// into files, read in turn and merged.
//
// Beyond the sanitizers' own reports: every segment lies in one run and
// every run in the segments, every position is a latitude and longitude,
// every text lies in the map's characters, the report keeps at most 50
// skipped lines in file and line order, queries of the index hand over
// only what touches their box, and the log's text can always be made.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "sectors/MapLoader.h"
#include "sectors/MapLog.h"

namespace {

using namespace pelmora::sectors;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "map_fuzzer: %s\n", what);
  std::abort();
}

void CheckPoint(GeoPoint p) {
  if (p.lat < -kNorthPole || p.lat > kNorthPole) Broken("a latitude beyond a pole");
}

void CheckText(const SectorMap& map, TextRef ref) {
  const std::string_view text = map.Text(ref);
  for (char c : text) {
    if (c == '\n') Broken("a line end inside a name or text");
  }
}

void CheckMap(const SectorMap& map) {
  uint32_t next = 0;
  for (const SegmentRun& run : map.Runs()) {
    if (run.first != next || run.count == 0) Broken("runs that do not tile the segments");
    next = run.first + run.count;
  }
  if (next != map.Segments().Size()) Broken("segments outside every run");
  for (const Segment& s : map.Segments()) CheckPoint(s.a), CheckPoint(s.b);
  for (const Symbol& s : map.Symbols()) CheckPoint(s.at), CheckText(map, s.name);
  for (const Label& l : map.Labels()) CheckPoint(l.at), CheckText(map, l.text);
  for (const Region& r : map.Regions()) {
    if (r.count < 3 || r.first + static_cast<uint64_t>(r.count) > map.RegionPoints().Size()) Broken("a region");
  }
}

void CheckReport(const LoadReport& report) {
  if (report.KeptCount() > LoadReport::kMaxSkippedKept) Broken("more than 50 skipped lines kept");
  if (static_cast<uint64_t>(report.KeptCount()) > report.SkippedCount()) Broken("more kept than skipped");
  for (int i = 1; i < report.KeptCount(); ++i) {
    const SkippedLine& a = report.Kept(i - 1);
    const SkippedLine& b = report.Kept(i);
    if (a.file > b.file || (a.file == b.file && a.line > b.line)) Broken("skipped lines out of order");
  }
}

struct TouchCheck final : SegmentVisitor, EntryVisitor<Symbol>, EntryVisitor<RegionShape> {
  GeoBox box;
  void Run(const SegmentRun&) override {}
  void Visit(const Segment& s) override {
    if (!BoxOf(s.a, s.b).Touches(box)) Broken("a segment handed over that misses the box");
  }
  void Visit(const Symbol& s) override {
    if (!box.Contains(s.at)) Broken("a symbol handed over outside the box");
  }
  void Visit(const RegionShape& r) override {
    if (r.count < 3) Broken("an outline of fewer than 3 points");
    for (uint32_t i = 0; i < r.count; ++i) CheckPoint(r.points[i]);
  }
};

void CheckQueries(const LoadedMap& loaded) {
  const struct {
    double lat, lon, nm, nmPerPixel;
  } boxes[] = {{0, 0, 60, 0.1}, {46.5, 2.5, 20, 0.07}, {89.9, 0, 5, 0.01}, {-41, 180, 500, 1.8}};
  for (const auto& b : boxes) {
    TouchCheck check;
    check.box = BoxAround(PointFromDegrees(b.lat, b.lon), b.nm);
    loaded.index.VisitSegments(check.box, b.nmPerPixel, check);
    loaded.index.VisitSymbols(check.box, check);
    loaded.index.VisitRegions(check.box, b.nmPerPixel, check);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const char* const end = text + (size - 1);
  MapLoader loader;
  if (!loader.Ready()) return 0;
  for (int file = 0; text <= end; ++file) {
    const char* split = text;
    while (split < end && *split != '\f') ++split;
    char name[16];
    std::snprintf(name, sizeof name, "%d.sct", file);
    if (!loader.BeginFile(name, static_cast<uint64_t>(split - text))) break;
    for (const char* at = text; at < split; at += piece) {
      loader.Feed(at, static_cast<size_t>(split - at) < piece ? static_cast<size_t>(split - at) : piece);
    }
    loader.EndFile(false);
    text = split + 1;
  }
  const auto loaded = loader.Finish();
  CheckReport(loader.Report());
  if (loaded) {
    CheckMap(loaded->map);
    CheckQueries(*loaded);
  }
  MemoryBudget budget(size_t{1} << 20);
  FlatArray<char> log(budget);
  if (!FormatMapLog(loader.Report(), "fuzz", log)) Broken("no log text");
  return 0;
}
