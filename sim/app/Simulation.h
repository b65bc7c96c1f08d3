// One running scope as FSX would host it: the panel system, the loaded
// module, a device context, and one aircraft -> gauge -> element chain.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Canvas.h"
#include "HostedModule.h"
#include "ModuleFolder.h"
#include "Options.h"
#include "PanelHost.h"
#include "TrafficStandIns.h"

namespace sim {

class Simulation {
 public:
  static std::unique_ptr<Simulation> Start(const Options& options, std::string& error);
  ~Simulation();

  // Advances the host clock by one frame's time, moves the traffic with it,
  // then redraws the element.
  void Frame();

  // Gives the element a new pixel size from the next frame on: a new device
  // context, for which the module makes a new graphics object and
  // transform. The old context lives until that frame has been drawn, since
  // the module still holds a graphics object made for it.
  bool Resize(int width, int height, std::string& error);

  // Does what a restart of the host does to the module: releases the scope,
  // stops and unloads the module, then loads and starts it again and makes
  // a new scope on the same device context. The traffic and the named
  // variables stay as they are.
  bool Reload(std::string& error);

  PanelHost& Host() { return host_; }
  Canvas& Surface() { return *canvas_; }
  DrawParameters& Parameters() { return parameters_; }
  TrafficStandIns& Traffic() { return *traffic_; }

 private:
  explicit Simulation(const Options& options) : options_(options) {}
  bool LoadModule(std::string& error);
  bool KeepMapLog(std::string& error) const;
  Options options_;
  DrawParameters parameters_;
  // Declaration order is teardown order reversed: the element chain goes
  // first (the module drops its graphics), then the device context, then
  // the module itself, then the traffic it was reading, then the folder the
  // module was loaded from for --map.
  PanelHost host_;
  std::unique_ptr<ModuleFolder> folder_;
  std::unique_ptr<TrafficStandIns> traffic_;
  std::unique_ptr<HostedModule> module_;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<Canvas> retiredCanvas_;
  std::unique_ptr<ScopeChain> chain_;
};

// The module file built with this simulator.
std::string DefaultModulePath();

// Moves every AI aircraft and player of a scenario up to 3 NM from where it
// starts, turns its heading by up to 25 degrees and changes its ground speed
// by up to 15 percent, all drawn from the seed: the same seed always gives
// the same traffic. Seed 0 leaves the scenario as it is; the own aircraft
// and the magnetic variation are never changed.
void PerturbScenario(Scenario& scenario, uint64_t seed);

}  // namespace sim
