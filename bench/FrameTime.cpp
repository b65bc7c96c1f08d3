// Frames of the busy scene through two builds of the module, in turn, with
// whichever GDI+ the program is linked with: libgdiplus on Linux, gdiplus.dll
// in the Windows flavour (run under Wine, where Google Benchmark is not at
// hand). The first module draws as it did before culling, the second with
// culling and, when asked, fast text: the ratio of their CPU times is what
// a pilot gains on that GDI+.
//
//   pelmora-frame-time BEFORE_MODULE NEW_MODULE [--fast-text] [--frames N] [--size WxH]
//
// Each scope draws into a canvas of its own; they take turns in blocks of
// ten frames, so that load on the machine falls on both alike. Wine counts
// thread time in 10 ms ticks, which blocks of ten frames outlast.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchScene.h"
#include "Canvas.h"
#include "ThreadClock.h"

namespace {

constexpr int kBlockFrames = 10;

struct Drawn {
  std::unique_ptr<sim::Canvas> canvas;  // outlives the scope drawing on it
  std::unique_ptr<bench::HostedScope> scope;
  double seconds = 0.0;

  bool Start(const std::string& module, const bench::Configuration& configuration, bool fastText,
             std::string& error) {
    canvas = sim::Canvas::Create(configuration.width, configuration.height, error);
    if (!canvas) return false;
    scope = bench::HostedScope::Start(module, configuration, canvas->Dc(), error);
    if (!scope) return false;
    if (fastText) {
      // Fast text's bitmaps are made and their phases learned within the
      // first frames.
      scope->SetFastText(true);
      for (int i = 0; i < 20; ++i) scope->Frame();
    }
    return true;
  }
  void Block() {
    const double start = bench::ThreadSeconds();
    for (int i = 0; i < kBlockFrames; ++i) scope->Frame();
    seconds += bench::ThreadSeconds() - start;
  }
};

// Pixels whose channels differ by more than one level, of all.
long DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  long differing = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) > 1) {
        ++differing;
        break;
      }
    }
  }
  return differing;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s BEFORE_MODULE NEW_MODULE [--fast-text] [--frames N] [--size WxH]\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage(argv[0]);
  bench::Configuration configuration = {626, 552, 556, false, "", {}};
  bool fastText = false;
  int frames = 100;
  for (int i = 3; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool hasValue = i + 1 < argc;
    if (flag == "--fast-text") {
      fastText = true;
    } else if (flag == "--frames" && hasValue && std::atoi(argv[i + 1]) >= kBlockFrames) {
      frames = std::atoi(argv[++i]);
    } else if (flag == "--size" && hasValue &&
               std::sscanf(argv[i + 1], "%dx%d", &configuration.width, &configuration.height) == 2 &&
               configuration.width > 0 && configuration.height > 0 && configuration.width <= 4096 &&
               configuration.height <= 4096) {
      ++i;
    } else {
      return Usage(argv[0]);
    }
  }
  std::string error;
  Drawn before;
  Drawn now;
  if (!before.Start(argv[1], configuration, false, error) || !now.Start(argv[2], configuration, fastText, error)) {
    std::fprintf(stderr, "pelmora-frame-time: %s\n", error.c_str());
    return 1;
  }
  const int blocks = (frames + kBlockFrames - 1) / kBlockFrames;
  for (int block = 0; block < blocks; ++block) {
    if (block % 2 == 0) {
      before.Block();
      now.Block();
    } else {
      now.Block();
      before.Block();
    }
  }
  const double count = blocks * kBlockFrames;
  const long differing = DifferingPixels(before.canvas->ReadPixels(), now.canvas->ReadPixels());
  std::printf("%s, %d frames each: before %.2f ms, %s %.2f ms per frame, ratio %.3f; "
              "last frames differ by more than a level in %ld of %d pixels\n",
              configuration.Name().c_str(), blocks * kBlockFrames, before.seconds * 1e3 / count,
              fastText ? "culling + fast text" : "culling", now.seconds * 1e3 / count, now.seconds / before.seconds,
              differing, configuration.width * configuration.height);
  return 0;
}
