// pelmora-sim's readers of what people hand it, on arbitrary bytes: the
// scenario reader (JSON), the gauge-file reader (XML with the draw
// parameters in either gauge format) and the script reader. The first byte
// picks the reader (modulo 3: scenario, gauge, script); the rest is the
// file's text.
//
// Beyond the sanitizers' own reports and the memory limit the run sets:
// nothing throws, a refused file always comes with a reason that names it
// and quotes little of the input, and whatever a reader accepts lies within
// the ranges it promises (the ranges the simulator and the module rely on).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "GaugeFile.h"
#include "GaugeInput.h"
#include "Scenario.h"
#include "Script.h"

namespace {

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "sim_input_fuzzer: %s\n", what.c_str());
  std::abort();
}

void Within(double value, double low, double high, const char* what) {
  if (!(value >= low && value <= high)) Broken(std::string(what) + " = " + std::to_string(value) + " out of range");
}

// A message quotes some 80 bytes of the input at most; the longest of the
// readers' own texts is some 250 bytes.
constexpr size_t kMaxMessageBytes = 400;

void Short(const std::string& message) {
  if (message.size() > kMaxMessageBytes) {
    Broken("a message of " + std::to_string(message.size()) + " bytes: '" + message.substr(0, 200) + "...'");
  }
}

void Refused(const std::string& error, const std::string& name) {
  if (error.rfind(name, 0) != 0) Broken("refused without a reason naming the file: '" + error + "'");
  Short(error);
}

// --- scenarios ------------------------------------------------------------

// Destination() may land a hair beyond a pole in floating point.
constexpr double kPoleSlack = 1e-9;

void CheckPosition(const sim::GeoPoint& position) {
  Within(position.latitude, -90.0 - kPoleSlack, 90.0 + kPoleSlack, "latitude");
  Within(position.longitude, -180.0, 180.0, "longitude");
}

// A climb or descent: a vertical speed within 20,000 ft/min either way and a
// level-off, when there is one, at an altitude a scenario may give.
template <typename Mover>
void CheckClimb(const Mover& mover) {
  Within(mover.verticalSpeedFeetPerMinute, -20000.0, 20000.0, "verticalSpeedFeetPerMinute");
  if (mover.levelOffFeet) Within(*mover.levelOffFeet, -2000.0, 200000.0, "levelOffFeet");
}

void CheckAircraft(const sim::ScenarioAircraft& aircraft) {
  CheckPosition(aircraft.position);
  CheckClimb(aircraft);
  Within(aircraft.altitudeFeet, -2000.0, 200000.0, "altitudeFeet");
  Within(aircraft.groundElevationFeet, -2000.0, 200000.0, "groundElevationFeet");
  Within(aircraft.headingTrue, 0.0, 360.0, "headingTrue");
  Within(aircraft.groundSpeedKnots, 0.0, 5000.0, "groundSpeedKnots");
  if (aircraft.atcId.size() > 1000 || aircraft.name.size() > 1000) Broken("an aircraft text over 1000 bytes");
}

void CheckScenario(const std::string& text) {
  sim::Scenario scenario;
  std::string error;
  if (!sim::ParseScenario(text, scenario, error)) {
    if (error.empty()) Broken("a scenario refused without a reason");
    Short(error);
    return;
  }
  Within(scenario.magneticVariation, -180.0, 180.0, "magneticVariation");
  CheckAircraft(scenario.own);
  for (const sim::ScenarioAircraft& aircraft : scenario.ai) CheckAircraft(aircraft);
  if (scenario.players.size() > 256) Broken("more players than the gauge's table holds");
  for (const sim::ScenarioPlayer& player : scenario.players) {
    CheckPosition(player.position);
    Within(player.altitudeFeet, -2000.0, 200000.0, "player altitudeFeet");
    Within(player.headingTrue, 0.0, 360.0, "player headingTrue");
    Within(player.groundSpeedKnots, 0.0, 5000.0, "player groundSpeedKnots");
    CheckClimb(player);
    if (player.name.size() > 128 || player.name.find('\0') != std::string::npos) Broken("a player name too long");
  }
}

// --- gauges ---------------------------------------------------------------

template <typename T>
void CheckSupplied(const std::optional<T>& value, int id) {
  if (!value) return;
  const sim::DrawParameterRule& rule = sim::kDrawParameters[id];
  const double number = static_cast<double>(*value);
  Within(number, rule.low, rule.high, rule.name);
  if (rule.kind != sim::ParameterKind::Double && number != std::trunc(number)) Broken("a fraction for a whole number");
}

void CheckGauge(const std::string& text) {
  sim::DrawParameters parameters;
  std::vector<std::string> notes;
  std::string error;
  if (!sim::ParseGaugeParameters(text, "g.xml", parameters, notes, error)) {
    Refused(error, "g.xml");
    return;
  }
  for (const std::string& note : notes) {
    if (note.rfind("g.xml:", 0) != 0) Broken("a note without its place: '" + note + "'");
    Short(note);
  }
  CheckSupplied(parameters.brightness, 0);
  CheckSupplied(parameters.thickness, 1);
  CheckSupplied(parameters.bckThickness, 2);
  CheckSupplied(parameters.rangeRings, 3);
  CheckSupplied(parameters.sweep, 4);
  CheckSupplied(parameters.labelPosition, 5);
  CheckSupplied(parameters.rangeFontSize, 6);
  CheckSupplied(parameters.labelFontSize, 7);
}

// --- scripts --------------------------------------------------------------

void CheckWhole(double value, double low, double high, const char* what) {
  Within(value, low, high, what);
  if (value != std::trunc(value)) Broken(std::string(what) + " is not whole");
}

void CheckScript(const std::string& text) {
  std::vector<sim::ScriptCommand> commands;
  std::string error;
  if (!sim::ParseScript(text, "s.txt", commands, error)) {
    Refused(error, "s.txt:");
    return;
  }
  int line = 0;
  for (const sim::ScriptCommand& command : commands) {
    if (command.line <= line) Broken("script lines out of order");
    line = command.line;
    switch (command.kind) {
      case sim::ScriptCommand::Zoom: CheckWhole(command.first, sim::kMinZoomStep, sim::kMaxZoomStep, "zoom"); break;
      case sim::ScriptCommand::Tool: CheckWhole(command.first, sim::kIdle, sim::kHeadingWedge, "tool"); break;
      case sim::ScriptCommand::Mouse:
        Within(command.first, 0.0, sim::kDesignWidth, "mouse x");
        Within(command.second, 0.0, sim::kDesignHeight, "mouse y");
        break;
      case sim::ScriptCommand::Frames: CheckWhole(command.first, 1.0, 1e8, "frames"); break;
      case sim::ScriptCommand::Png:
        if (command.text.empty()) Broken("png without a file");
        break;
      case sim::ScriptCommand::Source:
        if (command.text != "ai" && command.text != "wexnet") Broken("an unknown source");
        CheckWhole(command.first, 0.0, 1.0, "source switch");
        break;
      case sim::ScriptCommand::Reduced: CheckWhole(command.first, 0.0, 1.0, "reduced"); break;
      case sim::ScriptCommand::Param: {
        sim::DrawParameters probe;
        const std::string problem = sim::SetDrawParameter(probe, command.text, command.first);
        if (!problem.empty()) Broken("a script parameter the simulator refuses: " + problem);
        break;
      }
      case sim::ScriptCommand::Var:
        if (!sim::IsVariableName(command.text)) Broken("a variable name the simulator refuses: '" + command.text + "'");
        if (!std::isfinite(command.first)) Broken("a variable value that is not a finite number");
        break;
      case sim::ScriptCommand::Click:
      case sim::ScriptCommand::Reload: break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: CheckScenario(text); break;
    case 1: CheckGauge(text); break;
    default: CheckScript(text); break;
  }
  return 0;
}
