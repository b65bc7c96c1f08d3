#include "RegisterModule.h"

#include "FileSystem.h"
#include "InstallLog.h"
#include "LaunchEntry.h"
#include "TextFiles.h"

#include <cstdio>

namespace pelmora::installer {

namespace {

constexpr char kErrorCaption[] = "ERROR";

struct InstallPaths {
  std::string fsxFolder;  // ends with a separator
  std::string dllXml;
  std::string backup;
};

InstallPaths MakeInstallPaths(const std::string& appDataFolder, const std::string& moduleName) {
  InstallPaths paths;
  paths.fsxFolder = appDataFolder + kPathSeparator + "Microsoft" + kPathSeparator + "FSX" + kPathSeparator;
  paths.dllXml = paths.fsxFolder + "dll.xml";
  paths.backup = paths.fsxFolder + "dll.xml.before_" + moduleName;
  return paths;
}

enum class BackupStep { Made, NotMade, Failed };

// A backup already there is kept: it holds dll.xml as it was before the
// module was first added, which is what its name promises and what the user
// would go back to. The copy leaves dll.xml itself in place, so no moment
// comes when FSX or the user finds it missing.
BackupStep BackUpDllXml(const InstallPaths& paths) {
  if (!PathExists(paths.dllXml) || PathExists(paths.backup)) {
    WriteLogLine("Rename return non-null value.\n");
    return BackupStep::NotMade;
  }
  if (CopyFileBytes(paths.dllXml, paths.backup) != CopyOutcome::Done) {
    WriteLogLine("Rename return non-null value.\n");
    return BackupStep::Failed;
  }
  WriteLogLine("Rename successful.\n");
  return BackupStep::Made;
}

std::string FailureText(EntryResult result, const InstallPaths& paths) {
  switch (result) {
    case EntryResult::SourceUnreadable: return "Could not read " + paths.dllXml + ". It was not changed.\n";
    case EntryResult::TargetUnwritable:
      return "Could not write the new dll.xml in " + paths.fsxFolder + ". dll.xml was not changed.\n";
    case EntryResult::NoClosingTag:
      return "No line of dll.xml begins with the closing tag </SimBase.Document>, so the module "
             "could not be added. dll.xml was not changed.\n";
    case EntryResult::Done: break;
  }
  return {};
}

// Reads the current dll.xml, not the backup: the backup may be older.
EntryResult UpdateDllXml(const InstallPaths& paths, const std::string& moduleName, const std::string& modulePath) {
  if (!PathExists(paths.dllXml)) {
    return WriteNewDllXml(paths.dllXml, moduleName, modulePath);
  }
  return InsertLaunchEntry(paths.dllXml, paths.dllXml, moduleName, modulePath);
}

}  // namespace

bool RegisterModule(SetupPlatform& platform, const std::string& moduleName, const std::string& modulePath) {
  std::string appDataFolder;
  if (!platform.FindAppDataFolder(appDataFolder)) {
    platform.ShowMessage("Error in locating Application Data folder\n", kErrorCaption, MessageIcon::Error);
    return false;
  }
  const InstallPaths paths = MakeInstallPaths(appDataFolder, moduleName);
  // FSX makes this folder on its first start; without it there is no FSX
  // to register with, and creating it would only leave litter behind.
  if (!IsFolder(paths.fsxFolder)) {
    platform.ShowMessage("The FSX folder " + paths.fsxFolder +
                             " was not found. Start FSX once, then run "
                             "this program again.\n",
                         kErrorCaption, MessageIcon::Error);
    return false;
  }
  OpenInstallLog(paths.fsxFolder, moduleName, platform.Now());
  const BackupStep backup = BackUpDllXml(paths);
  if (backup == BackupStep::Failed) {
    platform.ShowMessage("Could not create the backup copy " + paths.backup + ". dll.xml was not changed.\n",
                         kErrorCaption, MessageIcon::Error);
    return false;
  }
  const EntryResult result = UpdateDllXml(paths, moduleName, modulePath);
  if (result != EntryResult::Done) {
    // A failed run leaves no backup of its own behind: the next run makes it afresh.
    if (backup == BackupStep::Made) {
      std::remove(paths.backup.c_str());
    }
    platform.ShowMessage(FailureText(result, paths), kErrorCaption, MessageIcon::Error);
    return false;
  }
  WriteLogLine("Update successful.\n");
  platform.ShowMessage("The module has been successfully registered in FSX.\n", "Success", MessageIcon::Information);
  return true;
}

bool RegisterModule(const std::string& moduleName, const std::string& modulePath) {
  return RegisterModule(SystemPlatform(), moduleName, modulePath);
}

}  // namespace pelmora::installer
