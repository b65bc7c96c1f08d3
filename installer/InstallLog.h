#pragma once

#include "SetupPlatform.h"

#include <string>

namespace pelmora::installer {

// The install log "<FSX folder><module name>.log": one stream for the whole
// program run, appended to, each line with CR LF. When the log could not be
// opened, every write is skipped and the run goes on without it.

// Opens (or reopens) the log for appending and writes the run's start line
// with `now`. Returns whether the log is open.
bool OpenInstallLog(const std::string& fsxFolder, const std::string& moduleName, const LocalTime& now);

// Appends one line; `line` ends with "\n". Each line is flushed at once, so
// the log tells how far a run came even if the program dies after it.
void WriteLogLine(const std::string& line);

void CloseInstallLog();

}  // namespace pelmora::installer
