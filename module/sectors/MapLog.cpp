/*
 * Turns a load report into the lines of map.log. FormatMapLog puts one LogText over the caller's
 * array and hands it through Files, Sections and Skipped, which add their lines in that order. An
 * append that fails does not end the work: LogText remembers it, later lines are still tried, and
 * the caller learns of it at the end.
 */
#include "MapLog.h"

#include "sectors/SectorMap.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace pelmora::sectors {

namespace {

class LogText {
 public:
  explicit LogText(FlatArray<char>& text) : text_(text) {}
  // One line; numbers only as integers, so that the host's locale cannot
  // change them.
  void Line(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof line - 2, format, args);
    va_end(args);
    if (length < 0) return;
    // vsnprintf returns the full length even when it cut the line. A line of 600 characters leaves
    // 509 in the buffer, and CR and LF then take places 509 and 510, the first over the ending
    // NUL.
    size_t size = static_cast<size_t>(length) < sizeof line - 2 ? static_cast<size_t>(length) : sizeof line - 3;
    line[size++] = '\r';
    line[size++] = '\n';
    // Append comes first in the expression, so it runs even after an earlier failure.
    ok_ = text_.Append(line, size) && ok_;
  }
  bool Ok() const { return ok_; }

 private:
  FlatArray<char>& text_;
  bool ok_ = true;
};

void Files(const LoadReport& report, LogText& log) {
  log.Line("Files: %d", report.FileCount());
  for (int i = 0; i < report.FileCount(); ++i) {
    const FileReport& file = report.File(i);
    log.Line("  %s: %" PRIu64 " bytes, %" PRIu32 " lines read, %" PRIu32 " skipped%s%s", file.name, file.bytes,
             file.lines, file.skipped, file.problem[0] != '\0' ? "; " : "", file.problem);
  }
  if (report.FilesNotListed() > 0) log.Line("  %d more files not read (at most 256)", report.FilesNotListed());
}

void Sections(const LoadReport& report, LogText& log) {
  log.Line("Taken:");
  log.Line("  #define: %" PRIu64 " colours", report.ColourDefinitions());
  // Counts through the enum, so a section's place between Info and Labels is what gives it a line.
  for (int s = static_cast<int>(Section::Info); s <= static_cast<int>(Section::Labels); ++s) {
    const Section section = static_cast<Section>(s);
    const char* what = section == Section::Info ? "lines" : "entries";
    log.Line("  %s: %" PRIu64 " %s", SectionTitle(section), report.Taken(section), what);
  }
  if (report.UnknownColours() > 0) {
    log.Line("  %" PRIu64 " entries name a colour with no #define (first: %s): drawn grey", report.UnknownColours(),
             report.FirstUnknownColour());
  }
}

void Skipped(const LoadReport& report, LogText& log) {
  // The note depends on lines left out: with 51 skipped and 50 kept it appears, with 50 and 50 it
  // does not.
  log.Line("Skipped lines: %" PRIu64 "%s", report.SkippedCount(),
           report.SkippedCount() > static_cast<uint64_t>(report.KeptCount()) ? " (the first 50 below)" : "");
  for (int i = 0; i < report.KeptCount(); ++i) {
    const SkippedLine& line = report.Kept(i);
    const char* file = line.file < report.FileCount() ? report.File(line.file).name : "?";
    log.Line("  %s:%" PRIu32 ": %s%s%s", file, line.line, ReasonText(line.reason), line.detail[0] != '\0' ? ": " : "",
             line.detail);
  }
}

}  // namespace

bool FormatMapLog(const LoadReport& report, std::string_view folder, FlatArray<char>& text) {
  LogText log(text);
  log.Line("Pelmora map");
  log.Line("Folder: %.*s", static_cast<int>(folder.size()), folder.data());
  Files(report, log);
  Sections(report, log);
  Skipped(report, log);
  if (report.Stopped()[0] != '\0') log.Line("Stopped: %s", report.Stopped());
  if (report.outcome[0] != '\0') log.Line("Not kept: %s", report.outcome);
  // Adding 0.5 rounds to the nearest: 0.0126 s is 12.6, then 13.1, and is cut to 13 ms.
  log.Line("Time: %" PRId64 " ms", static_cast<int64_t>(report.seconds * 1000.0 + 0.5));
  log.Line("Memory: %" PRIu64 " bytes kept for the map (at most %" PRIu64 "), %" PRIu64 " bytes at most while reading",
           static_cast<uint64_t>(report.mapBytes), static_cast<uint64_t>(kMapLimitBytes),
           static_cast<uint64_t>(report.readingPeakBytes));
  return log.Ok();
}

}  // namespace pelmora::sectors
