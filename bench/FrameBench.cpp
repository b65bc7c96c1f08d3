// A whole frame through the real module and libgdiplus, against the same
// frame's GDI+ calls played back on libgdiplus with no module in between,
// each into a canvas of its own. Both run in turn within each iteration;
// the ratio of their sums is what the module adds to the drawing. Times are
// the drawing thread's CPU time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>

#include "AllocationCount.h"
#include "BenchCommon.h"
#include "BenchScene.h"
#include "Canvas.h"
#include "FrameReplay.h"

namespace bench {
namespace {

// Pixels whose colour differs by more than a shade in any channel. The fake
// computes the drawing routines' matrices in its own arithmetic, so a
// recorded point may sit a rounding error away from where libgdiplus puts
// it, which changes anti-aliased edges by a few levels (up to 9 of 255 seen
// at 1252 x 1104); a shape or glyph missing or misplaced differs by far more.
long DifferingPixels(sim::Canvas& a, sim::Canvas& b) {
  constexpr int kShade = 32;
  const std::vector<uint32_t>& pa = a.ReadPixels();
  const std::vector<uint32_t>& pb = b.ReadPixels();
  long differing = 0;
  for (size_t i = 0; i < pa.size() && i < pb.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int channelA = static_cast<int>((pa[i] >> shift) & 0xFF);
      const int channelB = static_cast<int>((pb[i] >> shift) & 0xFF);
      if (std::abs(channelA - channelB) > kShade) {
        ++differing;
        break;
      }
    }
  }
  return differing;
}

void Frame(benchmark::State& state, Configuration configuration, std::string recordingPath) {
  std::string error;
  // Canvases first: they must outlive the scope and the playback drawing on them.
  std::unique_ptr<sim::Canvas> moduleCanvas = sim::Canvas::Create(configuration.width, configuration.height, error);
  std::unique_ptr<sim::Canvas> replayCanvas = sim::Canvas::Create(configuration.width, configuration.height, error);
  if (!moduleCanvas || !replayCanvas) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::unique_ptr<HostedScope> scope = HostedScope::Start(PELMORA_MODULE, configuration, moduleCanvas->Dc(), error);
  Recording recording;
  FrameReplay replay;
  if (!scope || !ReadRecording(recordingPath, recording, error) ||
      !replay.Prepare(recording, replayCanvas->Dc(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }

  // The playback must draw what the module draws, or it measures something else.
  scope->Frame();
  const int failedCalls = replay.Run();
  const long differing = DifferingPixels(*moduleCanvas, *replayCanvas);
  if (failedCalls != 0 || differing != 0) {
    const std::string message = "playback differs from the module's frame: " + std::to_string(failedCalls) +
                                " calls failed, " + std::to_string(differing) + " pixels differ";
    state.SkipWithError(message.c_str());
    return;
  }

  // Everything libgdiplus and the module allocate in a frame.
  constexpr int kCountedFrames = 18;
  allocations::Start();
  for (int i = 0; i < kCountedFrames; ++i) scope->Frame();
  const allocations::Counts counts = allocations::Stop();

  const PairedTimer timer = RedrawInTurnWith(state, *scope, replay);
  state.counters["replay_ms"] = timer.SecondSeconds() * 1e3 / static_cast<double>(state.iterations());
  state.counters["ratio"] = timer.FirstSeconds() / timer.SecondSeconds();
  state.counters["frame_allocs"] = static_cast<double>(counts.others) / kCountedFrames;
  state.counters["replay_calls"] = static_cast<double>(replay.FrameCalls());
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  std::string folder;
  if (!bench::ReadArguments(argc, argv, folder)) return 2;
  for (const bench::Configuration& c : bench::Configurations()) {
    benchmark::RegisterBenchmark(("Frame/" + c.Name()).c_str(), bench::Frame, c, bench::RecordingPath(folder, c))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(1.0)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
