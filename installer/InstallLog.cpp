/*
 * Keeps one log stream for the whole process and a failure flag beside it. Opening replaces the
 * stream, clears the flag and writes the start line; InstallLogWritten then judges the run from
 * both.
 */
#include "InstallLog.h"

#include "FileSystem.h"
#include "TextFiles.h"

#include <cstdio>

namespace pelmora::installer {

namespace {

// Process-wide: the stream of the run at work.
FileHandle& InstallLog() {
  static FileHandle log;
  return log;
}

bool& LogWriteFailed() {
  static bool failed = false;
  return failed;
}

std::string StartLine(const std::string& kind, const LocalTime& now) {
  char line[100];
  std::snprintf(line, sizeof line, "----- %s START - Date:%02d/%02d/%d - %02d:%02d -----\n", kind.c_str(),
                now.dayOfMonth, now.month, now.year, now.hour, now.minute);
  return line;
}

}  // namespace

bool OpenInstallLog(const std::string& logPath, const std::string& kind, const LocalTime& now) {
  // A later run in the same program replaces the stream instead of leaking it.
  InstallLog() = FileHandle(OpenLogFile(logPath));
  // Cleared before the start line is written, so that a failure on that very line still counts
  // against the new run.
  LogWriteFailed() = false;
  WriteLogLine(StartLine(kind, now));
  return static_cast<bool>(InstallLog());
}

void WriteLogLine(const std::string& line) {
  std::FILE* log = InstallLog().get();
  if (log == nullptr) {
    return;
  }
  const std::string bytes = ToCrLf(line);
  // Buffered bytes may fail only at the flush, so both results count. One lost line marks the run
  // until the next opening.
  if (std::fwrite(bytes.data(), 1, bytes.size(), log) != bytes.size() || std::fflush(log) != 0) {
    LogWriteFailed() = true;
  }
}

bool InstallLogWritten() { return InstallLog() && !LogWriteFailed(); }

void CloseInstallLog() { InstallLog().Close(); }

}  // namespace pelmora::installer
