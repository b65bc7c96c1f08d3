// map.log's text: the files read, what each section gave, the skipped lines
// with file, line and reason, the limits met, time and memory.
#include <gtest/gtest.h>

#include <string>

#include "MapText.h"
#include "sectors/MapLog.h"

namespace {

using namespace pelmora::sectors;

// Formats the report into a buffer charged to a 1 MiB budget. The budget is declared first so that
// it outlives the text built on it, and the result is copied out because both end with this call.
// A failed format is recorded, but the test goes on with whatever text there is.
std::string LogOf(LoadReport& report) {
  MemoryBudget budget(1 << 20);
  FlatArray<char> text(budget);
  EXPECT_TRUE(FormatMapLog(report, "C:\\FSX\\Addon Modules\\Pelmora", text));
  return std::string(text.Data(), text.Size());
}

TEST(MapLog, SaysWhatWasReadTakenAndSkipped) {
  // PLM stands in for a coordinate pair, so the last [GEO] line is taken although Sand has no
  // #define. GONE resolves nowhere, so [STAR] stays at 0 entries.
  auto loaded = maptest::LoadFiles({
      {"a.sct",
       "#define coast 5\n[VOR]\nPLM 113.450 N046.00.00.000 E002.00.00.000\n[GEO]\nbad line\n"
       "N046.00.00.000 E002.00.00.000 PLM PLM Sand\n"},
      {"b.sct2", "[FIXES]\nKOLAS N046.00.00.000 E002.00.00.000\n[STAR]\nX KOLAS KOLAS GONE GONE\n"},
  });
  // Overwrites the measured time with a fixed one, so the log's "12 ms" is the same on each run.
  loaded.Report().seconds = 0.0123;
  // Set by hand: these files, 122 and 75 bytes, come nowhere near a limit.
  loaded.Report().Stop("the entries read reached 16 MiB: the rest of the files was skipped");
  const std::string log = LogOf(loaded.Report());
  const std::string expected =
      "Pelmora map\r\n"
      "Folder: C:\\FSX\\Addon Modules\\Pelmora\r\n"
      "Files: 2\r\n"
      "  a.sct: 122 bytes, 6 lines read, 1 skipped\r\n"
      "  b.sct2: 75 bytes, 4 lines read, 1 skipped\r\n"
      "Taken:\r\n"
      "  #define: 1 colours\r\n"
      "  [INFO]: 0 lines\r\n"
      "  [VOR]: 1 entries\r\n"
      "  [NDB]: 0 entries\r\n"
      "  [AIRPORT]: 0 entries\r\n"
      "  [RUNWAY]: 0 entries\r\n"
      "  [FIXES]: 1 entries\r\n"
      "  [ARTCC]: 0 entries\r\n"
      "  [ARTCC HIGH]: 0 entries\r\n"
      "  [ARTCC LOW]: 0 entries\r\n"
      "  [SID]: 0 entries\r\n"
      "  [STAR]: 0 entries\r\n"
      "  [LOW AIRWAY]: 0 entries\r\n"
      "  [HIGH AIRWAY]: 0 entries\r\n"
      "  [GEO]: 1 entries\r\n"
      "  [REGIONS]: 0 entries\r\n"
      "  [LABELS]: 0 entries\r\n"
      "  1 entries name a colour with no #define (first: Sand): drawn grey\r\n"
      "Skipped lines: 2\r\n"
      "  a.sct:5: too few fields\r\n"
      "  b.sct2:4: unknown name: GONE\r\n"
      "Stopped: the entries read reached 16 MiB: the rest of the files was skipped\r\n"
      "Time: 12 ms\r\n";
  // Compares only the start, as the memory line's figures are not fixed here.
  ASSERT_EQ(log.substr(0, expected.size()), expected);
  // The last "Memory: " must begin exactly where the expected text ends, so nothing may stand
  // between them.
  EXPECT_EQ(log.rfind("Memory: ", std::string::npos), expected.size());
  EXPECT_EQ(log.back(), '\n');
}

TEST(MapLog, NamesAFileThatWasNotReadAndWhy) {
  maptest::Loaded loaded;
  // Drives the loader directly, because LoadFiles reports no problem and ends each file with
  // false.
  loaded.loader->BeginFile("pipe.sct", 0);
  loaded.loader->NoteProblem("not a regular file: not read");
  loaded.loader->EndFile(true);
  loaded.map = loaded.loader->Finish();
  EXPECT_EQ(loaded.map, nullptr);  // nothing taken: no map
  const std::string log = LogOf(loaded.Report());
  EXPECT_NE(log.find("  pipe.sct: 0 bytes, 0 lines read, 0 skipped; not a regular file: not read\r\n"),
            std::string::npos)
      << log;
}

}  // namespace
