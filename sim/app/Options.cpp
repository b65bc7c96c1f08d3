// pelmora-sim's command line: readers of the values people give, then one
// table of the options (kFlags) from which the usage text, the known
// options and the parsing all come, so an option is added in one row.
#include "Options.h"

#include "GaugeFile.h"
#include "GaugeInput.h"
#include "InputFile.h"
#include "ModuleFolder.h"
#include "Numbers.h"

namespace sim {

namespace {

// Parses as a double and casts, so low and high must themselves fit an int. value is left alone on
// failure.
bool ParseInt(const std::string& text, int low, int high, int& value) {
  double parsed = 0.0;
  if (!ParseWholeNumber(text, low, high, parsed)) return false;
  value = static_cast<int>(parsed);
  return true;
}

// The element's bitmap and libgdiplus' work on it take some 16 bytes a
// pixel: 64 megapixels stay near a gigabyte.
constexpr long long kMaxPixels = 64ll << 20;
// Bounds one side only: 16384x16384 would still be four times kMaxPixels, so ParseOptions checks
// the product as well.
constexpr int kMaxSide = 16384;

// Splits at the first lower-case x, so "626x552" gives 626 and 552. When only the height is bad,
// width has already been overwritten; on false the caller must use neither.
bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  return x != std::string::npos && ParseInt(text.substr(0, x), 1, kMaxSide, width) &&
         ParseInt(text.substr(x + 1), 1, kMaxSide, height);
}

// A clock that jumps further than a minute a frame shows nothing a scope
// ever shows (traffic leaps off it, labels pile up). 0 stands the clock
// still, for pictures in which only the module's own state moves.
constexpr double kMaxSecondsPerFrame = 60.0;

// NAME=VALUE for one of the eight draw parameters, within its range.
bool ParseParameter(const std::string& text, std::vector<std::pair<std::string, double>>& parameters,
                    std::string& problem) {
  const auto equals = text.find('=');
  if (equals == std::string::npos) return false;
  const std::string name = text.substr(0, equals);
  const DrawParameterRule* rule = FindDrawParameter(name);
  if (rule == nullptr) return false;
  double value = 0.0;
  if (!ParseDecimal(text.substr(equals + 1), value)) {
    problem = name + " must be " + RangeText(*rule) + ", not '" + Excerpt(text.substr(equals + 1)) + "'";
    return false;
  }
  DrawParameters probe;
  problem = SetDrawParameter(probe, name, value);
  if (!problem.empty()) return false;
  parameters.emplace_back(name, value);
  return true;
}

// NAME=VALUE for any named panel variable: a name as IsVariableName takes
// it, a decimal value.
bool ParseVariable(const std::string& text, std::vector<std::pair<std::string, double>>& variables,
                   std::string& problem) {
  const auto equals = text.find('=');
  if (equals == std::string::npos) {
    problem = "--var takes NAME=VALUE, not '" + Excerpt(text) + "'";
    return false;
  }
  const std::string name = text.substr(0, equals);
  double value = 0.0;
  if (!IsVariableName(name)) {
    problem = "--var: " + VariableNameRule(name);
  } else if (!ParseDecimal(text.substr(equals + 1), value)) {
    problem = "--var " + name + " must be a decimal number, not '" + Excerpt(text.substr(equals + 1)) + "'";
  }
  if (!problem.empty()) return false;
  variables.emplace_back(name, value);
  return true;
}

// The draw parameters' ranges, wrapped under the --param line.
std::string ParameterRangeLines(const std::string& indent) {
  std::string text;
  std::string line;
  for (const DrawParameterRule& rule : kDrawParameters) {
    const std::string range = std::string(rule.name) + " " + RangeText(rule);
    if (!line.empty() && line.size() + range.size() + 2 > 56) {
      text += indent + line + ",\n";
      line.clear();
    }
    line += (line.empty() ? "" : ", ") + range;
  }
  return text + indent + line;
}

// What an option does with its value (empty for a switch). False when the
// value is bad, with problem saying why, or empty for "bad value 'V' for
// --option".
using Apply = bool (*)(const std::string& value, Options& options, std::string& problem);

bool ApplySize(const std::string& value, Options& options, std::string& problem) {
  if (!ParseSize(value, options.width, options.height)) return false;
  if (static_cast<long long>(options.width) * options.height <= kMaxPixels) return true;
  problem = "--size " + Excerpt(value) + " is more than 64 megapixels (8192x8192)";
  return false;
}

bool ApplyZoom(const std::string& value, Options& options, std::string& problem) {
  if (ParseWholeNumber(value, kMinZoomStep, kMaxZoomStep, options.zoomStep)) return true;
  problem = "--zoom must be a zoom step, 6 to 20, not '" + Excerpt(value) + "'";
  return false;
}

bool ApplyFrames(const std::string& value, Options& options, std::string&) {
  options.framesGiven = true;
  return ParseInt(value, 1, 100000000, options.frames);
}

bool ApplySecondsPerFrame(const std::string& value, Options& options, std::string& problem) {
  if (ParseDecimal(value, options.secondsPerFrame) && options.secondsPerFrame >= 0.0 &&
      options.secondsPerFrame <= kMaxSecondsPerFrame) {
    return true;
  }
  problem = "--seconds-per-frame must be 0 to 60, not '" + Excerpt(value) + "'";
  return false;
}

bool ApplyPng(const std::string& value, Options& options, std::string&) {
  options.pngPath = value;
  options.pngGiven = true;
  return true;
}

bool ApplyParam(const std::string& value, Options& options, std::string& problem) {
  if (ParseParameter(value, options.parameters, problem)) return true;
  if (!problem.empty()) problem = "--param " + problem;
  return false;
}

bool ApplyVar(const std::string& value, Options& options, std::string& problem) {
  return ParseVariable(value, options.variables, problem);
}

bool ApplySeed(const std::string& value, Options& options, std::string& problem) {
  if (ParseUnsigned64(value, options.seed)) return true;
  problem = "--seed must be a whole number, 0 to 18446744073709551615, not '" + Excerpt(value) + "'";
  return false;
}

bool ApplyMap(const std::string& value, Options& options, std::string&) {
  options.mapPaths.push_back(value);
  return true;
}

// --window and --headless exclude each other, whichever comes first.
bool ApplyWindow(const std::string&, Options& options, std::string& problem) {
  options.window = true;
  if (options.headless) problem = "--window and --headless exclude each other";
  return problem.empty();
}

bool ApplyHeadless(const std::string&, Options& options, std::string& problem) {
  options.headless = true;
  if (options.window) problem = "--window and --headless exclude each other";
  return problem.empty();
}

// A path option: taken as it is; the file is read (or written) later.
template <std::string Options::*path>
bool ApplyPath(const std::string& value, Options& options, std::string&) {
  options.*path = value;
  return true;
}

// A switch that sets a member.
template <bool Options::*member>
bool ApplySwitch(const std::string&, Options& options, std::string&) {
  options.*member = true;
  return true;
}

struct Flag {
  const char* name;   // "--size"
  const char* value;  // what follows it in the usage ("WxH"); null for a switch
  const char* help;   // the usage text; a line break continues it under the first line
  Apply apply;
};

// Every option, in the order of the usage text; --help and -h are not listed.
const Flag kFlags[] = {
    {"--module", "FILE", "the module to load (default: the one built with pelmora-sim)",
     ApplyPath<&Options::modulePath>},
    {"--size", "WxH", "element size in pixels (626x552), at most 64 megapixels", ApplySize},
    {"--zoom", "STEP", "zoom step, 6 (1 NM) to 20 (500 NM) (13)", ApplyZoom},
    {"--frames", "N", "frames to draw headless (1), or before the window closes", ApplyFrames},
    {"--seconds-per-frame", "S", "host clock step per frame, 0 (a still clock) to 60 (1/18)", ApplySecondsPerFrame},
    {"--png", "FILE", "write the last frame as a PNG", ApplyPng},
    {"--gif", "FILE", "write every frame into an animated GIF", ApplyPath<&Options::gifPath>},
    {"--script", "FILE",
     "run gauge commands, one per line (zoom, tool, mouse, click,\nframes, png, source, reduced, param, var, reload); "
     "headless",
     ApplyPath<&Options::scriptPath>},
    {"--gauge", "FILE", "take the draw parameters from a gauge's PELMORA:Draw element", ApplyPath<&Options::gaugePath>},
    {"--param", "NAME=VALUE", "set a draw parameter, e.g. Sweep=1, LabelPosition=2:", ApplyParam},
    {"--var", "NAME=VALUE", "set a named panel variable before the first frame, e.g.\nPelmora_Declutter=1 (repeatable)",
     ApplyVar},
    {"--scenario", "FILE", "traffic from a JSON scenario (default: the built-in one)",
     ApplyPath<&Options::scenarioPath>},
    {"--seed", "N", "shuffle the built-in traffic by N (0: as built in)", ApplySeed},
    {"--map", "FILE",
     "draw with this sector file (.sct or .sct2) as if it\nlay in the module's Pelmora folder (repeatable); "
     "turn\nthe map on with G or --var Pelmora_Map=127",
     ApplyMap},
    {"--map-log", "FILE", "keep the module's map.log of the --map files as FILE", ApplyPath<&Options::mapLogPath>},
    {"--reduced", nullptr, "the traffic interface answers in reduced mode", ApplySwitch<&Options::reduced>},
    {"--window", nullptr, "open a window, fail if none can be opened", ApplyWindow},
    {"--headless", nullptr, "never open a window", ApplyHeadless},
    {"--help", nullptr, nullptr, ApplySwitch<&Options::help>},
    {"-h", nullptr, nullptr, ApplySwitch<&Options::help>},
};

const Flag* FindFlag(const std::string& name) {
  for (const Flag& flag : kFlags) {
    if (name == flag.name) return &flag;
  }
  return nullptr;
}

// "  --size WxH               element size ...": the text starts in the
// 28th column, and so do its further lines.
std::string FlagLines(const Flag& flag) {
  const std::string indent(27, ' ');
  std::string head = "  " + std::string(flag.name) + (flag.value != nullptr ? std::string(" ") + flag.value : "");
  head.resize(indent.size(), ' ');
  std::string text = head;
  for (const char* c = flag.help; *c != '\0'; ++c) text += *c == '\n' ? "\n" + indent : std::string(1, *c);
  if (flag.apply == ApplyParam) text += "\n" + ParameterRangeLines(indent);
  return text + "\n";
}

}  // namespace

std::string Usage() {
  std::string flags;
  for (const Flag& flag : kFlags) {
    if (flag.help != nullptr) flags += FlagLines(flag);
  }
  return R"(usage: pelmora-sim [options]
Loads the Pelmora module as FSX does and shows its radar scope: in a window
when a display is there and no pictures or script are asked for, otherwise
headless, writing scope.png.

)" + flags +
         R"(
Files (scenario, gauge, script) are read up to )" +
         std::to_string(kMaxInputFileBytes >> 20) + R"( MiB, sector files up
to )" + std::to_string(kMaxMapFileBytes >> 20) +
         R"( MiB; numbers are decimal.

In the window: mouse over the scope and click to work the tools, 1-4 choose a
tool, Esc or 0 back to idle, wheel or +/- zoom, A/M switch AI/multiplayer
traffic, R reduced mode, S the sweep, left/right arrows turn the own aircraft,
Q quits. The scope's options, as the sample gauge's second row of buttons:
F altitude filter (all, below 10,000 ft, 10,000 to 24,500, above 24,500),
T trails, V trend arrows, D declutter, C conflict alert, L leader lines of
0, 1, 2 or 5 minutes, U heading-up, X fast text, G the map (off; runways,
airports, VORs and NDBs; everything). H shows the keys in the strip under
the scope.)";
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    const Flag* flag = FindFlag(word);
    if (flag == nullptr) {
      error = word.rfind("--", 0) == 0 ? "unknown option '" + Excerpt(word) + "' (pelmora-sim --help lists them)"
                                       : "unexpected argument '" + Excerpt(word) + "'";
      return false;
    }
    if (flag->value != nullptr && i + 1 >= args.size()) {
      error = word + " needs a value";
      return false;
    }
    const std::string value = flag->value != nullptr ? args[++i] : std::string();
    std::string problem;
    if (!flag->apply(value, options, problem)) {
      error = problem.empty() ? "bad value '" + Excerpt(value) + "' for " + word : problem;
      return false;
    }
  }
  if (options.window && !options.scriptPath.empty()) {
    error = "--script runs headless; leave out --window";
    return false;
  }
  if (!options.mapLogPath.empty() && options.mapPaths.empty()) {
    error = "--map-log keeps the log of the --map files: give at least one --map";
    return false;
  }
  return true;
}

}  // namespace sim
