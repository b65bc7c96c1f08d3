// What a load of the sector files did, for map.log: the files read, what
// was taken from each section, the first lines skipped with their reasons,
// the limits met, the time and memory. Fixed storage: the report itself
// never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelmora::sectors {

enum class Section : uint8_t {
  None,  // before the first header
  Info,
  Vor,
  Ndb,
  Airport,
  Runway,
  Fixes,
  Artcc,
  ArtccHigh,
  ArtccLow,
  Sid,
  Star,
  LowAirway,
  HighAirway,
  Geo,
  Regions,
  Labels,
  Unknown,
  kCount
};
// "[VOR]" and so on; "(before any section)" and "(unknown section)" for the
// two that are no header.
const char* SectionTitle(Section section);

enum class SkipReason : uint8_t {
  OutsideSection,
  UnknownSection,
  InUnknownSection,
  TooFewFields,
  TooManyFields,
  BadCoordinate,
  CoordinateOutOfRange,
  NoCoordinates,
  BadNumber,
  BadHeading,
  BadDefine,
  NoQuotedText,
  PointWithoutRegion,
  ExtraInfoLine,
  LineTooLong,
  UnknownName,
  RegionTooSmall,
  NoRoom,
  kCount
};
const char* ReasonText(SkipReason reason);

struct SkippedLine {
  uint16_t file = 0;
  uint32_t line = 0;
  SkipReason reason = SkipReason::BadCoordinate;
  char detail[32] = {};  // the field at fault, cut to fit
};

struct FileReport {
  char name[256] = {};  // UTF-8, cut to fit
  uint64_t bytes = 0;
  uint32_t lines = 0;
  uint32_t skipped = 0;
  // Why nothing or not all of it was read; empty when all of it was.
  const char* problem = "";
};

class LoadReport {
 public:
  static constexpr int kMaxFiles = 256;
  static constexpr int kMaxSkippedKept = 50;

  // Adds a file; false when no more files can be listed (its lines are
  // then not read either).
  bool AddFile(std::string_view name, uint64_t bytes);
  FileReport* CurrentFile() { return fileCount_ > 0 ? &files_[fileCount_ - 1] : nullptr; }
  int FileCount() const { return fileCount_; }
  const FileReport& File(int i) const { return files_[i]; }
  int FilesNotListed() const { return filesNotListed_; }
  void NoteFileNotListed() { ++filesNotListed_; }

  // Keeps the 50 skipped lines first in file and line order, whatever
  // order they are found in (names are resolved after all files are read).
  void Skip(uint16_t file, uint32_t line, SkipReason reason, std::string_view detail);
  uint64_t SkippedCount() const { return skippedCount_; }
  int KeptCount() const { return keptCount_; }
  const SkippedLine& Kept(int i) const { return kept_[i]; }

  void Take(Section section, uint64_t count = 1) { taken_[static_cast<int>(section)] += count; }
  uint64_t Taken(Section section) const { return taken_[static_cast<int>(section)]; }
  void TakeColourDefinition() { ++colourDefinitions_; }
  uint64_t ColourDefinitions() const { return colourDefinitions_; }
  // A colour name with no #define: the line is kept, drawn grey.
  void UnknownColour(std::string_view name);
  uint64_t UnknownColours() const { return unknownColours_; }
  const char* FirstUnknownColour() const { return firstUnknownColour_; }

  // The reading stopped at a limit: said once, with where.
  void Stop(const char* why) {
    if (stopped_[0] == '\0') CopyText(stopped_, sizeof stopped_, why);
  }
  const char* Stopped() const { return stopped_; }

  double seconds = 0.0;
  size_t mapBytes = 0;          // what the map keeps
  size_t readingPeakBytes = 0;  // the most the reading held besides
  const char* outcome = "";     // when the map could not be kept at all

  static void CopyText(char* to, size_t size, std::string_view text);

 private:
  FileReport files_[kMaxFiles];
  int fileCount_ = 0;
  int filesNotListed_ = 0;
  SkippedLine kept_[kMaxSkippedKept];
  int keptCount_ = 0;
  uint64_t skippedCount_ = 0;
  uint64_t taken_[static_cast<int>(Section::kCount)] = {};
  uint64_t colourDefinitions_ = 0;
  uint64_t unknownColours_ = 0;
  char firstUnknownColour_[32] = {};
  char stopped_[160] = {};
};

}  // namespace pelmora::sectors
