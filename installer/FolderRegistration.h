#pragma once

#include <string>

#include "SetupPlatform.h"

namespace pelmora::installer {

// The files of one registration, all in one simulator's settings folder.
struct InstallPaths {
  InstallPaths(const std::string& settingsFolder, const std::string& moduleName);

  std::string folder;  // ends with a separator
  std::string dllXml;
  std::string backup;    // "dll.xml.before_<module name>"
  std::string lockFile;  // "<module name>.lock", only while a run holds it
  std::string log;       // "<module name>.log"
};

enum class FolderOutcome {
  Registered,      // the entry was added (or a new dll.xml written)
  AlreadyListed,   // an enabled entry names the module; nothing was touched
  ListedDisabled,  // only disabled entries name it; nothing was touched
  Failed,          // nothing was changed; `failureText` tells the user why
};

struct FolderResult {
  FolderOutcome outcome;
  std::string failureText;
  bool logWritten = true;  // false when the run's log could not be written
};

// How long a run waits for another one on the same folder to finish.
constexpr int kLockWaitMilliseconds = 5000;

// Registers the module in one folder: under the folder's lock, logs the run
// in "<module name>.log" there, reads dll.xml, and unless the module is
// listed already or dll.xml has no place for the entry, keeps a backup of
// dll.xml (an older backup is kept instead) and replaces dll.xml with itself
// plus the entry, both with dll.xml's permissions. A symbolic link named
// dll.xml stays a link: the file it leads to is the one replaced. Refused,
// with nothing changed: a read-only dll.xml, and one that leads onto a file
// the installer writes itself or cannot be followed to its end. A run
// without the lock writes nothing, the log included.
FolderResult RegisterInFolder(const InstallPaths& paths, const std::string& moduleName, const std::string& modulePath,
                              const LocalTime& now);

}  // namespace pelmora::installer
