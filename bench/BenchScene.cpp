#include "BenchScene.h"

#include <cmath>
#include <cstdio>

#include "Geo.h"

namespace bench {

namespace {

// A small linear congruential generator: the same traffic on every machine
// and with every standard library.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  double Next() {  // [0, 1)
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) / 16777216.0;
  }
  double Between(double low, double high) { return low + (high - low) * Next(); }

 private:
  uint32_t state_;
};

constexpr double kTrafficRadiusNm = 28.0;  // step 13's 20 NM times 1.4
// Just inside the radius, so rounding never drops a target from the list.
constexpr double kTrafficWithinNm = 27.5;
// The moving scene: 450 kt on a circle of 3 NM, a turn in 2.6 minutes.
constexpr double kOwnSpeedKnots = 450.0;
constexpr double kOwnCircleNm = 3.0;

// With options, the clock first runs on by this many of the scope's
// sampling ticks (4 s each), so that every target has its whole history
// (ten past positions) and its trend, and its data block a place that
// stays: the steady frames then all draw the same picture.
constexpr double kSampleSeconds = 4.0;
constexpr int kWarmUpTicks = 11;

// The mouse in the gauge's units, from the design area's top-left corner.
constexpr double kFirstPointX = 626.0 - 210.0;
constexpr double kFirstPointY = 552.0 + 160.0;
constexpr double kSecondPointX = 626.0 + 240.0;
constexpr double kSecondPointY = 552.0 - 190.0;

}  // namespace

sim::Scenario BusyScenario(int aiCount, int playerCount) {
  sim::Scenario scenario;
  scenario.magneticVariation = 2.0;
  scenario.own = {"OWN1", "Own aircraft", kOwnPosition, 3000, 1400, 140, 180};
  Lcg random(20240611u);
  char text[32];
  for (int i = 0; i < aiCount; ++i) {
    // Spread over the whole disc: the square root keeps the density even.
    const double distanceNm = kTrafficWithinNm * std::sqrt(random.Between(0.002, 1.0));
    const sim::GeoPoint at = sim::Destination(kOwnPosition, random.Between(0.0, 360.0), distanceNm);
    std::snprintf(text, sizeof text, "%c%c%c%d", 'A' + i % 26, 'A' + (i / 26) % 26, 'X' + i % 3, 100 + i);
    // Ground 0 to 2000 ft; altitudes from 1,500 to 45,000 ft, all five bands.
    const double ground = random.Between(0.0, 2000.0);
    scenario.ai.push_back({text, std::string("Airliner ") + text, at, ground + random.Between(1500.0, 45000.0), ground,
                           random.Between(0.0, 360.0), random.Between(120.0, 480.0)});
  }
  for (int i = 0; i < playerCount; ++i) {
    const double distanceNm = kTrafficWithinNm * std::sqrt(random.Between(0.002, 1.0));
    const sim::GeoPoint at = sim::Destination(kOwnPosition, random.Between(0.0, 360.0), distanceNm);
    std::snprintf(text, sizeof text, "PLAYER%03d", i);
    scenario.players.push_back(
        {text, at, random.Between(1500.0, 45000.0), random.Between(0.0, 360.0), random.Between(90.0, 450.0)});
  }
  return scenario;
}

std::string Configuration::Name() const {
  return std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(targets) +
         (options.empty() ? "" : "+" + options) + (moving ? "/moving" : "");
}

std::unique_ptr<HostedScope> HostedScope::Start(const std::string& modulePath, const Configuration& configuration,
                                                void* dc, std::string& error) {
  std::unique_ptr<HostedScope> scope(new HostedScope());
  scope->dc_ = dc;
  scope->moving_ = configuration.moving;
  scope->width_ = configuration.width;
  scope->height_ = configuration.height;
  sim::PanelHost& host = scope->host;
  scope->traffic =
      std::make_unique<sim::TrafficStandIns>(host, BusyScenario(configuration.aiCount(), configuration.playerCount()));
  // The module asks for the traffic interface when its scope is made.
  if (!scope->traffic->Attach(error)) return nullptr;
  scope->module = sim::HostedModule::Load(host, modulePath, error);
  if (!scope->module) return nullptr;
  scope->SetZoom(kZoomStep);
  host.SetVariable("SourceFSAI", 1.0);
  host.SetVariable("SourceWEXNET", 1.0);
  for (const OptionSetting& setting : configuration.settings) host.SetVariable(setting.variable, setting.value);
  scope->module->Start();
  scope->chain = std::make_unique<sim::ScopeChain>(scope->module->Callback());
  if (!scope->chain->Complete()) {
    error = modulePath + " registered no working PELMORA callback";
    return nullptr;
  }
  // What a typical gauge supplies; the sweep stays off so that every steady
  // frame is the same picture.
  sim::DrawParameters& p = scope->parameters;
  p.brightness = 0;
  p.thickness = 2.0;
  p.bckThickness = 2.0;
  p.rangeRings = true;
  p.sweep = false;
  p.labelPosition = 1;
  p.rangeFontSize = 10.0;
  p.labelFontSize = 6.0;

  // The gauge's clicks: aim at the first point, the line follows the mouse
  // to the second, then it stays frozen there.
  host.SetVariable("User_Action", kToolRangeBetweenPoints);
  host.SetVariable("Mouse_Move_X", kFirstPointX);
  host.SetVariable("Mouse_Move_Y", kFirstPointY);
  host.SetVariable("Action_Step", 0);
  scope->Frame();
  host.SetVariable("Mouse_Move_X", kSecondPointX);
  host.SetVariable("Mouse_Move_Y", kSecondPointY);
  host.SetVariable("Action_Step", 1);
  scope->Frame();
  host.SetVariable("Action_Step", 2);
  if (!configuration.settings.empty()) {
    for (int i = 0; i < kWarmUpTicks; ++i) {
      host.AdvanceClock(kSampleSeconds);
      scope->Draw();
    }
  }
  for (int i = 0; i < 40; ++i) scope->Frame();
  return scope;
}

HostedScope::~HostedScope() {
  // The host's order: the element chain first (the module drops its
  // graphics), then the module, then the traffic it was reading.
  chain.reset();
  module.reset();
  traffic.reset();
}

void HostedScope::Frame() {
  AdvanceClock();
  Draw();
}

void HostedScope::AdvanceClock() {
  host.AdvanceClock(kSecondsPerFrame);
  if (moving_) MoveOwnAircraft();
}

// Around a circle whose centre lies east of the start, clockwise, at the
// host clock's time; published as the simulator publishes it. The rest of
// the traffic stands still.
void HostedScope::MoveOwnAircraft() {
  const double seconds = host.SimVariable(sim::kTokenHostClock);
  const double turnDegrees = std::fmod(seconds * kOwnSpeedKnots / 3600.0 / kOwnCircleNm * 180.0 / sim::kPi, 360.0);
  const sim::GeoPoint centre = sim::Destination(kOwnPosition, 90.0, kOwnCircleNm);
  sim::ScenarioAircraft& own = traffic->Model().State().own;
  own.position = sim::Destination(centre, turnDegrees - 90.0, kOwnCircleNm);
  own.headingTrue = sim::NormalizeHeading(turnDegrees);
  own.groundSpeedKnots = kOwnSpeedKnots;
  host.SetSimVariable(sim::kTokenOwnLatitude, sim::LatitudeToRaw(own.position.latitude));
  host.SetSimVariable(sim::kTokenOwnLongitude, sim::LongitudeToRaw(own.position.longitude));
  host.SetVariable(sim::TrafficStandIns::kOwnHeadingVariable, own.headingTrue);
  host.SetVariable(sim::TrafficStandIns::kOwnGroundSpeedVariable, own.groundSpeedKnots);
}

bool HostedScope::Draw() {
  if (zoomStep_ != ruleZoomStep_) ++ruleListQueries_;
  ruleZoomStep_ = zoomStep_;
  const double now = host.SimVariable(sim::kTokenHostClock);
  if (ruleLastTimedQuery_ + 1.0 < now) {
    ruleLastTimedQuery_ = now;
    ++ruleListQueries_;
  }
  return chain->Draw(dc_, width_, height_, &parameters);
}

uint32_t HostedScope::ListedAiIds() const {
  const sim::TrafficModel& model = traffic->Model();
  uint32_t listed = 1;  // the own aircraft
  for (const sim::ScenarioAircraft& aircraft : model.Ai()) {
    if (listed < 300 && sim::DistanceNm(model.Own().position, aircraft.position) <= kTrafficRadiusNm) ++listed;
  }
  return listed;
}

}  // namespace bench
