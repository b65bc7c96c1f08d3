// Long runs of the real module (with the real GDI+) in the stand-in
// simulator, for what short tests cannot show: memory that grows with the
// number of scopes made and released, or with the number of frames drawn.
//
//   pelmora-soak cycles N [FRAMES]  N aircraft callbacks made, each drawn
//                                   FRAMES times (default 3) and released
//   pelmora-soak frames N           N frames of the default scenario
//
// Each prints the resident set at ten points and fails when it grew after
// the first tenth of the run by more than a small allowance. Leaks proper
// are LeakSanitizer's to find: run the program from the sanitizer build,
// where the resident set says nothing (freed memory is held in quarantine)
// and is only printed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "Canvas.h"
#include "HostedModule.h"
#include "PanelHost.h"
#include "Scenario.h"
#include "Simulation.h"
#include "TrafficStandIns.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

namespace {

// Growth after the warm-up that still counts as flat: a few pages of
// allocator bookkeeping, far below a leak of one scope (kilobytes) per
// cycle or of anything per frame over thousands of them.
constexpr long kAllowedGrowthKiB = 256;
constexpr int kSamples = 10;

long ResidentKiB() {
  long pages = 0;
  long resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// Samples the resident set after every tenth of the run and judges it.
class ResidentSetLog {
 public:
  explicit ResidentSetLog(long total) : total_(total) {}

  // Call after unit `done` (1-based) of the run.
  void After(long done) {
    if (done % (total_ / kSamples > 0 ? total_ / kSamples : 1) != 0 && done != total_) return;
    const long kib = ResidentKiB();
    if (baseline_ < 0) baseline_ = kib;
    last_ = kib;
    std::printf("  %8ld: resident %ld KiB\n", done, kib);
    std::fflush(stdout);
  }

  // True when flat (always, in the sanitizer build).
  bool Verdict(const char* what) const {
    const long growth = last_ - baseline_;
    std::printf("%s: resident set after the first tenth %ld KiB, at the end %ld KiB, growth %ld KiB\n", what,
                baseline_, last_, growth);
    if (kSanitized) {
      std::printf("(sanitizer build: the resident set is not judged; leaks are reported at exit)\n");
      return true;
    }
    if (growth > kAllowedGrowthKiB) {
      std::printf("FAIL: grew by more than %ld KiB\n", kAllowedGrowthKiB);
      return false;
    }
    return true;
  }

 private:
  long total_;
  long baseline_ = -1;
  long last_ = -1;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "pelmora-soak: %s\n", message.c_str());
  return 1;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The panel system, traffic, module and device context of Simulation, with
// the element chain made and released over and over. Every fifth cycle
// draws without parameters; the others turn the sweep and the measuring
// tools on in turn, so each scope goes through all of its drawing.
int Cycles(long cycles, int framesPerCycle) {
  std::string error;
  sim::PanelHost host;
  sim::TrafficStandIns traffic(host, sim::DefaultScenario());
  if (!traffic.Attach(error)) return Fail(error);
  std::unique_ptr<sim::HostedModule> module = sim::HostedModule::Load(host, sim::DefaultModulePath(), error);
  if (!module) return Fail(error);
  std::unique_ptr<sim::Canvas> canvas = sim::Canvas::Create(626, 552, error);
  if (!canvas) return Fail(error);
  host.SetVariable("ZoomStep0", 13.0);
  host.SetVariable("SourceFSAI", 1.0);
  host.SetVariable("SourceWEXNET", 1.0);
  host.SetVariable("Mouse_Move_X", 626.0 + 200.0);
  host.SetVariable("Mouse_Move_Y", 552.0 - 150.0);
  module->Start();

  const sim::GdiplusStartups before = sim::CountedGdiplusStartups();
  ResidentSetLog log(cycles);
  const auto start = std::chrono::steady_clock::now();
  for (long cycle = 1; cycle <= cycles; ++cycle) {
    sim::ScopeChain chain(module->Callback());
    if (!chain.Complete()) return Fail("cycle " + std::to_string(cycle) + ": no drawable");
    sim::DrawParameters parameters;
    parameters.sweep = cycle % 2 == 0;
    host.SetVariable("User_Action", static_cast<double>(cycle % 5));
    host.SetVariable("Action_Step", static_cast<double>((cycle / 5) % 3));
    for (int frame = 0; frame < framesPerCycle; ++frame) {
      host.AdvanceClock(1.0 / 18.0);
      traffic.Sync();
      chain.Draw(canvas->Dc(), canvas->Width(), canvas->Height(), cycle % 5 == 0 ? nullptr : &parameters);
    }
    log.After(cycle);
  }
  const double seconds = SecondsSince(start);
  const sim::GdiplusStartups after = sim::CountedGdiplusStartups();
  module->Stop();

  std::printf("%ld cycles of %d frames in %.1f s (%.2f ms per cycle)\n", cycles, framesPerCycle, seconds,
              1000.0 * seconds / static_cast<double>(cycles));
  const int startups = after.startups - before.startups;
  const int shutdowns = after.shutdowns - before.shutdowns;
  std::printf("GDI+ start-ups %d, shut-downs %d\n", startups, shutdowns);
  bool ok = log.Verdict("cycles");
  if (startups != cycles || shutdowns != cycles) {
    std::printf("FAIL: every scope must start GDI+ once and shut it down once\n");
    ok = false;
  }
  return ok ? 0 : 1;
}

// The demo as pelmora-sim draws it, frame after frame.
int Frames(long frames) {
  std::string error;
  sim::Options options;
  std::unique_ptr<sim::Simulation> simulation = sim::Simulation::Start(options, error);
  if (!simulation) return Fail(error);
  ResidentSetLog log(frames);
  const auto start = std::chrono::steady_clock::now();
  for (long frame = 1; frame <= frames; ++frame) {
    simulation->Frame();
    log.After(frame);
  }
  const double seconds = SecondsSince(start);
  std::printf("%ld frames in %.1f s (%.2f ms per frame)\n", frames, seconds,
              1000.0 * seconds / static_cast<double>(frames));
  return log.Verdict("frames") ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr, "usage: pelmora-soak cycles N [FRAMES] | pelmora-soak frames N\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  if (count <= 0) return Usage();
  if (mode == "cycles") {
    const int framesPerCycle = argc > 3 ? std::atoi(argv[3]) : 3;
    if (framesPerCycle < 0) return Usage();
    return Cycles(count, framesPerCycle);
  }
  if (mode == "frames") return Frames(count);
  return Usage();
}
