/*
 * Builds the Markdown page of option variables by joining two tables on the variable's name: the
 * module's kOptions gives names, defaults, limits and kinds, and the local table gives the
 * wording. OptionsMarkdown walks kOptions in order and writes one table row for each entry, asking
 * MeaningOf for the text, Number for the default and RangeOf for the values column. Nothing is
 * kept between calls and no file is touched; the caller gets the finished string.
 */
#include "OptionsDoc.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "scope/frame/ScopeOptions.h"

namespace pelmora::docs {

namespace {

// What each variable does; the numbers come from the table.
struct Meaning {
  const char* name;
  const char* what;
};

// Matched to kOptions by exact name, so the order here is free. An entry whose name is not in
// kOptions never reaches the page, and of two entries with the same name only the first would be
// used.
constexpr Meaning kMeanings[] = {
    {"Pelmora_AltitudeFloor", "lowest altitude shown while the altitude filter is on"},
    {"Pelmora_AltitudeCeiling", "highest altitude shown; above 0 turns the altitude filter on"},
    {"Pelmora_HistoryDots", "history dots behind every target, one every 4 s"},
    {"Pelmora_VerticalTrend", "an arrow after the altitude of targets climbing or descending faster than 300 ft/min"},
    {"Pelmora_Declutter", "data blocks placed so that they cover no other block and no symbol where there is room"},
    {"Pelmora_ConflictAlert",
     "conflict alert: pairs predicted to lose separation in red, with the time to closest "
     "approach"},
    {"Pelmora_ConflictNm", "the conflict alert's lateral separation, NM"},
    {"Pelmora_ConflictFeet", "the conflict alert's vertical separation, feet"},
    {"Pelmora_ConflictSeconds", "how far ahead the conflict alert looks, seconds"},
    {"Pelmora_LeaderMinutes", "leader lines as long as this many minutes of flight; 0: by ground speed alone"},
    {"Pelmora_HeadingUp", "the scope turned so that the own aircraft's heading points up"},
    {"Pelmora_OwnHeading", "the own aircraft's true heading, written by the gauge"},
    {"Pelmora_OwnGroundSpeed", "the own aircraft's ground speed in knots, written by the gauge"},
    {"Pelmora_FastText", "data-block text from cached bitmaps and the background kept as one bitmap"},
    {"Pelmora_OwnAltitude", "the own aircraft's altitude above sea level in feet, written by the gauge"},
    {"Pelmora_Map",
     "the map's layers, added together: 1 lines, 2 runways, 4 airports, 8 VORs and NDBs, 16 fixes, "
     "32 SIDs, STARs and airways, 64 labels"},
};

const char* MeaningOf(const char* name) {
  for (const Meaning& meaning : kMeanings) {
    if (std::strcmp(meaning.name, name) == 0) return meaning.what;
  }
  // Null is a normal answer here, and OptionsMarkdown turns it into a visible marker in the row.
  return nullptr;
}

// "%g" keeps six significant digits and drops trailing zeros, so 600.0 reads "600" and 0.5 reads
// "0.5". A value of a million or more would come out in exponent form.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The values a variable takes, and how others are read, by its kind.
std::string RangeOf(const OptionRow& row) {
  // Formatted up front for all kinds, though the switch, not-negative and as-is texts do not use
  // the limits. A kWhole row from 0 to 10 gives "0 to 10, whole (truncated, clamped)".
  const std::string least = Number(row.least);
  const std::string most = Number(row.most);
  switch (row.kind) {
    case OptionKind::kSwitch: return "0 off, 1 on (any value not 0 once truncated is on)";
    case OptionKind::kWhole: return least + " to " + most + ", whole (truncated, clamped)";
    case OptionKind::kFlightLevel: return least + " to " + most + " hundreds of feet (clamped)";
    case OptionKind::kOrDefault: return "0 for the default, else " + least + " to " + most + " (clamped)";
    case OptionKind::kHeading: return "degrees, wrapped into " + least + " to " + most;
    case OptionKind::kNotNegative: return "0 and up (negative values are 0)";
    case OptionKind::kAsIs: return "any finite number";
  }
  // Reached only by a kind without a case above. Leaving out a default label lets compilers warn
  // when a new OptionKind has no text yet.
  return "?";
}

}  // namespace

std::string OptionsMarkdown() {
  std::string page =
      "# The scope's options\n"
      "\n"
      "Named panel variables that a gauge sets (in FSX L: variables; in pelmora-sim `--var` and a script's `var`).\n"
      "A variable at 0, or one never set, gives the default; NaN and infinities count as 0.\n"
      "This page is written from the module's table of them by `pelmora-options-doc` (`./run demo`),\n"
      "and a test checks that it matches the table.\n"
      "\n"
      "| variable | what | default | values |\n"
      "|---|---|---|---|\n";
  for (const OptionRow& row : kOptions) {
    // May be null, and a null char pointer must not be added to a std::string, hence the test in
    // the next statement.
    const char* what = MeaningOf(row.name);
    page += std::string("| `") + row.name + "` | " + (what != nullptr ? what : "NOT DESCRIBED") + " | " +
            Number(row.defaultValue) + " | " + RangeOf(row) + " |\n";
  }
  return page;
}

}  // namespace pelmora::docs
