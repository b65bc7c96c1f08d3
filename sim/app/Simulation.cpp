/*
 * Assembles one running scope and steps it frame by frame. Start builds the traffic, the canvas,
 * the panel variables and, for maps, a module folder, then calls LoadModule, which Reload uses as
 * well. Frame advances the clock, the traffic and the drawing in that order, and Resize swaps the
 * canvas between frames. Teardown runs the other way: the scope chain goes while the module is
 * still loaded. The last part shifts a scenario's traffic by a seeded number sequence.
 */
#include "Simulation.h"

#include <cmath>
#include <filesystem>

#include "InputFile.h"

namespace sim {

std::string DefaultModulePath() { return PELMORA_DEFAULT_MODULE; }

std::unique_ptr<Simulation> Simulation::Start(const Options& options, std::string& error) {
  // A failure at a later step returns nullptr and destroys this half-built object, so the
  // destructor has to cope with members that were never made.
  std::unique_ptr<Simulation> simulation(new Simulation(options));
  Scenario scenario = DefaultScenario();
  if (!options.scenarioPath.empty() && !LoadScenario(options.scenarioPath, scenario, error)) return nullptr;
  // The seed applies to the built-in scenario alone; one read from a file is used exactly as
  // written.
  if (options.scenarioPath.empty()) PerturbScenario(scenario, options.seed);
  simulation->traffic_.reset(new TrafficStandIns(simulation->host_, std::move(scenario)));
  simulation->traffic_->Interface().SetReducedMode(options.reduced);
  // The module asks for the traffic interface when its scope is made.
  if (!simulation->traffic_->Attach(error)) return nullptr;
  simulation->canvas_ = Canvas::Create(options.width, options.height, error, options.bitsPerPixel);
  if (!simulation->canvas_) return nullptr;
  PanelHost& host = simulation->host_;
  host.SetVariable("ZoomStep0", options.zoomStep);
  host.SetVariable("SourceFSAI", 1.0);
  host.SetVariable("SourceWEXNET", 1.0);
  // These come after the defaults above, so an option that names ZoomStep0 or a source switch has
  // the last word.
  for (const auto& variable : options.variables) host.SetVariable(variable.first, variable.second);
  if (!options.mapPaths.empty()) {
    const std::string module = options.modulePath.empty() ? DefaultModulePath() : options.modulePath;
    simulation->folder_ = ModuleFolder::Make(module, options.mapPaths, error);
    if (!simulation->folder_) return nullptr;
  }
  if (!simulation->LoadModule(error)) return nullptr;
  return simulation;
}

bool Simulation::LoadModule(std::string& error) {
  // The module folder, when there is one, takes precedence over the path in the options.
  const std::string path = folder_                       ? folder_->ModulePath()
                           : options_.modulePath.empty() ? DefaultModulePath()
                                                         : options_.modulePath;
  module_ = HostedModule::Load(host_, path, error);
  if (!module_) return false;
  module_->Start();
  chain_.reset(new ScopeChain(module_->Callback()));
  if (!chain_->Complete()) {
    error = path + " registered no working PELMORA callback";
    return false;
  }
  return KeepMapLog(error);
}

// The module writes map.log while it starts; a reload writes it anew.
bool Simulation::KeepMapLog(std::string& error) const {
  if (!folder_ || options_.mapLogPath.empty()) return true;
  std::error_code copied;
  if (!std::filesystem::exists(folder_->MapLogPath(), copied)) {
    error = "the module wrote no map.log for --map-log (a module that reads no maps?)";
    return false;
  }
  // Overwriting is needed because Reload comes through here again, when the file from the first
  // load already exists.
  std::filesystem::copy_file(folder_->MapLogPath(), options_.mapLogPath,
                             std::filesystem::copy_options::overwrite_existing, copied);
  if (copied) error = "cannot write " + PathExcerpt(options_.mapLogPath) + " (" + copied.message() + ")";
  return !copied;
}

bool Simulation::Reload(std::string& error) {
  // The scope is released while the module's code is still loaded, and the old module is gone
  // before the new one is loaded. After a false return chain_ may be null, so Frame must not be
  // called.
  chain_.reset();
  module_->Stop();
  module_.reset();
  return LoadModule(error);
}

Simulation::~Simulation() {
  // Left to member destruction, the chain and canvases would go after Stop, since this body runs
  // first; hence the explicit resets. module_ is null when Start failed early.
  chain_.reset();
  canvas_.reset();
  retiredCanvas_.reset();
  if (module_) module_->Stop();
}

void Simulation::Frame() {
  host_.AdvanceClock(options_.secondsPerFrame);
  traffic_->Sync();
  chain_->Draw(canvas_->Dc(), canvas_->Width(), canvas_->Height(), &parameters_);
  // The draw above has moved the module to the new context, so the one from before a Resize can
  // go.
  retiredCanvas_.reset();
}

bool Simulation::Resize(int width, int height, std::string& error) {
  if (width == canvas_->Width() && height == canvas_->Height()) return true;
  // The new canvas is made before the old one is touched, so a failure leaves the scope drawing as
  // before. Going from 800x600 to 1000x700 to 1200x800 without a frame between retires the first,
  // drops the second and draws into the third.
  std::unique_ptr<Canvas> resized = Canvas::Create(width, height, error, canvas_->BitsPerPixel());
  if (!resized) return false;
  // A second resize before a frame: the module never drew into the newest
  // canvas, so that one can go at once; the retired one stays.
  if (retiredCanvas_)
    canvas_.reset();
  else
    retiredCanvas_ = std::move(canvas_);
  canvas_ = std::move(resized);
  return true;
}

namespace {

// splitmix64: a fixed sequence for every seed, on every platform.
class SeededSequence {
 public:
  explicit SeededSequence(uint64_t seed) : state_(seed) {}
  // Uniform in [-1, 1).
  double Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly. Dividing gives 0 up to just under 2, and subtracting 1
    // centres it: z = 2^63 becomes 2^52, then 1, then 0.
    return static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0;  // 53 bits over 2^52
  }

 private:
  uint64_t state_;
};

constexpr double kMaxShiftNm = 3.0;
constexpr double kMaxTurnDegrees = 25.0;
constexpr double kMaxSpeedChange = 0.15;

template <typename Mover>
void Perturb(Mover& mover, SeededSequence& sequence) {
  // Takes four numbers from the sequence in a fixed order; adding or reordering a draw changes the
  // traffic of every nonzero seed. Draws of 0.5, -0.5, 0.2 and 0.5 give course 270, a shift of 1.5
  // NM, a turn of 5 degrees and, from 200 knots, 215.
  const double course = (sequence.Next() + 1.0) * 180.0;
  const double shiftNm = std::fabs(sequence.Next()) * kMaxShiftNm;
  mover.position = Destination(mover.position, course, shiftNm);
  mover.headingTrue = NormalizeHeading(mover.headingTrue + sequence.Next() * kMaxTurnDegrees);
  mover.groundSpeedKnots *= 1.0 + sequence.Next() * kMaxSpeedChange;
}

}  // namespace

void PerturbScenario(Scenario& scenario, uint64_t seed) {
  if (seed == 0) return;
  SeededSequence sequence(seed);
  // One sequence serves both lists, so adding an AI aircraft to the scenario also changes what the
  // players draw.
  for (ScenarioAircraft& aircraft : scenario.ai) Perturb(aircraft, sequence);
  for (ScenarioPlayer& player : scenario.players) Perturb(player, sequence);
}

}  // namespace sim
