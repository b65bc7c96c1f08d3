#include "FolderRemoval.h"

#include <cstdio>

#include "DllXmlScan.h"
#include "FileSystem.h"
#include "InstallLog.h"
#include "LaunchEntry.h"

namespace pelmora::installer {

namespace {

FolderResult NotListed(const char* logLine) {
  WriteLogLine(logLine);
  return {FolderOutcome::NotListed, {}};
}

void LogBackup(BackupStep step, const InstallPaths& paths) {
  const std::string name = paths.removalBackup.substr(paths.folder.size());
  switch (step) {
    case BackupStep::Made: WriteLogLine("Backup " + name + " written.\n"); break;
    case BackupStep::Kept: WriteLogLine("Backup " + name + " kept from an earlier removal.\n"); break;
    case BackupStep::Failed: WriteLogLine("Problem in writing the backup...\n"); break;
    case BackupStep::NameTaken: break;  // BackupFailure says it
  }
}

// dll.xml exists and has been read: take the listings out of the file it
// leads to, with a backup.
FolderResult ShortenDllXml(const InstallPaths& paths, const std::string& target, const std::string& old,
                           const std::string& moduleName, const std::string& modulePath) {
  const DllXmlLayout layout = ScanDllXml(old, moduleName, FileNameOf(modulePath));
  if (layout.listings.empty()) return NotListed("Module not listed in dll.xml: not changed.\n");
  WriteLogLine("Module listed in dll.xml: " + std::to_string(layout.listings.size()) + " entries to remove.\n");
  if (IsReadOnly(target)) return ReadOnlyFailure(paths, "removed", "remove");
  const BackupStep backup = BackUp(paths.removalBackup, target, old);
  LogBackup(backup, paths);
  if (backup == BackupStep::Failed || backup == BackupStep::NameTaken) {
    return BackupFailure(backup, paths.removalBackup);
  }
  if (ReplaceDllXml(target, WithoutListings(old, layout.listings)) != EntryResult::Done) {
    if (backup == BackupStep::Made && std::remove(paths.removalBackup.c_str()) == 0) {
      WriteLogLine("Backup removed because the update failed.\n");
    }
    return Failure("Could not write the new dll.xml in " + paths.folder + "." + kNotChanged);
  }
  WriteLogLine("Removal successful.\n");
  return {FolderOutcome::Removed, {}};
}

}  // namespace

FolderResult RemoveFromFolder(const InstallPaths& paths, const std::string& moduleName, const std::string& modulePath,
                              const LocalTime& now) {
  return RunInFolder(paths, RunKind::Removal, now, [&](const std::string& target) {
    std::string old;
    const ReadOutcome read = ReadRegularFile(paths.dllXml, old);
    if (read == ReadOutcome::Missing) return NotListed("dll.xml not found: nothing to remove.\n");
    if (read != ReadOutcome::Done) return ReadFailure(read, paths);
    return ShortenDllXml(paths, target, old, moduleName, modulePath);
  });
}

}  // namespace pelmora::installer
