#pragma once

#include <functional>
#include <string>

#include "FileSystem.h"
#include "SetupPlatform.h"

namespace pelmora::installer {

// What registering and removing have in common in one simulator's settings
// folder: the names of the files, the lock, the checks of dll.xml before it
// is touched, the log, the backup and the failures they report.

// The files of one run, all in one simulator's settings folder.
struct InstallPaths {
  InstallPaths(const std::string& settingsFolder, const std::string& moduleName);

  std::string folder;  // ends with a separator
  std::string dllXml;
  std::string backup;         // "dll.xml.before_<module name>"
  std::string removalBackup;  // "dll.xml.before_<module name>_removal"
  std::string lockFile;       // "<module name>.lock", only while a run holds it
  std::string log;            // "<module name>.log"
};

enum class FolderOutcome {
  Registered,      // the entry was added (or a new dll.xml written)
  AlreadyListed,   // an enabled entry names the module; nothing was touched
  ListedDisabled,  // only disabled entries name it; nothing was touched
  Removed,         // every listing of the module was taken out
  NotListed,       // nothing listed the module; nothing was touched
  Failed,          // nothing was changed; `failureText` tells the user why
};

struct FolderResult {
  FolderOutcome outcome;
  std::string failureText;
  bool logWritten = true;  // false when the run's log could not be written
};

FolderResult Failure(const std::string& text);

// Ends every failure text: nothing was written.
extern const char kNotChanged[];

// How long a run waits for another one on the same folder to finish.
constexpr int kLockWaitMilliseconds = 5000;

enum class RunKind { Installation, Removal };

// The part of a run that works on dll.xml, given the file dll.xml leads to
// (through its symbolic links).
using FolderWork = std::function<FolderResult(const std::string& dllXmlTarget)>;

// Runs `work` under the folder's lock, with the log open and its start line
// for `kind` written. Refused before anything is written, the log included:
// a run that does not get the lock, and a dll.xml that leads onto a file
// the installer writes itself or cannot be followed to its end.
FolderResult RunInFolder(const InstallPaths& paths, RunKind kind, const LocalTime& now, const FolderWork& work);

// Logs why dll.xml could not be read and says so.
FolderResult ReadFailure(ReadOutcome outcome, const InstallPaths& paths);

// A read-only dll.xml was made so by its user or a tool, to keep it as it
// is: it is left so, and the user is told how to go on. `change` says what
// could not be done ("added"), `action` what to do ("add").
FolderResult ReadOnlyFailure(const InstallPaths& paths, const std::string& change, const std::string& action);

enum class BackupStep { Made, Kept, Failed, NameTaken };

// Writes `bytes` to the backup `backupPath` with the permissions of the file
// `permissionsOf`, unless a backup is there already: that one is kept, as
// it holds dll.xml from before the first such run, which is what its name
// promises. A name taken by something that is no regular file is left
// alone. dll.xml itself stays in place throughout.
BackupStep BackUp(const std::string& backupPath, const std::string& permissionsOf, const std::string& bytes);

FolderResult BackupFailure(BackupStep step, const std::string& backupPath);

}  // namespace pelmora::installer
