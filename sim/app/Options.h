// pelmora-sim's command line.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct Options {
  std::string modulePath;  // empty: the module built next to the simulator
  int width = 626;
  int height = 552;
  double zoomStep = 13.0;
  int frames = 1;
  double secondsPerFrame = 1.0 / 18.0;
  std::string pngPath = "scope.png";
  std::string scenarioPath;  // empty: the built-in busy terminal area
  bool reduced = false;      // the traffic interface answers in reduced mode
  bool help = false;
};

// Parses argv[1..]; false with a one-line message in error on bad input.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

const char* Usage();

}  // namespace sim
