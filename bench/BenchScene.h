// One scope hosted as the simulator hosts it, held in a steady state for
// measuring: the panel system, the traffic stand-ins with a busy scenario,
// a loaded module (the product linked with libgdiplus, or its flavour linked
// with the recording fake) and one aircraft -> gauge -> element chain.
//
// The traffic does not move between frames: only the host clock runs, so
// the AI list is refreshed on its timer but every steady frame draws the
// same picture. That keeps a recorded frame and the module's frames equal,
// and leaves the simulator's own traffic model out of the figures. In the
// moving scene the own aircraft flies at 450 kt, circling within a few
// miles of its start, so every target moves on the scope in every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HostedModule.h"
#include "PanelHost.h"
#include "Scenario.h"
#include "TrafficStandIns.h"

namespace bench {

constexpr double kSecondsPerFrame = 1.0 / 18.0;
// Where the own aircraft starts.
constexpr sim::GeoPoint kOwnPosition = {47.45, 8.55};
constexpr int kZoomStep = 13;  // 20 NM to the top edge; traffic radius 28 NM
constexpr int kToolRangeBetweenPoints = 3;

// The own aircraft, and aiCount AI aircraft plus playerCount players spread
// evenly around it within the traffic radius, in every altitude band: at
// step 13 about a quarter of them lie beyond the element's edges.
// Deterministic.
sim::Scenario BusyScenario(int aiCount, int playerCount);

// A gauge's setting of one of the scope options' named variables.
struct OptionSetting {
  std::string variable;  // "Pelmora_Declutter"
  double value;
};

// The sizes, traffic and options the figures are taken at.
struct Configuration {
  int width;
  int height;
  int targets;          // 0, 50 or 556 slots of traffic
  bool moving = false;  // the own aircraft flies
  std::string options;  // a name for the option settings; empty: none set
  std::vector<OptionSetting> settings;
  int aiCount() const { return targets >= 556 ? 300 : targets / 2; }
  int playerCount() const { return targets >= 556 ? 256 : targets - targets / 2; }
  // "626x552/556", "626x552/556/moving", "626x552/556+readable"
  std::string Name() const;
};

class HostedScope {
 public:
  // Loads the module at path into a fresh host with the scenario's traffic,
  // then draws into dc until the measuring tool stands frozen (range between
  // two points, its line drawn every frame) and a few frames after that.
  static std::unique_ptr<HostedScope> Start(const std::string& modulePath, const Configuration& configuration, void* dc,
                                            std::string& error);
  ~HostedScope();
  HostedScope(const HostedScope&) = delete;
  HostedScope& operator=(const HostedScope&) = delete;

  // The host clock goes on by one frame, then the element is redrawn.
  void Frame();
  // Only the redraw: what a frame costs the module (and GDI+).
  bool Draw();
  // The host clock goes on by a frame; in the moving scene the own aircraft
  // goes with it.
  void AdvanceClock();
  // Pelmora_FastText, as a gauge sets it.
  void SetFastText(bool on) { host.SetVariable("Pelmora_FastText", on ? 1.0 : 0.0); }

  // Whole steps from 6 to 20 only, each with its own range.
  void SetZoom(int step) {
    zoomStep_ = step;
    host.SetVariable("ZoomStep0", step);
  }
  // Object ids the scope's AI list holds after a refresh: the host lists the
  // own aircraft first, and at most 300.
  uint32_t ListedAiIds() const;

  // How many aircraft list queries the traffic rule allows for the redraws
  // so far: one at each change of range (the first redraw's included), and
  // one whenever the host clock stands more than a second past the last
  // timed one.
  long RuleListQueries() const { return ruleListQueries_; }

  sim::PanelHost host;
  std::unique_ptr<sim::TrafficStandIns> traffic;
  std::unique_ptr<sim::HostedModule> module;
  std::unique_ptr<sim::ScopeChain> chain;
  sim::DrawParameters parameters;

 private:
  HostedScope() = default;
  void MoveOwnAircraft();

  void* dc_ = nullptr;
  bool moving_ = false;
  int width_ = 0;
  int height_ = 0;
  int zoomStep_ = 0;
  int ruleZoomStep_ = 0;
  double ruleLastTimedQuery_ = 0.0;
  long ruleListQueries_ = 0;
};

}  // namespace bench
