#include "FolderRun.h"

#include "InstallLog.h"
#include "TextFiles.h"

namespace pelmora::installer {

namespace {

// The other run's log is its own: nothing is written to it.
FolderResult LockFailure(FileLock::State state, const InstallPaths& paths) {
  if (state == FileLock::State::Busy) {
    return Failure("Another installation is running in " + paths.folder + ". Try again when it has finished." +
                   kNotChanged);
  }
  return Failure("Could not create the lock file " + paths.lockFile + "." + kNotChanged);
}

// The file dll.xml leads to, into `target`; the reason it must not be
// touched when that is a file the installer writes itself (a backup, the
// lock, the log, a temporary file), which the update would destroy, or when
// the links cannot be followed to their end. A dll.xml that leads to no
// regular file is refused when it is read.
std::string CheckDllXmlTarget(const InstallPaths& paths, std::string& target) {
  target = paths.dllXml;
  if (KindOf(paths.dllXml) != FileKind::Regular) return {};
  if (!ResolveLinks(paths.dllXml, target)) {
    return paths.dllXml + " is a symbolic link that could not be followed to the file it leads to." + kNotChanged;
  }
  // A log that is not a plain file is never opened, so only a plain one can clash.
  const bool logWritable = IsPlainFile(paths.log);
  for (const std::string& own : {paths.backup, paths.backup + ".tmp", paths.removalBackup, paths.removalBackup + ".tmp",
                                 paths.dllXml + ".tmp", paths.lockFile, paths.log}) {
    if ((own != paths.log || logWritable) && SameFile(paths.dllXml, own)) {
      return paths.dllXml + " and " + own + " are one file (through a link), which this program would write as both." +
             kNotChanged;
    }
  }
  return {};
}

}  // namespace

const char kNotChanged[] = " dll.xml was not changed.\n";

FolderResult Failure(const std::string& text) { return {FolderOutcome::Failed, text}; }

InstallPaths::InstallPaths(const std::string& settingsFolder, const std::string& moduleName)
    : folder(settingsFolder),
      dllXml(folder + "dll.xml"),
      backup(folder + "dll.xml.before_" + moduleName),
      removalBackup(backup + "_removal"),
      lockFile(folder + moduleName + ".lock"),
      log(folder + moduleName + ".log") {}

FolderResult RunInFolder(const InstallPaths& paths, RunKind kind, const LocalTime& now, const FolderWork& work) {
  // The log is opened under the lock, so the blocks of two runs never mix.
  const FileLock lock(paths.lockFile, kLockWaitMilliseconds);
  if (lock.state() != FileLock::State::Held) return LockFailure(lock.state(), paths);
  // Before the log is opened: dll.xml may be the log itself.
  std::string target;
  const std::string targetProblem = CheckDllXmlTarget(paths, target);
  if (!targetProblem.empty()) return Failure(targetProblem);

  OpenInstallLog(paths.log, kind == RunKind::Installation ? "INSTALLATION" : "REMOVAL", now);
  FolderResult result = work(target);
  result.logWritten = InstallLogWritten();
  return result;
}

FolderResult ReadFailure(ReadOutcome outcome, const InstallPaths& paths) {
  if (outcome == ReadOutcome::NotRegular) {
    WriteLogLine("dll.xml is not a regular file.\n");
    return Failure(paths.dllXml + " is not a regular file (a folder, a device or a pipe, for instance). Nothing " +
                   "was changed.\n");
  }
  WriteLogLine("Problem in opening files...\n");
  return Failure("Could not read " + paths.dllXml + ". It was not changed.\n");
}

FolderResult ReadOnlyFailure(const InstallPaths& paths, const std::string& change, const std::string& action) {
  WriteLogLine("dll.xml is read-only: not changed.\n");
  return Failure(paths.dllXml + " is read-only, so the module could not be " + change + ". To " + action +
                 " it, make the file writable (in its Properties, clear Read-only) and run this program again." +
                 kNotChanged);
}

BackupStep BackUp(const std::string& backupPath, const std::string& permissionsOf, const std::string& bytes) {
  switch (KindOf(backupPath)) {
    case FileKind::Regular: return BackupStep::Kept;
    case FileKind::Other: return BackupStep::NameTaken;
    case FileKind::Missing: break;
  }
  ReplacementFile backup(backupPath, permissionsOf);
  backup.WriteBytes(bytes);
  return backup.Commit() ? BackupStep::Made : BackupStep::Failed;
}

FolderResult BackupFailure(BackupStep step, const std::string& backupPath) {
  if (step == BackupStep::NameTaken) {
    WriteLogLine("Backup name taken by something that is not a file.\n");
    return Failure("The backup name " + backupPath + " is taken by something that is not a file (a folder, for " +
                   "instance)." + kNotChanged);
  }
  return Failure("Could not create the backup copy " + backupPath + "." + kNotChanged);
}

}  // namespace pelmora::installer
