#include "RegisterModule.h"

#include <vector>

#include "FileSystem.h"
#include "FolderRegistration.h"
#include "FolderRemoval.h"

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
    case FolderOutcome::Removed: return moduleName + " removed\n";
    case FolderOutcome::NotListed: return moduleName + " was not listed\n";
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

// The installations under the application-data folder. A simulator makes
// its folder on its first start; without one there is nothing to work on,
// and creating it would only leave litter. Empty, after an error message,
// when none is found.
std::vector<Installation> FindInstallations(SetupPlatform& platform, const std::string& moduleName) {
  std::vector<Installation> installations;
  std::string appDataFolder;
  if (!platform.FindAppDataFolder(appDataFolder)) {
    platform.ShowMessage("Error in locating Application Data folder\n", kErrorCaption, MessageIcon::Error);
    return installations;
  }
  for (const Simulator& simulator : kSimulators) {
    const std::string folder = SettingsFolder(appDataFolder, simulator);
    if (IsFolder(folder)) installations.push_back({&simulator, InstallPaths(folder, moduleName), {}});
  }
  if (installations.empty()) {
    platform.ShowMessage("The FSX folder " + SettingsFolder(appDataFolder, kSimulators[0]) +
                             " was not found. Start FSX once, then run this program again.\n",
                         kErrorCaption, MessageIcon::Error);
  }
  return installations;
}

using FolderTask = FolderResult (*)(const InstallPaths&, const std::string&, const std::string&, const LocalTime&);

// Runs `run` in every installation found and reports; true when each ended
// in one of the two good outcomes.
bool RunEverywhere(SetupPlatform& platform, const std::string& moduleName, const std::string& modulePath,
                   FolderTask run, FolderOutcome done, FolderOutcome unchanged) {
  std::vector<Installation> installations = FindInstallations(platform, moduleName);
  if (installations.empty()) return false;
  bool allGood = true;
  for (Installation& installation : installations) {
    installation.result = run(installation.paths, moduleName, modulePath, platform.Now());
    const FolderOutcome outcome = installation.result.outcome;
    allGood = allGood && (outcome == done || outcome == unchanged);
  }
  ReportOutcomes(platform, installations, moduleName);
  return allGood;
}

char AsciiLower(char byte) { return (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte; }

}  // namespace

bool RegisterModule(SetupPlatform& platform, const std::string& moduleName, const std::string& modulePath) {
  return RunEverywhere(platform, moduleName, modulePath, RegisterInFolder, FolderOutcome::Registered,
                       FolderOutcome::AlreadyListed);
}

bool RemoveModule(SetupPlatform& platform, const std::string& moduleName, const std::string& modulePath) {
  return RunEverywhere(platform, moduleName, modulePath, RemoveFromFolder, FolderOutcome::Removed,
                       FolderOutcome::NotListed);
}

SetupMode ModeFromArguments(const std::string& arguments) {
  const std::size_t first = arguments.find_first_not_of(" \t");
  std::string word;
  if (first != std::string::npos) {
    for (std::size_t i = first; i <= arguments.find_last_not_of(" \t"); ++i) word += AsciiLower(arguments[i]);
  }
  return (word == "/remove" || word == "/uninstall") ? SetupMode::Remove : SetupMode::Register;
}

bool RunSetup(SetupPlatform& platform, SetupMode mode) {
  if (mode == SetupMode::Remove) return RemoveModule(platform, kPelmoraModuleName, kPelmoraModulePath);
  return RegisterModule(platform, kPelmoraModuleName, kPelmoraModulePath);
}

}  // namespace pelmora::installer
