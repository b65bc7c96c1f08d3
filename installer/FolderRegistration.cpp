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
BackupStep BackUp(const InstallPaths& paths, const std::string& dllXmlBytes) {
  switch (KindOf(paths.backup)) {
    case FileKind::Regular: WriteLogLine("Rename return non-null value.\n"); return BackupStep::Kept;
    case FileKind::Other:
      WriteLogLine("Rename return non-null value.\n");
      WriteLogLine("Backup name taken by something that is not a file.\n");
      return BackupStep::NameTaken;
    case FileKind::Missing: break;
  }
  ReplacementFile backup(paths.backup);
  backup.WriteBytes(dllXmlBytes);
  if (!backup.Commit()) {
    WriteLogLine("Rename return non-null value.\n");
    return BackupStep::Failed;
  }
  WriteLogLine("Rename successful.\n");
  return BackupStep::Made;
}

FolderResult LockFailure(FileLock::State state, const InstallPaths& paths) {
  if (state == FileLock::State::Busy) {
    WriteLogLine("Another installation is running: nothing changed.\n");
    return Failure("Another installation is running in " + paths.folder + ". Try again when it has finished." +
                   kNotChanged);
  }
  WriteLogLine("Problem in locking files...\n");
  return Failure("Could not create the lock file " + paths.lockFile + "." + kNotChanged);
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

// dll.xml exists and has been read: add the entry to it, with a backup.
FolderResult ExtendDllXml(const InstallPaths& paths, const std::string& old, const std::string& moduleName,
                          const std::string& modulePath) {
  const DllXmlLayout layout = ScanDllXml(old, moduleName, FileNameOf(modulePath));
  if (layout.listing != Listing::None) return Unchanged(layout.listing);
  if (layout.closingLine == std::string::npos) {
    WriteLogLine("Closing tag not found in dll.xml\n");
    return Failure(
        "No line of dll.xml begins with the closing tag </SimBase.Document> outside comments and CDATA sections, so "
        "the module could not be added." +
        std::string(kNotChanged));
  }
  const BackupStep backup = BackUp(paths, old);
  if (backup == BackupStep::Failed || backup == BackupStep::NameTaken) return BackupFailure(backup, paths);
  const std::string entry = LaunchEntry(moduleName, modulePath, layout.lineEnd);
  if (InsertLaunchEntry(ResolveLinks(paths.dllXml), old, layout.closingLine, entry) != EntryResult::Done) {
    // A failed run leaves no backup of its own behind: the next run makes it afresh.
    if (backup == BackupStep::Made && std::remove(paths.backup.c_str()) == 0) {
      WriteLogLine("Backup removed because the update failed.\n");
    }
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
      lockFile(folder + moduleName + ".lock") {}

FolderResult RegisterInFolder(const InstallPaths& paths, const std::string& moduleName, const std::string& modulePath,
                              const LocalTime& now) {
  // The log is opened under the lock, so the blocks of two runs never mix.
  const FileLock lock(paths.lockFile, kLockWaitMilliseconds);
  OpenInstallLog(paths.folder, moduleName, now);
  if (lock.state() != FileLock::State::Held) return LockFailure(lock.state(), paths);

  std::string old;
  const ReadOutcome read = ReadRegularFile(paths.dllXml, old);
  if (read == ReadOutcome::Done) return ExtendDllXml(paths, old, moduleName, modulePath);
  if (read != ReadOutcome::Missing) return ReadFailure(read, paths);

  WriteLogLine("Rename return non-null value.\n");
  if (WriteNewDllXml(paths.dllXml, moduleName, modulePath) != EntryResult::Done) {
    return Failure("Could not write the new dll.xml in " + paths.folder + "." + kNotChanged);
  }
  WriteLogLine("Update successful.\n");
  return {FolderOutcome::Registered, {}};
}

}  // namespace pelmora::installer
