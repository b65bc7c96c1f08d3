/*
 * Turns script text into ScriptCommand records, checking everything that can be checked before
 * play begins. LoadScript fetches the file's text and ParseScript cuts it into lines and words.
 * ParseArguments finds the line's first word in kCommands, checks the number of arguments and
 * hands the words to that row's reader, which fills in the command. A problem travels back up as a
 * string, empty meaning none, and ParseScript puts the script name and line number in front of it.
 */
#include "Script.h"

#include <sstream>

#include "GaugeFile.h"
#include "GaugeInput.h"
#include "InputFile.h"
#include "Numbers.h"

namespace sim {

namespace {

// Each command's reading of its arguments (words[1] on): empty when they
// are right, else what is wrong.
using ReadArguments = std::string (*)(const std::vector<std::string>& words, ScriptCommand& command);

std::string NoArguments(const std::vector<std::string>&, ScriptCommand&) { return ""; }

// The number goes straight into command.first. The limits come from constants, but the message
// here and the form text in kCommands spell them out as digits, so a change of range has to be
// made in all three places.
std::string ReadZoom(const std::vector<std::string>& words, ScriptCommand& command) {
  if (ParseWholeNumber(words[1], kMinZoomStep, kMaxZoomStep, command.first)) return "";
  return "zoom step must be 6 to 20, not '" + Excerpt(words[1]) + "'";
}

std::string ReadTool(const std::vector<std::string>& words, ScriptCommand& command) {
  if (ParseWholeNumber(words[1], kIdle, kHeadingWedge, command.first)) return "";
  return "tool must be 0 to 4, not '" + Excerpt(words[1]) + "'";
}

std::string ReadMouse(const std::vector<std::string>& words, ScriptCommand& command) {
  // Both edges belong to the scope: "mouse 0 1104" passes and "mouse -1 0" is refused.
  if (ParseDecimal(words[1], command.first) && ParseDecimal(words[2], command.second) && command.first >= 0 &&
      command.first <= kDesignWidth && command.second >= 0 && command.second <= kDesignHeight) {
    return "";
  }
  return "mouse must be within 0..1252 and 0..1104, not '" + Excerpt(words[1]) + " " + Excerpt(words[2]) + "'";
}

std::string ReadFrames(const std::vector<std::string>& words, ScriptCommand& command) {
  // The upper bound of 100,000,000 keeps the count within an int, which is what drawFrames takes.
  if (ParseWholeNumber(words[1], 1, 1e8, command.first)) return "";
  return "frame count must be 1 or more, not '" + Excerpt(words[1]) + "'";
}

std::string ReadPng(const std::vector<std::string>& words, ScriptCommand& command) {
  // The name is one word, since the line was split at white space, and whether it can be written
  // shows when the script is played.
  command.text = words[1];
  return "";
}

std::string ReadSource(const std::vector<std::string>& words, ScriptCommand& command) {
  if (words[1] != "ai" && words[1] != "wexnet") return "source must be ai or wexnet, not '" + Excerpt(words[1]) + "'";
  if (!ParseWholeNumber(words[2], 0, 1, command.first)) {
    return "source switch must be 0 or 1, not '" + Excerpt(words[2]) + "'";
  }
  command.text = words[1];
  return "";
}

std::string ReadReduced(const std::vector<std::string>& words, ScriptCommand& command) {
  if (ParseWholeNumber(words[1], 0, 1, command.first)) return "";
  return "reduced must be 0 or 1, not '" + Excerpt(words[1]) + "'";
}

std::string ReadParam(const std::vector<std::string>& words, ScriptCommand& command) {
  // The name is looked up before the value is read, so a misspelled parameter is reported as such
  // even when its value is bad too.
  if (FindDrawParameter(words[1]) == nullptr) return "unknown draw parameter '" + Excerpt(words[1]) + "'";
  if (!ParseDecimal(words[2], command.first)) {
    return "value of " + Excerpt(words[1]) + " must be a number, not '" + Excerpt(words[2]) + "'";
  }
  // The value is tried on a throwaway DrawParameters, so one that SetDrawParameter refuses stops
  // the script here, with its line number, and not halfway through play.
  DrawParameters probe;
  if (auto problem = SetDrawParameter(probe, words[1], command.first); !problem.empty()) return problem;
  command.text = words[1];
  return "";
}

std::string ReadVar(const std::vector<std::string>& words, ScriptCommand& command) {
  // The name is checked for its form alone; no list of known variables is consulted.
  if (!IsVariableName(words[1])) return VariableNameRule(words[1]);
  if (!ParseDecimal(words[2], command.first)) {
    return "value of " + Excerpt(words[1]) + " must be a decimal number, not '" + Excerpt(words[2]) + "'";
  }
  command.text = words[1];
  return "";
}

struct CommandRule {
  const char* name;
  ScriptCommand::Kind kind;
  size_t arguments;  // how many words follow the command's name
  const char* form;  // what they are, for "'zoom' takes a zoom step, 6 to 20"
  ReadArguments read;
};

// A new command needs a row here and a Kind; the arguments count must cover the highest index its
// reader uses.
const CommandRule kCommands[] = {
    {"zoom", ScriptCommand::Zoom, 1, "a zoom step, 6 to 20", ReadZoom},
    {"tool", ScriptCommand::Tool, 1, "a tool, 0 to 4", ReadTool},
    {"mouse", ScriptCommand::Mouse, 2, "x and y in design units", ReadMouse},
    {"click", ScriptCommand::Click, 0, "nothing", NoArguments},
    {"frames", ScriptCommand::Frames, 1, "a frame count", ReadFrames},
    {"png", ScriptCommand::Png, 1, "a file name", ReadPng},
    {"source", ScriptCommand::Source, 2, "ai or wexnet, then 0 or 1", ReadSource},
    {"reduced", ScriptCommand::Reduced, 1, "0 or 1", ReadReduced},
    {"param", ScriptCommand::Param, 2, "a draw parameter name and a number", ReadParam},
    {"var", ScriptCommand::Var, 2, "a variable name and a number", ReadVar},
    {"reload", ScriptCommand::Reload, 0, "nothing", NoArguments},
};

// What a line's words must be; empty when they are right.
std::string ParseArguments(const std::vector<std::string>& words, ScriptCommand& command) {
  for (const CommandRule& rule : kCommands) {
    if (words[0] != rule.name) continue;
    command.kind = rule.kind;
    // The readers index words[1] and words[2] unchecked and rely on this test. "mouse 10" has one
    // argument where two are due, so it ends here with "'mouse' takes x and y in design units".
    if (words.size() - 1 != rule.arguments) return "'" + Excerpt(words[0]) + "' takes " + rule.form;
    return rule.read(words, command);
  }
  return "unknown command '" + Excerpt(words[0]) + "'";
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
      // A comment may follow a command, but # counts only at the start of a word: "zoom 8 # near"
      // leaves two words, while "png a#1.png" keeps its whole file name.
      if (word[0] == '#') break;
      words.push_back(word);
    }
    if (words.empty()) continue;
    ScriptCommand command;
    command.line = number;
    const std::string problem = ParseArguments(words, command);
    if (!problem.empty()) {
      error = scriptName + ":" + std::to_string(number) + ": " + problem;
      return false;
    }
    // Commands are added to whatever the vector holds, and those before a bad line stay in it when
    // false is returned.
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
