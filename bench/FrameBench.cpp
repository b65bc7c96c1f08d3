// A whole frame through the real module and libgdiplus, against the same
// frame's GDI+ calls played back on libgdiplus with no module in between,
// each into a canvas of its own; the played-back frame is the drawing as it
// was before culling, the floor.
// - Frame: the module built without culling, in turn with the floor: what
//   the module adds to the drawing.
// - Culling: the module as it draws now, with culling and then also with
//   fast text, in turn with the floor, standing and with the own aircraft
//   moving: what culling and fast text take off the floor; the back
//   buffer's copy alone, the least a frame drawn into one can cost; and the
//   floor without the calls that change no pixel, the least any culling of
//   whole calls can leave.
// - FastBefore: fast text as it drew before the back buffer
//   (PelmoraNoBackBuffer), in turn with the floor.
// Times are the drawing thread's CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "BenchCommon.h"
#include "BenchScene.h"
#include "Canvas.h"
#include "FrameReplay.h"
#include "GdiplusFlat.h"

namespace bench {
namespace {

// Pixels whose colour differs by more than a shade in any channel. The fake
// computes the drawing routines' matrices in its own arithmetic, so a
// recorded point may sit a rounding error away from where libgdiplus puts
// it, which changes anti-aliased edges by a few levels (up to 9 of 255 seen
// at 1252 x 1104); a shape or glyph missing or misplaced differs by far more.
long DifferingPixels(sim::Canvas& a, const std::vector<uint32_t>& pb) {
  constexpr int kShade = 32;
  const std::vector<uint32_t>& pa = a.ReadPixels();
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

// A hosted scope and the floor's playback, each drawing into a canvas of
// its own, checked to draw the same picture.
struct Bench {
  // Canvases first: they must outlive the scope and the playback drawing on them.
  std::unique_ptr<sim::Canvas> moduleCanvas;
  std::unique_ptr<sim::Canvas> replayCanvas;
  std::unique_ptr<HostedScope> scope;
  FrameReplay replay;

  bool Start(const char* modulePath, const Configuration& configuration, const std::string& floorPath,
             std::string& error) {
    moduleCanvas = sim::Canvas::Create(configuration.width, configuration.height, error);
    replayCanvas = sim::Canvas::Create(configuration.width, configuration.height, error);
    if (!moduleCanvas || !replayCanvas) return false;
    scope = HostedScope::Start(modulePath, configuration, moduleCanvas->Dc(), error);
    Recording recording;
    if (!scope || !ReadRecording(floorPath, recording, error) ||
        !replay.Prepare(recording, replayCanvas->Dc(), error)) {
      return false;
    }
    // The playback must draw what the module draws, or it measures
    // something else. The recorded frame followed as many frames as this.
    scope->Frame();
    const int failedCalls = replay.Run();
    const long differing = DifferingPixels(*moduleCanvas, replayCanvas->ReadPixels());
    if (failedCalls != 0 || differing != 0) {
      error = "playback differs from the module's frame: " + std::to_string(failedCalls) + " calls failed, " +
              std::to_string(differing) + " pixels differ";
      return false;
    }
    return true;
  }
};

void Frame(benchmark::State& state, Configuration configuration, std::string recordingPath) {
  std::string error;
  Bench bench;
  if (!bench.Start(PELMORA_NO_CULLING_MODULE, configuration, recordingPath, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  HostedScope* scope = bench.scope.get();
  FrameReplay& replay = bench.replay;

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

// The scene whose culling has goals.
constexpr int kFullTraffic = 556;

// Frames before fast text is timed.
constexpr int kFastTextWarmFrames = 90;

// The least a frame drawn into a back buffer can cost: an element-sized
// premultiplied ARGB bitmap (holding the module's picture) copied onto an
// element of its own as the module copies it, and nothing else.
class CopyAlone {
 public:
  bool Start(const Configuration& configuration, const std::vector<uint32_t>& picture, std::string& error) {
    canvas_ = sim::Canvas::Create(configuration.width, configuration.height, error);
    if (!canvas_) return false;
    pixels_ = picture;
    width_ = configuration.width;
    height_ = configuration.height;
    const bool made =
        GdipCreateFromHDC(canvas_->Dc(), &graphics_) == gdip::Ok &&
        GdipCreateBitmapFromScan0(width_, height_, width_ * 4, gdip::kPixelFormat32bppPArgb,
                                  reinterpret_cast<unsigned char*>(pixels_.data()), &bitmap_) == gdip::Ok &&
        GdipSetCompositingMode(graphics_, gdip::CompositingModeSourceCopy) == gdip::Ok;
    if (made && Copy() && canvas_->ReadPixels() == picture) return true;
    error = "the back buffer's copy alone does not give the module's picture";
    return false;
  }
  ~CopyAlone() {
    if (graphics_ != nullptr) GdipDeleteGraphics(graphics_);
    if (bitmap_ != nullptr) GdipDisposeImage(bitmap_);
  }
  bool Copy() { return GdipDrawImageRectI(graphics_, bitmap_, 0, 0, width_, height_) == gdip::Ok; }

 private:
  std::unique_ptr<sim::Canvas> canvas_;  // outlives the graphics drawing on it
  std::vector<uint32_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  gdip::GpGraphics* graphics_ = nullptr;
  gdip::GpBitmap* bitmap_ = nullptr;
};

// The floor, the frame with culling and the frame with culling and fast
// text, in turn. The scope draws the same clock twice, fast text off and
// on; its bitmaps stay between.
void Culling(benchmark::State& state, Configuration configuration, std::string recordingPath,
             std::vector<bool> invisible) {
  std::string error;
  Bench bench;
  if (!bench.Start(PELMORA_MODULE, configuration, recordingPath, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  HostedScope& scope = *bench.scope;
  // Fast text within a shade of the same frame without it, once its bitmaps
  // are made and, in the moving scene, the texts' phases learned: five host
  // seconds, as after any change of zoom or size in flight.
  scope.SetFastText(true);
  for (int i = 0; i < kFastTextWarmFrames; ++i) scope.Frame();
  const std::vector<uint32_t> fast = bench.moduleCanvas->ReadPixels();
  scope.SetFastText(false);
  scope.Draw();
  const long differing = DifferingPixels(*bench.moduleCanvas, fast);
  if (differing != 0) {
    const std::string message = "fast text differs from the frame without: " + std::to_string(differing) + " pixels";
    state.SkipWithError(message.c_str());
    return;
  }

  // The least that any culling leaves: the floor's calls without those
  // that change no pixel (found once per configuration), checked to draw
  // the floor's picture. Left empty at the lighter scenes.
  std::unique_ptr<sim::Canvas> boundCanvas;
  FrameReplay bound;
  const size_t leftOut = std::count(invisible.begin(), invisible.end(), true);
  if (!invisible.empty()) {
    boundCanvas = sim::Canvas::Create(configuration.width, configuration.height, error);
    Recording recording;
    if (!boundCanvas || !ReadRecording(recordingPath, recording, error) ||
        !bound.Prepare(recording, boundCanvas->Dc(), error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    bound.LeaveOut(invisible);
    bench.replay.Run();
    bound.Run();
    if (boundCanvas->ReadPixels() != bench.replayCanvas->ReadPixels()) {
      state.SkipWithError("the floor without its invisible calls draws another picture");
      return;
    }
  }

  CopyAlone copy;
  if (!copy.Start(configuration, fast, error)) {
    state.SkipWithError(error.c_str());
    return;
  }

  enum Piece { kFloor, kCulling, kFastText, kCopy, kBound, kPieces };
  TurnTimer timer(kPieces);
  for (auto _ : state) {
    scope.AdvanceClock();
    timer.Time({[&] { bench.replay.Run(); },
                [&] {
                  scope.SetFastText(false);
                  scope.Draw();
                },
                [&] {
                  scope.SetFastText(true);
                  scope.Draw();
                },
                [&] { copy.Copy(); },
                [&] {
                  if (!invisible.empty()) bound.Run();
                }});
    // All the pieces: the ratios come from their sums, and the minimum
    // time then bounds the whole run.
    double all = 0.0;
    for (int piece = 0; piece < kPieces; ++piece) all += timer.Last(piece);
    state.SetIterationTime(all);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = timer.Seconds(kFloor) * 1e3 / iterations;
  state.counters["culling_ms"] = timer.Seconds(kCulling) * 1e3 / iterations;
  state.counters["fast_ms"] = timer.Seconds(kFastText) * 1e3 / iterations;
  state.counters["culling_ratio"] = timer.Seconds(kCulling) / timer.Seconds(kFloor);
  state.counters["fast_ratio"] = timer.Seconds(kFastText) / timer.Seconds(kFloor);
  state.counters["copy_ratio"] = timer.Seconds(kCopy) / timer.Seconds(kFloor);
  if (!invisible.empty()) {
    state.counters["bound_ratio"] = timer.Seconds(kBound) / timer.Seconds(kFloor);
    state.counters["invisible_calls"] = static_cast<double>(leftOut);
    state.counters["floor_calls"] = static_cast<double>(bench.replay.FrameCalls());
  }
}

// The floor and fast text as it drew before the back buffer, on the
// element (PelmoraNoBackBuffer), in turn. The simulator hosts one scope at a
// time: this flavour has a benchmark of its own.
void FastBefore(benchmark::State& state, Configuration configuration, std::string recordingPath) {
  std::string error;
  Bench bench;
  if (!bench.Start(PELMORA_NO_BACK_BUFFER_MODULE, configuration, recordingPath, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  HostedScope& scope = *bench.scope;
  scope.SetFastText(true);
  for (int i = 0; i < kFastTextWarmFrames; ++i) scope.Frame();
  TurnTimer timer(2);
  for (auto _ : state) {
    scope.AdvanceClock();
    timer.Time({[&] { bench.replay.Run(); }, [&] { scope.Draw(); }});
    state.SetIterationTime(timer.Last(0) + timer.Last(1));
  }
  state.counters["fast_before_ratio"] = timer.Seconds(1) / timer.Seconds(0);
}

// The floor's calls that change no pixel of its frame, once per
// configuration: reading the element after every drawing call takes seconds.
bool FindInvisibleCalls(const Configuration& configuration, const std::string& recordingPath,
                        std::vector<bool>& invisible) {
  std::string error;
  std::unique_ptr<sim::Canvas> canvas = sim::Canvas::Create(configuration.width, configuration.height, error);
  FrameReplay replay;
  Recording recording;
  if (canvas && ReadRecording(recordingPath, recording, error) && replay.Prepare(recording, canvas->Dc(), error)) {
    invisible = replay.FindInvisible([&] { return canvas->ReadPixels(); });
    return true;
  }
  std::fprintf(stderr, "%s: %s\n", configuration.Name().c_str(), error.c_str());
  return false;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  std::string folder;
  if (!bench::ReadArguments(argc, argv, folder)) return 2;
  // The scope options are measured on the fake only: declutter places
  // blocks by the texts' measured widths, which the fake's recording does
  // not share with libgdiplus, so no recorded floor draws their picture.
  for (const bench::Configuration& c : bench::Configurations(true)) {
    const std::string floor = bench::RecordingPath(folder, c, bench::Drawing::Before);
    if (!c.moving) {
      benchmark::RegisterBenchmark(("Frame/" + c.Name()).c_str(), bench::Frame, c, floor)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->MinTime(1.0)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true);
    }
    std::vector<bool> invisible;
    if (c.targets == bench::kFullTraffic && !bench::FindInvisibleCalls(c, floor, invisible)) return 1;
    benchmark::RegisterBenchmark(("Culling/" + c.Name()).c_str(), bench::Culling, c, floor, invisible)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(1.0)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark(("FastBefore/" + c.Name()).c_str(), bench::FastBefore, c, floor)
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
