#include "FolderRegistration.h"

#include <cstdio>

#include "DllXmlScan.h"
#include "FileSystem.h"
#include "InstallLog.h"
#include "LaunchEntry.h"
#include "TextFiles.h"

namespace pelmora::installer {

namespace {

FolderResult Failure(const std::string& text) { return {FolderOutcome::Failed, text}; }

const char kNotChanged[] = " dll.xml was not changed.\n";

enum class BackupStep { Made, Kept, Failed, NameTaken };

// A backup already there is kept: it holds dll.xml as it was before the
// module was first added, which is what its name promises and what the user
// would go back to. The backup is written from the bytes the new dll.xml is
// made of, and dll.xml itself stays in place, so no moment comes when FSX
// or the user finds it missing.
BackupStep BackUp(const InstallPaths& paths, const std::string& dllXmlTarget, const std::string& dllXmlBytes) {
  switch (KindOf(paths.backup)) {
    case FileKind::Regular: WriteLogLine("Rename return non-null value.\n"); return BackupStep::Kept;
    case FileKind::Other:
      WriteLogLine("Rename return non-null value.\n");
      WriteLogLine("Backup name taken by something that is not a file.\n");
      return BackupStep::NameTaken;
    case FileKind::Missing: break;
  }
  ReplacementFile backup(paths.backup, dllXmlTarget);
  backup.WriteBytes(dllXmlBytes);
  if (!backup.Commit()) {
    WriteLogLine("Rename return non-null value.\n");
    return BackupStep::Failed;
  }
  WriteLogLine("Rename successful.\n");
  return BackupStep::Made;
}

// The other run's log is its own: nothing is written to it.
FolderResult LockFailure(FileLock::State state, const InstallPaths& paths) {
  if (state == FileLock::State::Busy) {
    return Failure("Another installation is running in " + paths.folder + ". Try again when it has finished." +
                   kNotChanged);
  }
  return Failure("Could not create the lock file " + paths.lockFile + "." + kNotChanged);
}

// The file dll.xml leads to, into `target`; the reason it must not be
// touched when that is a file the installer writes itself (the backup, the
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
  for (const std::string& own :
       {paths.backup, paths.backup + ".tmp", paths.dllXml + ".tmp", paths.lockFile, paths.log}) {
    if ((own != paths.log || logWritable) && SameFile(paths.dllXml, own)) {
      return paths.dllXml + " and " + own + " are one file (through a link), which this program would write as both." +
             kNotChanged;
    }
  }
  return {};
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

FolderResult Unchanged(Listing listing) {
  WriteLogLine("Module name already in dll.xml\n");
  if (listing == Listing::Disabled) {
    WriteLogLine("Module disabled in dll.xml: not changed.\n");
    return {FolderOutcome::ListedDisabled, {}};
  }
  WriteLogLine("dll.xml not changed.\n");
  return {FolderOutcome::AlreadyListed, {}};
}

FolderResult BackupFailure(BackupStep step, const InstallPaths& paths) {
  if (step == BackupStep::NameTaken) {
    return Failure("The backup name " + paths.backup + " is taken by something that is not a file (a folder, for " +
                   "instance)." + kNotChanged);
  }
  return Failure("Could not create the backup copy " + paths.backup + "." + kNotChanged);
}

// A read-only dll.xml was made so by its user or a tool, to keep it as it
// is: it is left so, and the user is told how to go on.
FolderResult ReadOnlyFailure(const InstallPaths& paths) {
  WriteLogLine("dll.xml is read-only: not changed.\n");
  return Failure(paths.dllXml +
                 " is read-only, so the module could not be added. To add it, make the file writable (in its "
                 "Properties, clear Read-only) and run this program again." +
                 kNotChanged);
}

// dll.xml exists and has been read: add the entry to the file it leads to,
// with a backup.
FolderResult ExtendDllXml(const InstallPaths& paths, const std::string& target, const std::string& old,
                          const std::string& moduleName, const std::string& modulePath) {
  const DllXmlLayout layout = ScanDllXml(old, moduleName, FileNameOf(modulePath));
  if (layout.listing != Listing::None) return Unchanged(layout.listing);
  if (layout.entryAt == std::string::npos) {
    WriteLogLine("Closing tag not found in dll.xml\n");
    return Failure(
        "dll.xml has no closing tag </SimBase.Document> outside comments and CDATA sections, so the module could "
        "not be added." +
        std::string(kNotChanged));
  }
  if (IsReadOnly(target)) return ReadOnlyFailure(paths);
  const BackupStep backup = BackUp(paths, target, old);
  if (backup == BackupStep::Failed || backup == BackupStep::NameTaken) return BackupFailure(backup, paths);
  const std::string entry =
      (layout.breakBefore ? layout.lineEnd : "") + LaunchEntry(moduleName, modulePath, layout.lineEnd);
  if (InsertLaunchEntry(target, old, layout.entryAt, entry) != EntryResult::Done) {
    // A failed run leaves no backup of its own behind: the next run makes it afresh.
    if (backup == BackupStep::Made && std::remove(paths.backup.c_str()) == 0) {
      WriteLogLine("Backup removed because the update failed.\n");
    }
    return Failure("Could not write the new dll.xml in " + paths.folder + "." + kNotChanged);
  }
  WriteLogLine("Update successful.\n");
  return {FolderOutcome::Registered, {}};
}

// The part of a run that the log records.
FolderResult RegisterLogged(const InstallPaths& paths, const std::string& target, const std::string& moduleName,
                            const std::string& modulePath) {
  std::string old;
  const ReadOutcome read = ReadRegularFile(paths.dllXml, old);
  if (read == ReadOutcome::Done) return ExtendDllXml(paths, target, old, moduleName, modulePath);
  if (read != ReadOutcome::Missing) return ReadFailure(read, paths);

  WriteLogLine("Rename return non-null value.\n");
  if (WriteNewDllXml(paths.dllXml, moduleName, modulePath) != EntryResult::Done) {
    return Failure("Could not write the new dll.xml in " + paths.folder + "." + kNotChanged);
  }
  WriteLogLine("Update successful.\n");
  return {FolderOutcome::Registered, {}};
}

}  // namespace

InstallPaths::InstallPaths(const std::string& settingsFolder, const std::string& moduleName)
    : folder(settingsFolder),
      dllXml(folder + "dll.xml"),
      backup(folder + "dll.xml.before_" + moduleName),
      lockFile(folder + moduleName + ".lock"),
      log(folder + moduleName + ".log") {}

FolderResult RegisterInFolder(const InstallPaths& paths, const std::string& moduleName, const std::string& modulePath,
                              const LocalTime& now) {
  // The log is opened under the lock, so the blocks of two runs never mix.
  const FileLock lock(paths.lockFile, kLockWaitMilliseconds);
  if (lock.state() != FileLock::State::Held) return LockFailure(lock.state(), paths);
  // Before the log is opened: dll.xml may be the log itself.
  std::string target;
  const std::string targetProblem = CheckDllXmlTarget(paths, target);
  if (!targetProblem.empty()) return Failure(targetProblem);

  OpenInstallLog(paths.log, now);
  FolderResult result = RegisterLogged(paths, target, moduleName, modulePath);
  result.logWritten = InstallLogWritten();
  return result;
}

}  // namespace pelmora::installer
