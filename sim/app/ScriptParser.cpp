#include "Script.h"

#include <sstream>

#include "GaugeFile.h"
#include "GaugeInput.h"
#include "InputFile.h"
#include "Numbers.h"

namespace sim {

namespace {

// What a command's arguments must be; empty when they are right.
std::string ParseArguments(const std::string& name, const std::vector<std::string>& words, ScriptCommand& command) {
  const size_t count = words.size() - 1;
  auto expect = [&](size_t wanted, const char* form) -> std::string {
    return count == wanted ? "" : "'" + Excerpt(name) + "' takes " + form;
  };
  if (name == "zoom") {
    command.kind = ScriptCommand::Zoom;
    if (auto problem = expect(1, "a zoom step, 6 to 20"); !problem.empty()) return problem;
    if (!ParseWholeNumber(words[1], kMinZoomStep, kMaxZoomStep, command.first))
      return "zoom step must be 6 to 20, not '" + Excerpt(words[1]) + "'";
  } else if (name == "tool") {
    command.kind = ScriptCommand::Tool;
    if (auto problem = expect(1, "a tool, 0 to 4"); !problem.empty()) return problem;
    if (!ParseWholeNumber(words[1], kIdle, kHeadingWedge, command.first))
      return "tool must be 0 to 4, not '" + Excerpt(words[1]) + "'";
  } else if (name == "mouse") {
    command.kind = ScriptCommand::Mouse;
    if (auto problem = expect(2, "x and y in design units"); !problem.empty()) return problem;
    if (!ParseDecimal(words[1], command.first) || !ParseDecimal(words[2], command.second) || command.first < 0 ||
        command.first > kDesignWidth || command.second < 0 || command.second > kDesignHeight) {
      return "mouse must be within 0..1252 and 0..1104, not '" + Excerpt(words[1]) + " " + Excerpt(words[2]) + "'";
    }
  } else if (name == "click") {
    command.kind = ScriptCommand::Click;
    if (auto problem = expect(0, "nothing"); !problem.empty()) return problem;
  } else if (name == "frames") {
    command.kind = ScriptCommand::Frames;
    if (auto problem = expect(1, "a frame count"); !problem.empty()) return problem;
    if (!ParseWholeNumber(words[1], 1, 1e8, command.first))
      return "frame count must be 1 or more, not '" + Excerpt(words[1]) + "'";
  } else if (name == "png") {
    command.kind = ScriptCommand::Png;
    if (auto problem = expect(1, "a file name"); !problem.empty()) return problem;
    command.text = words[1];
  } else if (name == "source") {
    command.kind = ScriptCommand::Source;
    if (auto problem = expect(2, "ai or wexnet, then 0 or 1"); !problem.empty()) return problem;
    if (words[1] != "ai" && words[1] != "wexnet") return "source must be ai or wexnet, not '" + Excerpt(words[1]) + "'";
    if (!ParseWholeNumber(words[2], 0, 1, command.first))
      return "source switch must be 0 or 1, not '" + Excerpt(words[2]) + "'";
    command.text = words[1];
  } else if (name == "reduced") {
    command.kind = ScriptCommand::Reduced;
    if (auto problem = expect(1, "0 or 1"); !problem.empty()) return problem;
    if (!ParseWholeNumber(words[1], 0, 1, command.first))
      return "reduced must be 0 or 1, not '" + Excerpt(words[1]) + "'";
  } else if (name == "param") {
    command.kind = ScriptCommand::Param;
    if (auto problem = expect(2, "a draw parameter name and a number"); !problem.empty()) return problem;
    if (FindDrawParameter(words[1]) == nullptr) return "unknown draw parameter '" + Excerpt(words[1]) + "'";
    if (!ParseDecimal(words[2], command.first))
      return "value of " + Excerpt(words[1]) + " must be a number, not '" + Excerpt(words[2]) + "'";
    DrawParameters probe;
    if (auto problem = SetDrawParameter(probe, words[1], command.first); !problem.empty()) return problem;
    command.text = words[1];
  } else if (name == "var") {
    command.kind = ScriptCommand::Var;
    if (auto problem = expect(2, "a variable name and a number"); !problem.empty()) return problem;
    if (!IsVariableName(words[1])) return VariableNameRule(words[1]);
    if (!ParseDecimal(words[2], command.first))
      return "value of " + Excerpt(words[1]) + " must be a decimal number, not '" + Excerpt(words[2]) + "'";
    command.text = words[1];
  } else if (name == "reload") {
    command.kind = ScriptCommand::Reload;
    if (auto problem = expect(0, "nothing"); !problem.empty()) return problem;
  } else {
    return "unknown command '" + Excerpt(name) + "'";
  }
  return "";
}

}  // namespace

bool ParseScript(const std::string& text, const std::string& scriptName, std::vector<ScriptCommand>& commands,
                 std::string& error) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::istringstream wordStream(line);
    std::vector<std::string> words;
    for (std::string word; wordStream >> word;) {
      if (word[0] == '#') break;
      words.push_back(word);
    }
    if (words.empty()) continue;
    ScriptCommand command;
    command.line = number;
    const std::string problem = ParseArguments(words[0], words, command);
    if (!problem.empty()) {
      error = scriptName + ":" + std::to_string(number) + ": " + problem;
      return false;
    }
    commands.push_back(command);
  }
  return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error) {
  std::string text;
  std::string problem;
  if (!ReadInputFile(path, text, problem)) {
    error = "script " + path + ": " + problem;
    return false;
  }
  return ParseScript(text, path, commands, error);
}

}  // namespace sim
