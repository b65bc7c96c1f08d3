#pragma once

#include <string>

namespace pelmora::installer {

// What the installer asks of the operating system for one registration run:
// where the user's application data lives, a way to tell the user something,
// and the local time for the log. Tests replace all three.

enum class MessageIcon { Error, Warning, Information };

struct LocalTime {
  int year;        // four digits
  int month;       // 1-12
  int dayOfMonth;  // 1-31
  int hour;        // 0-23
  int minute;      // 0-59
};

class SetupPlatform {
 public:
  virtual ~SetupPlatform() = default;

  // The user's application-data folder, without a trailing separator.
  // Returns false when the system cannot name it.
  virtual bool FindAppDataFolder(std::string& folder);

  // A modal message; returns once the user has dismissed it.
  virtual void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) = 0;

  // The C library's local time, the same call on every platform.
  virtual LocalTime Now();
};

// The application-data folder as the system names it: the shell's on
// Windows, the environment variable APPDATA (unset or empty: none) on Linux.
bool FindSystemAppDataFolder(std::string& folder);

}  // namespace pelmora::installer
