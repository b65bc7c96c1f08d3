#include "Simulation.h"

namespace sim {

std::string DefaultModulePath() { return PELMORA_DEFAULT_MODULE; }

std::unique_ptr<Simulation> Simulation::Start(const Options& options, std::string& error) {
  std::unique_ptr<Simulation> simulation(new Simulation(options));
  Scenario scenario = DefaultScenario();
  if (!options.scenarioPath.empty() && !LoadScenario(options.scenarioPath, scenario, error)) return nullptr;
  simulation->traffic_.reset(new TrafficStandIns(simulation->host_, std::move(scenario)));
  simulation->traffic_->Interface().SetReducedMode(options.reduced);
  // The module asks for the traffic interface when its scope is made.
  if (!simulation->traffic_->Attach(error)) return nullptr;
  const std::string path = options.modulePath.empty() ? DefaultModulePath() : options.modulePath;
  simulation->module_ = HostedModule::Load(simulation->host_, path, error);
  if (!simulation->module_) return nullptr;
  simulation->canvas_ = Canvas::Create(options.width, options.height, error);
  if (!simulation->canvas_) return nullptr;
  PanelHost& host = simulation->host_;
  host.SetVariable("ZoomStep0", options.zoomStep);
  host.SetVariable("SourceFSAI", 1.0);
  host.SetVariable("SourceWEXNET", 1.0);
  simulation->module_->Start();
  simulation->chain_.reset(new ScopeChain(simulation->module_->Callback()));
  if (!simulation->chain_->Complete()) {
    error = path + " registered no working PELMORA callback";
    return nullptr;
  }
  return simulation;
}

Simulation::~Simulation() {
  chain_.reset();
  canvas_.reset();
  if (module_) module_->Stop();
}

void Simulation::Frame() {
  host_.AdvanceClock(options_.secondsPerFrame);
  traffic_->Sync();
  chain_->Draw(canvas_->Dc(), canvas_->Width(), canvas_->Height(), &parameters_);
}

}  // namespace sim
