/*
 * Builds the lists of configurations to measure, names the recording that belongs to one, and
 * reads the command line. RecordingPath derives the name from the configuration and the drawing
 * alone, so writer and reader of a recording meet at the same file when given the same folder.
 */
#include "BenchCommon.h"

#include <cstdio>
#include <cstring>

namespace bench {

std::vector<Configuration> Configurations(bool withMoving) {
  std::vector<Configuration> all;
  for (bool moving : {false, true}) {
    // Standing comes first, so leaving here keeps the six standing configurations, two sizes by
    // three traffic counts; with moving there are twelve.
    if (moving && !withMoving) break;
    for (const auto& size : {std::pair<int, int>{626, 552}, std::pair<int, int>{1252, 1104}}) {
      for (int targets : {0, 50, 556}) all.push_back({size.first, size.second, targets, moving, "", {}});
    }
  }
  return all;
}

std::vector<Configuration> OptionConfigurations() {
  // An altitude filter that every target passes (so all are drawn), ten
  // history dots, trend arrows and declutter.
  const std::vector<OptionSetting> readable = {{"Pelmora_AltitudeFloor", 0.0},
                                               {"Pelmora_AltitudeCeiling", 600.0},
                                               {"Pelmora_HistoryDots", 10.0},
                                               {"Pelmora_VerticalTrend", 1.0},
                                               {"Pelmora_Declutter", 1.0}};
  // The conflict alert with its default limits, leaders of two minutes and
  // heading-up, the own aircraft heading 30 degrees at 250 kt.
  const std::vector<OptionSetting> alerting = {{"Pelmora_ConflictAlert", 1.0},
                                               {"Pelmora_LeaderMinutes", 2.0},
                                               {"Pelmora_HeadingUp", 1.0},
                                               {"Pelmora_OwnHeading", 30.0},
                                               {"Pelmora_OwnGroundSpeed", 250.0}};
  std::vector<OptionSetting> every = readable;
  every.insert(every.end(), alerting.begin(), alerting.end());
  std::vector<Configuration> all;
  all.push_back({626, 552, 556, false, "declutter", {{"Pelmora_Declutter", 1.0}}});
  all.push_back({626, 552, 556, false, "readable", readable});
  all.push_back({626, 552, 556, false, "alerting", alerting});
  all.push_back({626, 552, 556, false, "all", every});
  return all;
}

std::string RecordingPath(const std::string& folder, const Configuration& c, Drawing drawing) {
  const char* drawn = drawing == Drawing::Before ? "before" : drawing == Drawing::Culling ? "culling" : "fast";
  // 626 x 552 with 556 targets, options "readable", standing, drawn Before gives
  // frame-626x552-556-readable-before.calls; moving without options, it ends in
  // -556-moving-before.calls.
  return folder + "/frame-" + std::to_string(c.width) + "x" + std::to_string(c.height) + "-" +
         std::to_string(c.targets) + (c.options.empty() ? "" : "-" + c.options) + (c.moving ? "-moving-" : "-") +
         drawn + ".calls";
}

bool ReadArguments(int& argc, char** argv, std::string& recordingsFolder) {
  static const char kFlag[] = "--recordings=";
  // Arguments that stay move down over those taken out, the program's name keeping index 0. If the
  // flag comes twice, the last one counts.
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
  // Initialize has removed the options it knows, so what is left after the program's name is
  // unknown. An empty folder name counts as missing.
  if (!recordingsFolder.empty() && !benchmark::ReportUnrecognizedArguments(argc, argv)) return true;
  std::fprintf(stderr, "usage: %s --recordings=FOLDER [benchmark options]\n", argv[0]);
  return false;
}

}  // namespace bench
