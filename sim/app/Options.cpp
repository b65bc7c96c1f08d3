#include "Options.h"

#include <cstdlib>

namespace sim {

namespace {

bool ParseInt(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || parsed < low || parsed > high) return false;
  value = static_cast<int>(parsed);
  return true;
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

}  // namespace

const char* Usage() {
  return "usage: pelmora-sim [--module FILE] [--size WxH] [--zoom STEP] [--frames N] "
         "[--seconds-per-frame S] [--png FILE] [--scenario FILE] [--reduced]";
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      continue;
    }
    if (flag == "--reduced") {
      options.reduced = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = flag.rfind("--", 0) == 0 ? flag + " needs a value" : "unexpected argument '" + flag + "'";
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
    } else if (flag == "--seconds-per-frame") {
      ok = ParseDouble(value, options.secondsPerFrame) && options.secondsPerFrame >= 0.0;
    } else if (flag == "--png") {
      options.pngPath = value;
    } else if (flag == "--scenario") {
      options.scenarioPath = value;
    } else {
      error = "unknown option '" + flag + "'";
      return false;
    }
    if (!ok) {
      error = "bad value '" + value + "' for " + flag;
      return false;
    }
  }
  return true;
}

}  // namespace sim
