#include "Options.h"

#include "GaugeFile.h"
#include "GaugeInput.h"
#include "InputFile.h"
#include "Numbers.h"

namespace sim {

namespace {

bool ParseInt(const std::string& text, int low, int high, int& value) {
  double parsed = 0.0;
  if (!ParseWholeNumber(text, low, high, parsed)) return false;
  value = static_cast<int>(parsed);
  return true;
}

// The element's bitmap and libgdiplus' work on it take some 16 bytes a
// pixel: 64 megapixels stay near a gigabyte.
constexpr long long kMaxPixels = 64ll << 20;
constexpr int kMaxSide = 16384;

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
std::string ParameterRangeLines() {
  const std::string indent(27, ' ');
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

}  // namespace

std::string Usage() {
  return R"(usage: pelmora-sim [options]
Loads the Pelmora module as FSX does and shows its radar scope: in a window
when a display is there and no pictures or script are asked for, otherwise
headless, writing scope.png.

  --module FILE            the module to load (default: the one built with pelmora-sim)
  --size WxH               element size in pixels (626x552), at most 64 megapixels
  --zoom STEP              zoom step, 6 (1 NM) to 20 (500 NM) (13)
  --frames N               frames to draw headless (1), or before the window closes
  --seconds-per-frame S    host clock step per frame, 0 (a still clock) to 60 (1/18)
  --png FILE               write the last frame as a PNG
  --gif FILE               write every frame into an animated GIF
  --script FILE            run gauge commands, one per line (zoom, tool, mouse, click,
                           frames, png, source, reduced, param, var, reload); headless
  --gauge FILE             take the draw parameters from a gauge's PELMORA:Draw element
  --param NAME=VALUE       set a draw parameter, e.g. Sweep=1, LabelPosition=2:
)" + ParameterRangeLines() +
         R"(
  --var NAME=VALUE         set a named panel variable before the first frame, e.g.
                           Pelmora_Declutter=1 (repeatable)
  --scenario FILE          traffic from a JSON scenario (default: the built-in one)
  --seed N                 shuffle the built-in traffic by N (0: as built in)
  --reduced                the traffic interface answers in reduced mode
  --window                 open a window, fail if none can be opened
  --headless               never open a window

Files (scenario, gauge, script) are read up to )" +
         std::to_string(kMaxInputFileBytes >> 20) +
         R"( MiB; numbers are decimal.

In the window: mouse over the scope and click to work the tools, 1-4 choose a
tool, Esc or 0 back to idle, wheel or +/- zoom, A/M switch AI/multiplayer
traffic, R reduced mode, S the sweep, left/right arrows turn the own aircraft,
Q quits. The scope's options, as the sample gauge's second row of buttons:
F altitude filter (all, below 10,000 ft, 10,000 to 24,500, above 24,500),
T trails, V trend arrows, D declutter, C conflict alert, L leader lines of
0, 1, 2 or 5 minutes, U heading-up, X fast text. H shows the keys in the
strip under the scope.)";
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      continue;
    }
    if (flag == "--reduced" || flag == "--window" || flag == "--headless") {
      (flag == "--reduced" ? options.reduced : flag == "--window" ? options.window : options.headless) = true;
      if (options.window && options.headless) {
        error = "--window and --headless exclude each other";
        return false;
      }
      continue;
    }
    if (flag.rfind("--", 0) != 0) {
      error = "unexpected argument '" + Excerpt(flag) + "'";
      return false;
    }
    const bool known = flag == "--module" || flag == "--size" || flag == "--zoom" || flag == "--frames" ||
                       flag == "--seconds-per-frame" || flag == "--png" || flag == "--gif" || flag == "--script" ||
                       flag == "--gauge" || flag == "--param" || flag == "--var" || flag == "--scenario" ||
                       flag == "--seed";
    if (!known) {
      error = "unknown option '" + Excerpt(flag) + "' (pelmora-sim --help lists them)";
      return false;
    }
    if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    bool ok = true;
    std::string problem;  // said instead of "bad value" where it says more
    if (flag == "--module") {
      options.modulePath = value;
    } else if (flag == "--size") {
      ok = ParseSize(value, options.width, options.height);
      if (ok && static_cast<long long>(options.width) * options.height > kMaxPixels) {
        ok = false;
        problem = "--size " + Excerpt(value) + " is more than 64 megapixels (8192x8192)";
      }
    } else if (flag == "--zoom") {
      ok = ParseWholeNumber(value, kMinZoomStep, kMaxZoomStep, options.zoomStep);
      if (!ok) problem = "--zoom must be a zoom step, 6 to 20, not '" + Excerpt(value) + "'";
    } else if (flag == "--frames") {
      ok = ParseInt(value, 1, 100000000, options.frames);
      options.framesGiven = true;
    } else if (flag == "--seconds-per-frame") {
      ok = ParseDecimal(value, options.secondsPerFrame) && options.secondsPerFrame >= 0.0 &&
           options.secondsPerFrame <= kMaxSecondsPerFrame;
      if (!ok) problem = "--seconds-per-frame must be 0 to 60, not '" + Excerpt(value) + "'";
    } else if (flag == "--png") {
      options.pngPath = value;
      options.pngGiven = true;
    } else if (flag == "--gif") {
      options.gifPath = value;
    } else if (flag == "--script") {
      options.scriptPath = value;
    } else if (flag == "--gauge") {
      options.gaugePath = value;
    } else if (flag == "--param") {
      ok = ParseParameter(value, options.parameters, problem);
      if (!problem.empty()) problem = "--param " + problem;
    } else if (flag == "--var") {
      ok = ParseVariable(value, options.variables, problem);
    } else if (flag == "--scenario") {
      options.scenarioPath = value;
    } else if (flag == "--seed") {
      ok = ParseUnsigned64(value, options.seed);
      if (!ok) problem = "--seed must be a whole number, 0 to 18446744073709551615, not '" + Excerpt(value) + "'";
    }
    if (!ok) {
      error = problem.empty() ? "bad value '" + Excerpt(value) + "' for " + flag : problem;
      return false;
    }
  }
  if (options.window && !options.scriptPath.empty()) {
    error = "--script runs headless; leave out --window";
    return false;
  }
  return true;
}

}  // namespace sim
