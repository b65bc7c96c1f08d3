// Gauge scripts: what each line becomes, and the one-line errors that name
// the script and the line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Script.h"

namespace {

using sim::ParseScript;
using sim::ScriptCommand;

// Feeds short scripts to ParseScript from tables and compares what comes back, without running any
// command. An accepted line becomes one ScriptCommand with its kind, up to two numbers, a text and
// its line number. Blank lines and comments become nothing but still count as lines. A refused
// script returns false and leaves one message made of the script name passed in, the line number
// and the reason.
TEST(ScriptParser, ReadsEveryCommand) {
  struct Case {
    const char* line;
    ScriptCommand::Kind kind;
    double first, second;
    // The word argument: a file name, a source, a draw parameter or a variable. The number that
    // follows it goes into first, so "param LabelPosition 2" gives first 2 and text
    // "LabelPosition".
    const char* text;
  } const cases[] = {
      {"zoom 15", ScriptCommand::Zoom, 15, 0, ""},
      {"zoom 6", ScriptCommand::Zoom, 6, 0, ""},
      {"zoom 20", ScriptCommand::Zoom, 20, 0, ""},
      {"tool 0", ScriptCommand::Tool, 0, 0, ""},
      {"tool 4", ScriptCommand::Tool, 4, 0, ""},
      {"mouse 1252 552", ScriptCommand::Mouse, 1252, 552, ""},
      {"mouse 0 1104", ScriptCommand::Mouse, 0, 1104, ""},
      {"mouse 12.5 7.25", ScriptCommand::Mouse, 12.5, 7.25, ""},
      {"click", ScriptCommand::Click, 0, 0, ""},
      {"frames 5", ScriptCommand::Frames, 5, 0, ""},
      {"png out.png", ScriptCommand::Png, 0, 0, "out.png"},
      {"source ai 0", ScriptCommand::Source, 0, 0, "ai"},
      {"source wexnet 1", ScriptCommand::Source, 1, 0, "wexnet"},
      {"reduced 1", ScriptCommand::Reduced, 1, 0, ""},
      {"param LabelPosition 2", ScriptCommand::Param, 2, 0, "LabelPosition"},
      {"param Thickness 3.5", ScriptCommand::Param, 3.5, 0, "Thickness"},
      {"var Pelmora_HeadingUp 1", ScriptCommand::Var, 1, 0, "Pelmora_HeadingUp"},
      {"var Pelmora_AltitudeCeiling 245", ScriptCommand::Var, 245, 0, "Pelmora_AltitudeCeiling"},
      {"var _any_Name9 -2.5", ScriptCommand::Var, -2.5, 0, "_any_Name9"},  // any variable, any value
      {"reload", ScriptCommand::Reload, 0, 0, ""},
      {"  \tclick   # trailing comment", ScriptCommand::Click, 0, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript(c.line, "s.txt", commands, error)) << c.line << ": " << error;
    // Has to stop the test on failure, because the checks below read commands[0], which an empty
    // vector does not have.
    ASSERT_EQ(commands.size(), 1u) << c.line;
    EXPECT_EQ(commands[0].kind, c.kind) << c.line;
    // Exact comparison works here because the table's fractions, such as 12.5, 7.25 and -2.5, have
    // exact binary forms.
    EXPECT_EQ(commands[0].first, c.first) << c.line;
    EXPECT_EQ(commands[0].second, c.second) << c.line;
    EXPECT_EQ(commands[0].text, c.text) << c.line;
    EXPECT_EQ(commands[0].line, 1) << c.line;
  }
}

// One script mixes the awkward endings: an empty line, a line of spaces only, a carriage return
// before a newline, and a last command with no newline after it.
TEST(ScriptParser, SkipsBlankLinesAndCommentsButCountsThem) {
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(
      ParseScript("# a range line\n\nzoom 15\r\n   \n# the mouse\nmouse 1252 552\nclick", "s.txt", commands, error))
      << error;
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[1].line, 6);
  EXPECT_EQ(commands[2].line, 7);
}

// Covers three sorts of refusal: an unknown word, the wrong number of arguments, and a value that
// is malformed or out of range. Text that is not accepted as a number is quoted as written, as in
// 'inf'. A draw parameter that parses but breaks its range is printed as a number without quotes,
// so 1e308 comes back as 1e+308.
TEST(ScriptParser, ABadLineNamesTheScriptAndTheLine) {
  struct Case {
    const char* script;
    const char* error;
  } const cases[] = {
      {"zoom 15\nzom 3\n", "s.txt:2: unknown command 'zom'"},
      {"Zoom 15", "s.txt:1: unknown command 'Zoom'"},  // commands are lower case
      {"zoom 5", "s.txt:1: zoom step must be 6 to 20, not '5'"},
      {"zoom 21", "s.txt:1: zoom step must be 6 to 20, not '21'"},
      {"zoom 13.5", "s.txt:1: zoom step must be 6 to 20, not '13.5'"},
      {"zoom", "s.txt:1: 'zoom' takes a zoom step, 6 to 20"},
      {"tool 5", "s.txt:1: tool must be 0 to 4, not '5'"},
      {"tool one", "s.txt:1: tool must be 0 to 4, not 'one'"},
      {"# ok\n\nmouse 1253 0", "s.txt:3: mouse must be within 0..1252 and 0..1104, not '1253 0'"},
      {"mouse 10 -1", "s.txt:1: mouse must be within 0..1252 and 0..1104, not '10 -1'"},
      {"mouse 10", "s.txt:1: 'mouse' takes x and y in design units"},
      {"mouse nan 10", "s.txt:1: mouse must be within 0..1252 and 0..1104, not 'nan 10'"},
      {"click twice", "s.txt:1: 'click' takes nothing"},
      {"frames 0", "s.txt:1: frame count must be 1 or more, not '0'"},
      {"frames 2x", "s.txt:1: frame count must be 1 or more, not '2x'"},
      {"png", "s.txt:1: 'png' takes a file name"},
      {"png out dir/scope.png", "s.txt:1: 'png' takes a file name"},
      {"source radar 1", "s.txt:1: source must be ai or wexnet, not 'radar'"},
      {"source ai 2", "s.txt:1: source switch must be 0 or 1, not '2'"},
      {"reduced yes", "s.txt:1: reduced must be 0 or 1, not 'yes'"},
      {"param Sweeps 1", "s.txt:1: unknown draw parameter 'Sweeps'"},
      {"param sweep 1", "s.txt:1: unknown draw parameter 'sweep'"},
      {"param Sweep on", "s.txt:1: value of Sweep must be a number, not 'on'"},
      {"param Sweep", "s.txt:1: 'param' takes a draw parameter name and a number"},
      {"reload now", "s.txt:1: 'reload' takes nothing"},
      {"var Pelmora_Declutter", "s.txt:1: 'var' takes a variable name and a number"},
      {"var Pelmora_Declutter on", "s.txt:1: value of Pelmora_Declutter must be a decimal number, not 'on'"},
      {"var Pelmora_Declutter nan", "s.txt:1: value of Pelmora_Declutter must be a decimal number, not 'nan'"},
      {"var 9Lives 1",
       "s.txt:1: a variable name is 1 to 64 letters, digits and underscores, not starting with a "
       "digit, not '9Lives'"},
      {"var L:ZoomStep0 1",
       "s.txt:1: a variable name is 1 to 64 letters, digits and underscores, not starting "
       "with a digit, not 'L:ZoomStep0'"},
      // Decimal numbers only, and draw parameters within their ranges.
      {"zoom 0x10", "s.txt:1: zoom step must be 6 to 20, not '0x10'"},
      {"frames 1e9", "s.txt:1: frame count must be 1 or more, not '1e9'"},
      {"mouse 0x10 10", "s.txt:1: mouse must be within 0..1252 and 0..1104, not '0x10 10'"},
      {"mouse inf 10", "s.txt:1: mouse must be within 0..1252 and 0..1104, not 'inf 10'"},
      {"param Thickness inf", "s.txt:1: value of Thickness must be a number, not 'inf'"},
      {"param RangeFontSize 1e308", "s.txt:1: RangeFontSize must be 1 to 72, not 1e+308"},
      {"param Sweep 2", "s.txt:1: Sweep must be 0 or 1, not 2"},
      {"param LabelPosition 1.5", "s.txt:1: LabelPosition must be 0 to 4 (whole), not 1.5"},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so no command or message carries over from the row before.
    std::vector<ScriptCommand> commands;
    std::string error;
    // A failure here does not end the loop, so one run reports every row that is wrong.
    EXPECT_FALSE(ParseScript(c.script, "s.txt", commands, error)) << c.script;
    // Compares the whole message, so any change to its wording, range or quoting in the parser
    // needs the same change in the table.
    EXPECT_EQ(error, c.error) << c.script;
  }
}

}  // namespace
