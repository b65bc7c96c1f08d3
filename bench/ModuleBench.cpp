// The module's own work per frame, with GDI+ doing nothing: the module's
// test flavour, linked with the recording fake, recording off, in turn with
// the same frame's calls played back on the fake, which is the share of the
// fake's own bookkeeping (handle checks, matrix objects) in that figure;
// with culling (ModuleWork) and with fast text as well (ModuleWorkFast).
// Also:
// - records one steady frame of GDI+ calls per configuration as the module
//   drew it before culling (the flavour built without), which the frame
//   benchmark plays back on libgdiplus as the floor, and as it draws it now;
// - counts the module's heap allocations per frame, GDI+'s apart;
// - counts the traffic interface's calls over ten host seconds and checks
//   them against the traffic rule;
// - times the conflict alert's grid alone (ConflictGridBench).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCount.h"
#include "BenchCommon.h"
#include "BenchScene.h"
#include "ConflictGridBench.h"
#include "FrameReplay.h"
#include "GdiplusFake.h"

namespace bench {
namespace {

// Any non-null device context does for the fake.
void* const kDc = reinterpret_cast<void*>(0x1000);

// Frames per host second, and how long the queries are watched.
constexpr int kFramesPerSecond = 18;
constexpr int kWatchedFrames = 10 * kFramesPerSecond;

// What one steady frame consists of.
struct FrameFacts {
  size_t calls = 0;
  size_t matrices = 0;  // matrices the drawing routines create and delete
  size_t strings = 0;
  size_t measures = 0;       // GdipMeasureString calls in the steady frame
  size_t startMeasures = 0;  // and in every frame before it
};

RecordedCall FromFake(const fake::Call& call) {
  RecordedCall recorded;
  recorded.name = call.name;
  recorded.args = call.args;
  for (const void* handle : call.handles) recorded.handles.push_back(reinterpret_cast<uintptr_t>(handle));
  recorded.text = call.text;
  recorded.points = call.points;
  recorded.result = reinterpret_cast<uintptr_t>(call.result);
  return recorded;
}

// Frames that bring fast text's bitmaps to their steady state.
constexpr int kFastTextWarmFrames = 3;

const char* ModuleOf(Drawing drawing) {
  return drawing == Drawing::Before ? PELMORA_FAKE_NO_CULLING_MODULE : PELMORA_FAKE_MODULE;
}

// Brings a scope to its steady state with every call recorded, keeps the
// calls that made its objects and one whole frame after that.
bool Record(const Configuration& configuration, Drawing drawing, const std::string& path, FrameFacts& facts,
            std::string& error) {
  fake::Reset();
  fake::ForgetDeleted();
  std::unique_ptr<HostedScope> scope = HostedScope::Start(ModuleOf(drawing), configuration, kDc, error);
  if (!scope) return false;
  if (drawing == Drawing::FastText) {
    scope->SetFastText(true);
    for (int i = 0; i < kFastTextWarmFrames; ++i) scope->Frame();
  }
  const size_t start = fake::Calls().size();
  scope->Frame();
  const std::vector<fake::Call>& calls = fake::Calls();
  Recording recording;
  for (size_t i = 0; i < start; ++i) {
    if (IsSetupCall(calls[i].name)) recording.setup.push_back(FromFake(calls[i]));
    facts.startMeasures += calls[i].name == "GdipMeasureString";
  }
  for (size_t i = start; i < calls.size(); ++i) {
    if (calls[i].status != gdip::Ok) {
      error = configuration.Name() + ": " + calls[i].name + " failed in the steady frame";
      return false;
    }
    recording.frame.push_back(FromFake(calls[i]));
    facts.matrices += calls[i].name == "GdipCreateMatrix";
    facts.strings += calls[i].name == "GdipDrawString";
    facts.measures += calls[i].name == "GdipMeasureString";
  }
  facts.calls = recording.frame.size();
  scope.reset();
  fake::Reset();
  return WriteRecording(recording, path, error);
}

struct QueryFigures {
  long listQueries = 0;
  long ruleListQueries = 0;
  double hostSeconds = 0.0;
  double callsPerAircraft = 0.0;  // per listed aircraft and list query
  double modeAsksPerFrame = 0.0;  // the drawing's asks of the reduced-mode flag
  uint32_t listedIds = 0;
  bool exact = false;
};

// Ten host seconds at 18 frames a second, with one change of range and back
// half-way, against what the rule allows: one list query per change of
// range and per timed refresh, and per listed aircraft seven calls in
// ordinary mode (latitude, longitude, magnetic heading, height above
// ground, ground speed, ATC id and the mode flag), nothing else.
QueryFigures CountQueries(HostedScope& scope) {
  sim::TrafficInfo& info = scope.traffic->Interface();
  QueryFigures q;
  // The drawing asks for the mode flag on every frame; one frame without a
  // refresh tells how often. Two frames in a row never both refresh.
  int modeAsks = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const long ruleBefore = scope.RuleListQueries();
    info.ResetCalls();
    scope.Frame();
    modeAsks = info.Calls(15);
    if (info.Calls(10) == 0 && scope.RuleListQueries() == ruleBefore) break;
  }
  q.modeAsksPerFrame = modeAsks;

  const long ruleBefore = scope.RuleListQueries();
  const double clockBefore = scope.host.SimVariable(sim::kTokenHostClock);
  info.ResetCalls();
  for (int frame = 0; frame < kWatchedFrames; ++frame) {
    if (frame == kWatchedFrames / 2) scope.SetZoom(kZoomStep + 1);  // wider: every aircraft stays listed
    if (frame == kWatchedFrames / 2 + 1) scope.SetZoom(kZoomStep);
    scope.Frame();
  }
  q.hostSeconds = scope.host.SimVariable(sim::kTokenHostClock) - clockBefore;
  q.ruleListQueries = scope.RuleListQueries() - ruleBefore;
  q.listQueries = info.Calls(10);
  q.listedIds = scope.ListedAiIds();
  const long refreshedAircraft = q.ruleListQueries * static_cast<long>(q.listedIds);
  const long modeAsksInRefresh = info.Calls(15) - static_cast<long>(kWatchedFrames) * modeAsks;
  const long aircraftCalls = info.Calls(12) + info.Calls(13) + info.Calls(16) + modeAsksInRefresh;
  q.callsPerAircraft = refreshedAircraft > 0 ? static_cast<double>(aircraftCalls) / refreshedAircraft : 0.0;
  long otherCalls = 0;
  for (int slot = 0; slot < sim::kTrafficInfoSlotCount; ++slot) {
    if (slot != 10 && slot != 12 && slot != 13 && slot != 15 && slot != 16) otherCalls += info.Calls(slot);
  }
  q.exact = q.listQueries == q.ruleListQueries && info.Calls(12) == 5 * refreshedAircraft &&
            info.Calls(13) == refreshedAircraft && info.Calls(16) == 0 && modeAsksInRefresh == refreshedAircraft &&
            otherCalls == 0;
  return q;
}

void ModuleWork(benchmark::State& state, Configuration configuration, Drawing drawing, FrameFacts facts,
                std::string path) {
  std::string error;
  Recording recording;
  if (!ReadRecording(path, recording, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The fake keeps every object it ever made, to tell a double delete; the
  // earlier benchmarks' hundreds of thousands would slow its every lookup,
  // and with them this benchmark's caches. Each starts from a clean fake.
  fake::Reset();
  fake::ForgetDeleted();
  std::unique_ptr<HostedScope> scope = HostedScope::Start(ModuleOf(drawing), configuration, kDc, error);
  if (scope && drawing == Drawing::FastText) {
    scope->SetFastText(true);
    for (int i = 0; i < kFastTextWarmFrames; ++i) scope->Frame();
  }
  FrameReplay replay;
  if (!scope || !replay.Prepare(recording, kDc, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  fake::SetRecording(false);
  if (replay.Run() != 0) {
    state.SkipWithError("calls failed in playback on the fake");
    return;
  }

  // Two host seconds, so the AI refreshes are among them.
  constexpr int kCountedFrames = 2 * kFramesPerSecond;
  allocations::SetGdiplusAttributor(&fake::Busy);
  allocations::Start();
  for (int i = 0; i < kCountedFrames; ++i) scope->Frame();
  const allocations::Counts counts = allocations::Stop();
  const QueryFigures q = CountQueries(*scope);

  const PairedTimer timer = RedrawInTurnWith(state, *scope, replay);

  fake::SetRecording(true);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["fake_us"] = timer.SecondSeconds() * 1e6 / iterations;
  state.counters["own_us"] = (timer.FirstSeconds() - timer.SecondSeconds()) * 1e6 / iterations;
  state.counters["module_allocs"] = static_cast<double>(counts.others) / kCountedFrames;
  state.counters["gdiplus_allocs"] = static_cast<double>(counts.gdiplus) / kCountedFrames;
  state.counters["frame_calls"] = static_cast<double>(facts.calls);
  state.counters["matrices"] = static_cast<double>(facts.matrices);
  state.counters["strings"] = static_cast<double>(facts.strings);
  state.counters["measures"] = static_cast<double>(facts.measures);
  state.counters["start_measures"] = static_cast<double>(facts.startMeasures);
  state.counters["list_queries"] = static_cast<double>(q.listQueries);
  state.counters["list_queries_rule"] = static_cast<double>(q.ruleListQueries);
  state.counters["host_seconds"] = q.hostSeconds;
  state.counters["calls_per_aircraft"] = q.callsPerAircraft;
  state.counters["mode_asks_per_frame"] = q.modeAsksPerFrame;
  state.counters["listed_ids"] = q.listedIds;
  state.counters["queries_exact"] = q.exact ? 1.0 : 0.0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  std::string folder;
  if (!bench::ReadArguments(argc, argv, folder)) return 2;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  using bench::Drawing;
  std::vector<bench::Configuration> configurations = bench::Configurations(true);
  for (const bench::Configuration& c : bench::OptionConfigurations()) configurations.push_back(c);
  for (const bench::Configuration& c : configurations) {
    for (Drawing drawing : {Drawing::Before, Drawing::Culling, Drawing::FastText}) {
      bench::FrameFacts facts;
      std::string error;
      const std::string path = bench::RecordingPath(folder, c, drawing);
      if (!bench::Record(c, drawing, path, facts, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
      // The module's own work is measured on the standing scene, as it draws now.
      if (drawing == Drawing::Before || c.moving) continue;
      const char* kind = drawing == Drawing::Culling ? "ModuleWork/" : "ModuleWorkFast/";
      benchmark::RegisterBenchmark((kind + c.Name()).c_str(), bench::ModuleWork, c, drawing, facts, path)
          ->Unit(benchmark::kMicrosecond)
          ->UseManualTime()
          ->MinTime(0.5)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true);
    }
  }
  for (bool refresh : {true, false}) {
    benchmark::RegisterBenchmark(refresh ? "ConflictGrid/refresh/556" : "ConflictGrid/frame/556", bench::ConflictGrid,
                                 refresh)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->MinTime(0.3)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
