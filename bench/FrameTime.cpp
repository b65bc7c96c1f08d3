// Frames of the busy scene through one build of the module, with whichever
// GDI+ the program is linked with: libgdiplus on Linux, gdiplus.dll in the
// Windows flavour (run under Wine, where Google Benchmark is not at hand).
// The simulator's host allows one scope per process, so the drawing before
// culling (PelmoraNoCulling) and the new one (Pelmora, with --fast-text)
// are timed by runs of their own, in turn (bench/wine_timings.sh).
//
//   pelmora-frame-time MODULE [--fast-text] [--moving] [--frames N] [--size WxH] [--targets N] [--png FILE]
//                      [--option NAME=VALUE]...
//   pelmora-frame-time --copy-alone [--frames N] [--size WxH]
//
// --copy-alone: no module, only an element-sized premultiplied ARGB bitmap
// copied onto the element as the module copies its back buffer: the least
// a frame drawn into one can cost.
// --targets N: the busy scene with N targets (556), 0 for the scope alone.
// --option NAME=VALUE: a scope option's variable, as a gauge sets it
// (Pelmora_HistoryDots=10).
// --moving: the own aircraft circles at 450 kt, so every target moves on
// the scope in every frame.
//
// Prints the CPU time per frame in ms, after the frames that bring the
// scope (and fast text's bitmaps) to their steady state. Wine counts thread
// time in 10 ms ticks, which blocks of ten frames outlast.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "Canvas.h"
#include "GdiplusFlat.h"
#include "ThreadClock.h"

namespace {

constexpr int kBlockFrames = 10;
constexpr int kFastTextWarmFrames = 20;

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s MODULE [--fast-text] [--moving] [--frames N] [--size WxH] [--targets N] [--png FILE]\n"
               "                 [--option NAME=VALUE]...\n"
               "       %s --copy-alone [--frames N] [--size WxH]\n",
               program, program);
  return 2;
}

// CPU seconds of `counted` copies of a grey element-sized bitmap onto the
// canvas; negative when GDI+ refuses one.
double CopyAlone(sim::Canvas& canvas, int counted) {
  const int width = canvas.Width();
  const int height = canvas.Height();
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF202020u);
  gdip::GpGraphics* graphics = nullptr;
  gdip::GpBitmap* bitmap = nullptr;
  bool ok = GdipCreateFromHDC(canvas.Dc(), &graphics) == gdip::Ok &&
            GdipCreateBitmapFromScan0(width, height, width * 4, gdip::kPixelFormat32bppPArgb,
                                      reinterpret_cast<unsigned char*>(pixels.data()), &bitmap) == gdip::Ok &&
            GdipSetCompositingMode(graphics, gdip::CompositingModeSourceCopy) == gdip::Ok;
  const double start = bench::ThreadSeconds();
  for (int i = 0; ok && i < counted; ++i) ok = GdipDrawImageRectI(graphics, bitmap, 0, 0, width, height) == gdip::Ok;
  const double seconds = bench::ThreadSeconds() - start;
  if (graphics != nullptr) GdipDeleteGraphics(graphics);
  if (bitmap != nullptr) GdipDisposeImage(bitmap);
  return ok ? seconds : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(argv[0]);
  bench::Configuration configuration = {626, 552, 556, false, "", {}};
  const bool copyAlone = std::string(argv[1]) == "--copy-alone";
  bool fastText = false;
  int frames = 100;
  std::string png;
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool hasValue = i + 1 < argc;
    if (flag == "--fast-text") {
      fastText = true;
    } else if (flag == "--moving") {
      configuration.moving = true;
    } else if (flag == "--frames" && hasValue && std::atoi(argv[i + 1]) >= kBlockFrames) {
      frames = std::atoi(argv[++i]);
    } else if (flag == "--size" && hasValue &&
               std::sscanf(argv[i + 1], "%dx%d", &configuration.width, &configuration.height) == 2 &&
               configuration.width > 0 && configuration.height > 0 && configuration.width <= 4096 &&
               configuration.height <= 4096) {
      ++i;
    } else if (flag == "--targets" && hasValue && std::sscanf(argv[i + 1], "%d", &configuration.targets) == 1 &&
               configuration.targets >= 0 && configuration.targets <= 556) {
      ++i;
    } else if (flag == "--png" && hasValue) {
      png = argv[++i];
    } else if (flag == "--option" && hasValue && std::strchr(argv[i + 1], '=') != nullptr) {
      const std::string setting = argv[++i];
      const size_t equals = setting.find('=');
      configuration.settings.push_back({setting.substr(0, equals), std::atof(setting.c_str() + equals + 1)});
      configuration.options = "options";
    } else {
      return Usage(argv[0]);
    }
  }
  std::string error;
  // The canvas outlives the scope drawing on it.
  std::unique_ptr<sim::Canvas> canvas = sim::Canvas::Create(configuration.width, configuration.height, error);
  const int counted = (frames + kBlockFrames - 1) / kBlockFrames * kBlockFrames;
  if (copyAlone) {
    const double seconds = canvas ? CopyAlone(*canvas, counted) : -1.0;
    if (seconds < 0.0) {
      std::fprintf(stderr, "pelmora-frame-time: no element-sized copy\n");
      return 1;
    }
    std::printf("%dx%d copy alone: %d frames, %.2f ms per frame\n", configuration.width, configuration.height, counted,
                seconds * 1e3 / counted);
    return 0;
  }
  std::unique_ptr<bench::HostedScope> scope;
  if (canvas) scope = bench::HostedScope::Start(argv[1], configuration, canvas->Dc(), error);
  if (!scope) {
    std::fprintf(stderr, "pelmora-frame-time: %s\n", error.c_str());
    return 1;
  }
  if (fastText) {
    // Fast text's bitmaps are made and their phases learned in these.
    scope->SetFastText(true);
    for (int i = 0; i < kFastTextWarmFrames; ++i) scope->Frame();
  }
  const double start = bench::ThreadSeconds();
  for (int i = 0; i < counted; ++i) scope->Frame();
  const double seconds = bench::ThreadSeconds() - start;
  if (!png.empty() && !canvas->SavePng(png, error)) {
    std::fprintf(stderr, "pelmora-frame-time: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s %s%s: %d frames, %.2f ms per frame\n", configuration.Name().c_str(), argv[1],
              fastText ? " with fast text" : "", counted, seconds * 1e3 / counted);
  scope.reset();
  return 0;
}
