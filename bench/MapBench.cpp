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
#include <iostream>
#include <memory>
#include <string>
#include <vector>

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

namespace bench {
namespace {

// Google Benchmark's own table goes to standard error; the runs are kept
// for the table on standard output.
class Keeper final : public benchmark::ConsoleReporter {
 public:
  std::vector<Run> runs;
  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      if (!run.error_occurred) runs.push_back(run);
    }
  }
};

double Counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
  const auto found = run.counters.find(name);
  return found == run.counters.end() ? 0.0 : static_cast<double>(found->second);
}

// One markdown table of what was measured, then a verdict per goal.
bool PrintTable(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
  std::printf("| benchmark | time | handed over | level |\n|---|---|---|---|\n");
  for (const auto& run : runs) {
    const std::string name = run.benchmark_name();
    const char* unit = benchmark::GetTimeUnitString(run.time_unit);
    if (name.rfind("LoadSectorFiles", 0) == 0) {
      std::printf("| load 20 MiB of sector files | %.0f %s | %.0f segments kept, %.1f MiB | |\n",
                  run.GetAdjustedRealTime(), unit, Counter(run, "segments"), Counter(run, "mapMiB"));
    } else {
      std::printf("| %s | %.1f %s | %.0f segments, %.0f entries | %.0f |\n", name.c_str(), run.GetAdjustedRealTime(),
                  unit, Counter(run, "segments"), Counter(run, "entries"), Counter(run, "level"));
    }
  }
  std::printf("\n");
  const bool loadMet = slowestLoadSeconds <= kMaxLoadSeconds;
  const bool quiet = queryAllocations == 0;
  std::printf("%s  20 MiB of sector files loaded in at most %.1f s: slowest %.3f s\n", loadMet ? "PASS" : "FAIL",
              kMaxLoadSeconds, slowestLoadSeconds);
  std::printf("%s  no heap allocation in a frame's queries: %.0f\n", quiet ? "PASS" : "FAIL", queryAllocations);
  return loadMet && quiet;
}

}  // namespace
}  // namespace bench

// Exits 1 when a goal is missed.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::Keeper keeper;
  keeper.SetOutputStream(&std::cerr);
  keeper.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&keeper);
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(bench::TwentyMiBFolder(), ignored);
  return bench::PrintTable(keeper.runs) ? 0 : 1;
}
