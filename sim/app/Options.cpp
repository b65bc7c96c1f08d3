#include "Options.h"

#include <cstdlib>

#include "GaugeFile.h"

namespace sim {

namespace {

bool ParseInt(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || parsed < low || parsed > high) return false;
  value = static_cast<int>(parsed);
  return true;
}

bool ParseSeed(const std::string& text, uint64_t& value) {
  if (text.empty() || text[0] == '-') return false;
  char* end = nullptr;
  value = std::strtoull(text.c_str(), &end, 10);
  return *end == '\0';
}

bool ParseDouble(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && value == value;
}

bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  return x != std::string::npos && ParseInt(text.substr(0, x), 1, 16384, width) &&
         ParseInt(text.substr(x + 1), 1, 16384, height);
}

// NAME=VALUE with one of the eight draw parameter names.
bool ParseParameter(const std::string& text, std::vector<std::pair<std::string, double>>& parameters) {
  const auto equals = text.find('=');
  if (equals == std::string::npos) return false;
  const std::string name = text.substr(0, equals);
  double value = 0.0;
  DrawParameters probe;
  if (!ParseDouble(text.substr(equals + 1), value) || !SetDrawParameter(probe, name, value)) return false;
  parameters.emplace_back(name, value);
  return true;
}

}  // namespace

const char* Usage() {
  return R"(usage: pelmora-sim [options]
Loads the Pelmora module as FSX does and shows its radar scope: in a window
when a display is there and no pictures or script are asked for, otherwise
headless, writing scope.png.

  --module FILE            the module to load (default: the one built with pelmora-sim)
  --size WxH               element size in pixels (626x552)
  --zoom STEP              zoom step, 6 (1 NM) to 20 (500 NM) (13)
  --frames N               frames to draw headless (1), or before the window closes
  --seconds-per-frame S    host clock step per frame (1/18)
  --png FILE               write the last frame as a PNG
  --gif FILE               write every frame into an animated GIF
  --script FILE            run gauge commands, one per line (zoom, tool, mouse, click,
                           frames, png, source, reduced, param, reload); headless
  --gauge FILE             take the draw parameters from a gauge's PELMORA:Draw element
  --param NAME=VALUE       set a draw parameter, e.g. Sweep=1, LabelPosition=2
  --scenario FILE          traffic from a JSON scenario (default: the built-in one)
  --seed N                 shuffle the built-in traffic by N (0: as built in)
  --reduced                the traffic interface answers in reduced mode
  --window                 open a window, fail if none can be opened
  --headless               never open a window

In the window: mouse over the scope and click to work the tools, 1-4 choose a
tool, Esc or 0 back to idle, wheel or +/- zoom, A/M switch AI/multiplayer
traffic, R reduced mode, S the sweep, Q quits.)";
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
      error = "unexpected argument '" + flag + "'";
      return false;
    }
    const bool known = flag == "--module" || flag == "--size" || flag == "--zoom" || flag == "--frames" ||
                       flag == "--seconds-per-frame" || flag == "--png" || flag == "--gif" || flag == "--script" ||
                       flag == "--gauge" || flag == "--param" || flag == "--scenario" || flag == "--seed";
    if (!known) {
      error = "unknown option '" + flag + "' (pelmora-sim --help lists them)";
      return false;
    }
    if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    bool ok = true;
    if (flag == "--module") {
      options.modulePath = value;
    } else if (flag == "--size") {
      ok = ParseSize(value, options.width, options.height);
    } else if (flag == "--zoom") {
      ok = ParseDouble(value, options.zoomStep);
    } else if (flag == "--frames") {
      ok = ParseInt(value, 1, 100000000, options.frames);
      options.framesGiven = true;
    } else if (flag == "--seconds-per-frame") {
      ok = ParseDouble(value, options.secondsPerFrame) && options.secondsPerFrame >= 0.0;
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
      ok = ParseParameter(value, options.parameters);
    } else if (flag == "--scenario") {
      options.scenarioPath = value;
    } else if (flag == "--seed") {
      ok = ParseSeed(value, options.seed);
    }
    if (!ok) {
      error = "bad value '" + value + "' for " + flag;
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
