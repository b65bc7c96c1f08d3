// Builds without SDL2 (Windows, or Linux without libsdl2-dev).
#include "ScopeWindow.h"

namespace sim {

bool WindowSupported() { return false; }

bool DisplayAvailable() { return false; }

bool RunWindow(Simulation&, GaugeInput&, const WindowRun&, std::string& error) {
  error = "this build has no window support (it was built without SDL2)";
  return false;
}

}  // namespace sim
