/*
 * Plays checked commands in order, passing each to the gauge, the simulation or the caller's
 * drawFrames. Arguments are not tested again, because ParseScript has already limited them. Only
 * png and reload can fail; the first failure ends the run and leaves the effects of earlier
 * commands in place.
 */
#include "Script.h"

#include "GaugeFile.h"
#include "GaugeInput.h"
#include "PngFile.h"
#include "Simulation.h"

namespace sim {

namespace {

// Puts "NAME:LINE: " before the message in error; false, to be returned.
bool FailAt(const std::string& scriptName, const ScriptCommand& command, std::string& error) {
  error = scriptName + ":" + std::to_string(command.line) + ": " + error;
  return false;
}

}  // namespace

bool RunScript(const std::vector<ScriptCommand>& commands, const std::string& scriptName, Simulation& simulation,
               GaugeInput& gauge, const std::function<void(int)>& drawFrames, std::string& error) {
  for (const ScriptCommand& command : commands) {
    switch (command.kind) {
      case ScriptCommand::Zoom: gauge.SetZoomStep(static_cast<int>(command.first)); break;
      case ScriptCommand::Tool: gauge.ChooseTool(static_cast<int>(command.first)); break;
      case ScriptCommand::Mouse: gauge.MouseAt(command.first, command.second); break;
      case ScriptCommand::Click: gauge.Click(); break;
      case ScriptCommand::Frames: drawFrames(static_cast<int>(command.first)); break;
      case ScriptCommand::Png:
        // Saves the surface as last drawn, so a zoom or click shows only if a frames command comes
        // in between.
        if (!WritePngFile(simulation.Surface(), command.text, error)) return FailAt(scriptName, command, error);
        break;
      case ScriptCommand::Reload:
        if (!simulation.Reload(error)) return FailAt(scriptName, command, error);
        break;
      case ScriptCommand::Source:
        // The parser admits only "ai" and "wexnet", so anything else here is wexnet.
        gauge.SetSource(command.text == "ai" ? Source::FsAi : Source::Wexnet, command.first != 0.0);
        break;
      case ScriptCommand::Reduced: simulation.Traffic().Interface().SetReducedMode(command.first != 0.0); break;
      case ScriptCommand::Param: SetDrawParameter(simulation.Parameters(), command.text, command.first); break;
      case ScriptCommand::Var: simulation.Host().SetVariable(command.text, command.first); break;
    }
  }
  return true;
}

}  // namespace sim
