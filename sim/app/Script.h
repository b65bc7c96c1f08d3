// Gauge scripts for pelmora-sim --script: what a person does at the gauge,
// one command a line, played headless against a running simulation.
//
//   # comment                 blank lines and comments are skipped
//   zoom STEP                 6 to 20 on "ZoomStep0"
//   tool N                    0 (idle, like Esc) to 4: starts the tool at step 0
//   mouse X Y                 the mouse over the scope, design units (0..1252, 0..1104)
//   click                     a click: "Action_Step" moves as the gauge moves it
//   frames N                  draw N frames (the module acts in frames, not on clicks)
//   png FILE                  write the current picture
//   source ai|wexnet 0|1      "SourceFSAI" / "SourceWEXNET"
//   reduced 0|1               the traffic interface's reduced mode
//   param NAME VALUE          a draw parameter of the element, e.g. param Sweep 1
//   var NAME VALUE            any named panel variable, e.g. var Pelmora_HeadingUp 1
//   reload                    release the scope, unload the module, load it and make the scope again
//
// Numbers are decimal ("12", "7.25"); hexadecimal, "inf" and "nan" are
// refused.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sim {

class GaugeInput;
class Simulation;

struct ScriptCommand {
  enum Kind { Zoom, Tool, Mouse, Click, Frames, Png, Source, Reduced, Param, Var, Reload };
  Kind kind = Click;
  int line = 0;         // in the script, from 1
  double first = 0.0;   // the step, tool, x, frame count, 0/1, parameter or variable value
  double second = 0.0;  // y
  std::string text;     // the file, "ai"/"wexnet", the parameter or the variable name
};

// Parses a whole script. On the first bad line returns false with
// "NAME:LINE: what is wrong", NAME being scriptName.
bool ParseScript(const std::string& text, const std::string& scriptName, std::vector<ScriptCommand>& commands,
                 std::string& error);

// Reads (as ReadInputFile reads) and parses a file; errors name the file:
// "script moves.txt: is a folder, not a file".
bool LoadScript(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error);

// Plays the commands. drawFrames(n) draws n frames (and whatever the caller
// records with them). False when a picture cannot be written or the module
// cannot be loaded again, with "NAME:LINE: ..." in error.
bool RunScript(const std::vector<ScriptCommand>& commands, const std::string& scriptName, Simulation& simulation,
               GaugeInput& gauge, const std::function<void(int)>& drawFrames, std::string& error);

}  // namespace sim
