// The live scope: a window that redraws the element at the panel rate and
// feeds the mouse and keys to the gauge logic. Built with SDL2 where the
// build finds it (Debian: libsdl2-dev); elsewhere RunWindow only says so.
#pragma once

#include <functional>
#include <string>

namespace sim {

class GaugeInput;
class Simulation;

// False in builds without SDL2.
bool WindowSupported();

// A display to open a window on: DISPLAY or WAYLAND_DISPLAY is set, or
// SDL_VIDEODRIVER names a driver.
bool DisplayAvailable();

struct WindowRun {
  int frames = 0;                    // 0: until the window is closed
  bool reduced = false;              // the traffic interface starts in reduced mode (R toggles it)
  std::function<void()> afterFrame;  // called after each frame is drawn, may be empty
};

// Shows the simulation until the window is closed, Q is pressed or the
// frame count is reached. False with error when no window can be opened.
bool RunWindow(Simulation& simulation, GaugeInput& gauge, const WindowRun& run, std::string& error);

}  // namespace sim
