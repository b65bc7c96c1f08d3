// pelmora-sim: loads the Pelmora module as FSX does and draws its scope.
#include <cstdio>
#include <string>
#include <vector>

#include "Options.h"
#include "Simulation.h"

int main(int argc, char** argv) {
  sim::Options options;
  std::string error;
  if (!sim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "pelmora-sim: %s\n%s\n", error.c_str(), sim::Usage());
    return 2;
  }
  if (options.help) {
    std::printf("%s\n", sim::Usage());
    return 0;
  }
  auto simulation = sim::Simulation::Start(options, error);
  if (!simulation) {
    std::fprintf(stderr, "pelmora-sim: %s\n", error.c_str());
    return 2;
  }
  for (int frame = 0; frame < options.frames; ++frame) simulation->Frame();
  if (!simulation->Surface().SavePng(options.pngPath, error)) {
    std::fprintf(stderr, "pelmora-sim: %s\n", error.c_str());
    return 2;
  }
  std::printf("pelmora-sim: wrote %s (%dx%d, %d frame%s)\n", options.pngPath.c_str(), options.width,
              options.height, options.frames, options.frames == 1 ? "" : "s");
  return 0;
}
