#include "BenchCommon.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace bench {

std::vector<Configuration> Configurations(bool withMoving) {
  std::vector<Configuration> all;
  for (bool moving : {false, true}) {
    if (moving && !withMoving) break;
    for (const auto& size : {std::pair<int, int>{626, 552}, std::pair<int, int>{1252, 1104}}) {
      for (int targets : {0, 50, 556}) all.push_back({size.first, size.second, targets, moving});
    }
  }
  return all;
}

std::string RecordingPath(const std::string& folder, const Configuration& c, Drawing drawing) {
  const char* drawn = drawing == Drawing::Before ? "before" : drawing == Drawing::Culling ? "culling" : "fast";
  return folder + "/frame-" + std::to_string(c.width) + "x" + std::to_string(c.height) + "-" +
         std::to_string(c.targets) + (c.moving ? "-moving-" : "-") + drawn + ".calls";
}

bool ReadArguments(int& argc, char** argv, std::string& recordingsFolder) {
  static const char kFlag[] = "--recordings=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0) {
      recordingsFolder = argv[i] + sizeof kFlag - 1;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (!recordingsFolder.empty() && !benchmark::ReportUnrecognizedArguments(argc, argv)) return true;
  std::fprintf(stderr, "usage: %s --recordings=FOLDER [benchmark options]\n", argv[0]);
  return false;
}

double ThreadSeconds() {
  timespec now = {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace bench
