// The map's loading and queries:
// - LoadSectorFiles: 20 MiB of generated sector files (four files of 5 MiB
//   of coastline) read from a folder, merged, indexed and logged, as the
//   module does once at start (goal: at most 0.5 s);
// - MapQuery/STEP/HEIGHT: what a frame asks of a national-size map
//   (208,000 segments: 120,000 of coastline, 60,000 of ground layouts,
//   20,000 of boundaries, 8,000 of airways; 5,000 fixes, 400 VORs, 500
//   airports with 1,000 runways) at
//   zoom steps 9, 13, 17 and 20 on 626 x 552 and 1252 x 1104: the lines of
//   the level for the element's scale, the symbols, runways, regions and
//   labels in a box around the centre wide enough for heading-up. Counters
//   say what it handed over and how many heap blocks the queries took
//   (goal: none).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AllocationCount.h"
#include "MapScene.h"
#include "sectors/MapLoad.h"

namespace bench {
namespace {

namespace fs = std::filesystem;
using namespace pelmora::sectors;

// Design units across (1252) over down (1104), and the corner's distance
// from the centre in ranges: what a turned scope can show.
constexpr double kCornerInRanges = 1.5124;

// Goals, checked after the runs.
constexpr double kMaxLoadSeconds = 0.5;
double slowestLoadSeconds = 0.0;
double queryAllocations = 0.0;

fs::path TwentyMiBFolder() {
  static const fs::path folder = [] {
    const fs::path path = fs::temp_directory_path() / ("pelmora-map-bench-" + std::to_string(getpid()));
    fs::create_directories(path);
    for (int i = 0; i < 4; ++i) {
      std::ofstream(path / ("part" + std::to_string(i) + ".sct"), std::ios::binary)
          << CoastlineOfBytes(size_t{5} << 20, 100 + i);
    }
    return path;
  }();
  return folder;
}

void LoadSectorFiles(benchmark::State& state) {
  Path folder;
  folder.Append(TwentyMiBFolder().c_str());
  size_t segments = 0, bytes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<LoadedMap> map = LoadMapFolder(folder);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > slowestLoadSeconds) slowestLoadSeconds = seconds;
    if (!map) {
      state.SkipWithError("no map loaded");
      return;
    }
    segments = map->map.Segments().Size();
    bytes = map->map.Budget().Used();
  }
  state.counters["segments"] = static_cast<double>(segments);
  state.counters["mapMiB"] = static_cast<double>(bytes) / (1 << 20);
}

const LoadedMap& NationalMap() {
  static const std::unique_ptr<LoadedMap> map = [] {
    const std::string text = NationalSectorFile(MapSize());
    MapLoader loader;
    loader.BeginFile("national.sct", text.size());
    loader.Feed(text.data(), text.size());
    loader.EndFile(false);
    return loader.Finish();
  }();
  return *map;
}

struct Counter final : SegmentVisitor,
                       EntryVisitor<Symbol>,
                       EntryVisitor<Runway>,
                       EntryVisitor<RegionShape>,
                       EntryVisitor<Label> {
  long runs = 0, segments = 0, entries = 0;
  void Run(const SegmentRun&) override { ++runs; }
  void Visit(const Segment&) override { ++segments; }
  void Visit(const Symbol&) override { ++entries; }
  void Visit(const Runway&) override { ++entries; }
  void Visit(const RegionShape&) override { ++entries; }
  void Visit(const Label&) override { ++entries; }
};

double RangeOfStep(int step) {
  switch (step) {
    case 9: return 3.5;
    case 13: return 20.0;
    case 17: return 150.0;
    default: return 500.0;
  }
}

void MapQuery(benchmark::State& state) {
  const LoadedMap& map = NationalMap();
  const double rangeNm = RangeOfStep(static_cast<int>(state.range(0)));
  const double nmPerPixel = rangeNm / (state.range(1) / 2.0);
  // A few places over the country, the same ones every run.
  const GeoPoint centres[] = {PointFromDegrees(46.5, 2.5), PointFromDegrees(44.0, -1.0), PointFromDegrees(49.0, 6.0)};
  GeoBox boxes[3];
  for (int i = 0; i < 3; ++i) boxes[i] = BoxAround(centres[i], rangeNm * kCornerInRanges);
  Counter counter;
  long queries = 0;
  allocations::Start();
  for (auto _ : state) {
    const GeoBox& box = boxes[queries++ % 3];
    map.index.VisitSegments(box, nmPerPixel, counter);
    map.index.VisitSymbols(box, counter);
    map.index.VisitRunways(box, counter);
    map.index.VisitRegions(box, nmPerPixel, counter);
    map.index.VisitLabels(box, counter);
  }
  const allocations::Counts counts = allocations::Stop();
  state.counters["level"] = map.index.LevelFor(nmPerPixel);
  state.counters["levelSegments"] = static_cast<double>(map.index.LevelSegments(map.index.LevelFor(nmPerPixel)).Size());
  state.counters["segments"] = static_cast<double>(counter.segments) / queries;
  state.counters["runs"] = static_cast<double>(counter.runs) / queries;
  state.counters["entries"] = static_cast<double>(counter.entries) / queries;
  state.counters["allocations"] = static_cast<double>(counts.others);
  queryAllocations += static_cast<double>(counts.others);
}

BENCHMARK(LoadSectorFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(MapQuery)
    ->ArgNames({"step", "height"})
    ->ArgsProduct({{9, 13, 17, 20}, {552, 1104}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench

// Exits 1 when a goal is missed.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(bench::TwentyMiBFolder(), ignored);
  const bool loadMet = bench::slowestLoadSeconds <= bench::kMaxLoadSeconds;
  std::printf("map goal: 20 MiB of sector files loaded in at most %.1f s: slowest %.3f s, %s\n", bench::kMaxLoadSeconds,
              bench::slowestLoadSeconds, loadMet ? "met" : "MISSED");
  std::printf("map goal: no allocation in a frame's queries: %.0f, %s\n", bench::queryAllocations,
              bench::queryAllocations == 0 ? "met" : "MISSED");
  return loadMet && bench::queryAllocations == 0 ? 0 : 1;
}
