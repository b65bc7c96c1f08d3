#include "FolderRegistration.h"

#include <cstdio>

#include "DllXmlScan.h"
#include "FileSystem.h"
#include "InstallLog.h"
#include "LaunchEntry.h"

namespace pelmora::installer {

namespace {

FolderResult Unchanged(Listing listing) {
  WriteLogLine("Module name already in dll.xml\n");
  if (listing == Listing::Disabled) {
    WriteLogLine("Module disabled in dll.xml: not changed.\n");
    return {FolderOutcome::ListedDisabled, {}};
  }
  WriteLogLine("dll.xml not changed.\n");
  return {FolderOutcome::AlreadyListed, {}};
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
  if (IsReadOnly(target)) return ReadOnlyFailure(paths, "added", "add");
  const BackupStep backup = BackUp(paths.backup, target, old);
  WriteLogLine(backup == BackupStep::Made ? "Rename successful.\n" : "Rename return non-null value.\n");
  if (backup == BackupStep::Failed || backup == BackupStep::NameTaken) return BackupFailure(backup, paths.backup);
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

FolderResult RegisterInFolder(const InstallPaths& paths, const std::string& moduleName, const std::string& modulePath,
                              const LocalTime& now) {
  return RunInFolder(paths, RunKind::Installation, now,
                     [&](const std::string& target) { return RegisterLogged(paths, target, moduleName, modulePath); });
}

}  // namespace pelmora::installer
