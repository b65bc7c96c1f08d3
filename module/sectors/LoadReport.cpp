/*
 * Gives sections and skip reasons their wording, and records files, skipped lines and unknown
 * colours in the report's fixed arrays. When an array is full the counters still go up, so the
 * totals cover more than the lists show. A file has to be added before its lines are skipped, or
 * its own skip count misses them.
 */
#include "LoadReport.h"

#include <cstring>

namespace pelmora::sectors {

const char* SectionTitle(Section section) {
  static const char* const kTitles[] = {
      "(before any section)",
      "[INFO]",
      "[VOR]",
      "[NDB]",
      "[AIRPORT]",
      "[RUNWAY]",
      "[FIXES]",
      "[ARTCC]",
      "[ARTCC HIGH]",
      "[ARTCC LOW]",
      "[SID]",
      "[STAR]",
      "[LOW AIRWAY]",
      "[HIGH AIRWAY]",
      "[GEO]",
      "[REGIONS]",
      "[LABELS]",
      "(unknown section)",
  };
  // Only the number of titles is checked: a new section needs its title at the same position as in
  // the enum.
  static_assert(sizeof kTitles / sizeof kTitles[0] == static_cast<size_t>(Section::kCount), "one title a section");
  return kTitles[static_cast<int>(section)];
}

const char* ReasonText(SkipReason reason) {
  static const char* const kTexts[] = {
      "outside any section",
      "unknown section",
      "in an unknown section",
      "too few fields",
      "too many fields",
      "not a coordinate",
      "coordinate out of range",
      "no coordinates where the section has them",
      "not a number",
      "runway heading not 0 to 360",
      "#define without a name and a number from 0 to 16777215",
      "no text in double quotes",
      "region point before any region",
      "more lines than [INFO] has",
      "line too long",
      "unknown name",
      "region of fewer than 3 points",
      "no room left in memory",
  };
  static_assert(sizeof kTexts / sizeof kTexts[0] == static_cast<size_t>(SkipReason::kCount), "one text a reason");
  return kTexts[static_cast<int>(reason)];
}

void LoadReport::CopyText(char* to, size_t size, std::string_view text) {
  // One byte is kept for the closing zero, so size must be at least 1: 40 bytes of text in a
  // 32-byte field leave 31 and the zero.
  const size_t length = text.size() < size - 1 ? text.size() : size - 1;
  if (length > 0) std::memcpy(to, text.data(), length);
  to[length] = '\0';
}

bool LoadReport::AddFile(std::string_view name, uint64_t bytes) {
  if (fileCount_ == kMaxFiles) {
    ++filesNotListed_;
    return false;
  }
  FileReport& file = files_[fileCount_++];
  CopyText(file.name, sizeof file.name, name);
  file.bytes = bytes;
  return true;
}

void LoadReport::Skip(uint16_t file, uint32_t line, SkipReason reason, std::string_view detail) {
  ++skippedCount_;
  if (file < fileCount_) ++files_[file].skipped;
  // Sorted by file and line: find the place, drop the last when full.
  int at = keptCount_;
  while (at > 0 && (kept_[at - 1].file > file || (kept_[at - 1].file == file && kept_[at - 1].line > line))) --at;
  // Reached when 50 lines are kept and the new one sorts after them all: it is counted but not
  // listed.
  if (at == kMaxSkippedKept) return;
  // With 50 kept, last is 49 and the shift overwrites the entry there; with 10 kept, last is 10
  // and nothing is lost.
  const int last = keptCount_ < kMaxSkippedKept ? keptCount_ : kMaxSkippedKept - 1;
  for (int i = last; i > at; --i) kept_[i] = kept_[i - 1];
  if (keptCount_ < kMaxSkippedKept) ++keptCount_;
  SkippedLine& kept = kept_[at];
  kept.file = file;
  kept.line = line;
  kept.reason = reason;
  CopyText(kept.detail, sizeof kept.detail, detail);
}

void LoadReport::UnknownColour(std::string_view name) {
  if (unknownColours_++ == 0) CopyText(firstUnknownColour_, sizeof firstUnknownColour_, name);
}

}  // namespace pelmora::sectors
