#pragma once

#include "SetupPlatform.h"

#include <string>

namespace pelmora::installer {

// The install log "<FSX folder><module name>.log": one stream at a time,
// appended to, each line with CR LF. It is opened only as a regular file of
// its own (see OpenLogFile). When it could not be opened, every write is
// skipped and the run goes on without it.

// Opens (or reopens) the log for appending and writes the run's start line
// "----- <kind> START - Date:..." with `now`; `kind` is "INSTALLATION" or
// "REMOVAL". Returns whether the log is open.
bool OpenInstallLog(const std::string& logPath, const std::string& kind, const LocalTime& now);

// Appends one line; `line` ends with "\n". Each line is flushed at once, so
// the log tells how far a run came even if the program dies after it.
void WriteLogLine(const std::string& line);

// Whether every line since the log was opened reached it.
bool InstallLogWritten();

void CloseInstallLog();

}  // namespace pelmora::installer
