#include "InstallLog.h"

#include "TextFiles.h"

#include <cstdio>

namespace pelmora::installer {

namespace {

// Process-wide: the log stays open from the first run until the program ends.
FileHandle& InstallLog() {
  static FileHandle log;
  return log;
}

std::string StartLine(const LocalTime& now) {
  char line[100];
  std::snprintf(line, sizeof line, "----- INSTALLATION START - Date:%02d/%02d/%d - %02d:%02d -----\n", now.dayOfMonth,
                now.month, now.year, now.hour, now.minute);
  return line;
}

}  // namespace

bool OpenInstallLog(const std::string& fsxFolder, const std::string& moduleName, const LocalTime& now) {
  // A later run in the same program replaces the stream instead of leaking it.
  InstallLog() = OpenFile(fsxFolder + moduleName + ".log", "ab");
  WriteLogLine(StartLine(now));
  return static_cast<bool>(InstallLog());
}

void WriteLogLine(const std::string& line) {
  std::FILE* log = InstallLog().get();
  if (log == nullptr) {
    return;
  }
  const std::string bytes = ToCrLf(line);
  std::fwrite(bytes.data(), 1, bytes.size(), log);
  std::fflush(log);
}

void CloseInstallLog() { InstallLog().Close(); }

}  // namespace pelmora::installer
