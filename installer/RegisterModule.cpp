#include "RegisterModule.h"

#include <vector>

#include "FileSystem.h"
#include "FolderRegistration.h"

namespace pelmora::installer {

namespace {

constexpr char kErrorCaption[] = "ERROR";

// A simulator that keeps its dll.xml under the application-data folder.
struct Simulator {
  const char* settingsFolder;  // under "<application data>\Microsoft\"
  const char* name;            // as the user is told
};

// FSX comes first: with FSX alone, everything is as it always was.
constexpr Simulator kSimulators[] = {{"FSX", "FSX"}, {"FSX-SE", "FSX-SE"}};

struct Installation {
  const Simulator* simulator;
  InstallPaths paths;
  FolderResult result;
};

std::string SettingsFolder(const std::string& appDataFolder, const Simulator& simulator) {
  return appDataFolder + kPathSeparator + "Microsoft" + kPathSeparator + simulator.settingsFolder + kPathSeparator;
}

// What one installation's part of the message says about its outcome.
std::string ResultText(const Installation& installation, const std::string& moduleName) {
  const std::string simulator = installation.simulator->name;
  switch (installation.result.outcome) {
    case FolderOutcome::Registered:
    case FolderOutcome::AlreadyListed: return "The module has been successfully registered in " + simulator + ".\n";
    case FolderOutcome::ListedDisabled:
      return "The module is listed in " + installation.paths.dllXml + " but disabled, so " + simulator +
             " does not load it. To enable it, open that file in a text editor, change <Disabled>True</Disabled> to "
             "<Disabled>False</Disabled> in the <Launch.Addon> entry named " +
             moduleName + ", and save it.\n";
    case FolderOutcome::Failed: break;
  }
  return installation.result.failureText;
}

// ... and about its log, when the log could not be written.
std::string OutcomeText(const Installation& installation, const std::string& moduleName) {
  std::string text = ResultText(installation, moduleName);
  if (!installation.result.logWritten) {
    text += "The install log " + installation.paths.log + " could not be written, so this run is not in it.\n";
  }
  return text;
}

// One message for all installations: an error when any failed, a warning
// when any has the module disabled, otherwise a success. With several
// installations each part starts with its simulator's name.
void ReportOutcomes(SetupPlatform& platform, const std::vector<Installation>& installations,
                    const std::string& moduleName) {
  bool failed = false;
  bool disabled = false;
  std::string text;
  for (const Installation& installation : installations) {
    failed = failed || installation.result.outcome == FolderOutcome::Failed;
    disabled = disabled || installation.result.outcome == FolderOutcome::ListedDisabled;
    if (installations.size() > 1) text += std::string(installation.simulator->name) + ": ";
    text += OutcomeText(installation, moduleName);
  }
  if (failed) {
    platform.ShowMessage(text, kErrorCaption, MessageIcon::Error);
  } else if (disabled) {
    platform.ShowMessage(text, "Warning", MessageIcon::Warning);
  } else {
    platform.ShowMessage(text, "Success", MessageIcon::Information);
  }
}

}  // namespace

bool RegisterModule(SetupPlatform& platform, const std::string& moduleName, const std::string& modulePath) {
  std::string appDataFolder;
  if (!platform.FindAppDataFolder(appDataFolder)) {
    platform.ShowMessage("Error in locating Application Data folder\n", kErrorCaption, MessageIcon::Error);
    return false;
  }
  // A simulator makes its folder on its first start; without one there is
  // nothing to register with, and creating it would only leave litter.
  std::vector<Installation> installations;
  for (const Simulator& simulator : kSimulators) {
    const std::string folder = SettingsFolder(appDataFolder, simulator);
    if (IsFolder(folder)) installations.push_back({&simulator, InstallPaths(folder, moduleName), {}});
  }
  if (installations.empty()) {
    platform.ShowMessage("The FSX folder " + SettingsFolder(appDataFolder, kSimulators[0]) +
                             " was not found. Start FSX once, then run this program again.\n",
                         kErrorCaption, MessageIcon::Error);
    return false;
  }
  bool allListed = true;
  for (Installation& installation : installations) {
    installation.result = RegisterInFolder(installation.paths, moduleName, modulePath, platform.Now());
    const FolderOutcome outcome = installation.result.outcome;
    allListed = allListed && (outcome == FolderOutcome::Registered || outcome == FolderOutcome::AlreadyListed);
  }
  ReportOutcomes(platform, installations, moduleName);
  return allListed;
}

}  // namespace pelmora::installer
