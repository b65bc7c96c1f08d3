// pelmora-sim's command line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct Options {
  std::string modulePath;  // empty: the module built next to the simulator
  int width = 626;
  int height = 552;
  int bitsPerPixel = 32;   // of the element's device context: 32 or 24
  double zoomStep = 13.0;  // a whole number, 6 to 20
  int frames = 1;
  bool framesGiven = false;
  double secondsPerFrame = 1.0 / 18.0;  // 0 (the clock stands still) to 60
  std::string pngPath = "scope.png";
  bool pngGiven = false;
  std::string gifPath;       // empty: no GIF
  std::string scriptPath;    // empty: no script
  std::string gaugePath;     // empty: the module's own draw parameters
  std::string scenarioPath;  // empty: the built-in busy terminal area
  uint64_t seed = 0;         // 0: the built-in scenario as it is
  // --param NAME=VALUE, in the order given; applied after the gauge's.
  std::vector<std::pair<std::string, double>> parameters;
  // --var NAME=VALUE, in the order given: named panel variables set before
  // the first frame, after the zoom step and the source switches.
  std::vector<std::pair<std::string, double>> variables;
  // --map FILE, in the order given: sector files the module reads as if they
  // lay in its map folder; --map-log FILE: where its map.log of them goes.
  std::vector<std::string> mapPaths;
  std::string mapLogPath;  // empty: not kept
  bool reduced = false;    // the traffic interface answers in reduced mode
  bool window = false;     // --window: a window or nothing
  bool headless = false;   // --headless: never a window
  bool help = false;

  // Asked for pictures or a script: then no window unless --window.
  bool WantsHeadlessOutput() const { return pngGiven || !gifPath.empty() || !scriptPath.empty(); }
};

// Parses argv[1..]; false with a one-line message in error on bad input.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// The --help text.
std::string Usage();

}  // namespace sim
