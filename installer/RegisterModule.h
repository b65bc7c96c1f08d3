#pragma once

#include <string>

#include "SetupPlatform.h"

namespace pelmora::installer {

// What the dialog's OK button registers or removes.
constexpr char kPelmoraModuleName[] = "Pelmora";
constexpr char kPelmoraModulePath[] = "Addon Modules\\Pelmora.dll";

// Adds the module's entry to the dll.xml of every installation found under
// the application-data folder: FSX's "Microsoft\FSX\" and, when it exists,
// FSX: Steam Edition's "Microsoft\FSX-SE\". In each it keeps a backup
// "dll.xml.before_<module name>" of the file as it was before the module was
// first added, writes the new dll.xml and logs each step in
// "<module name>.log" beside it; then one message tells the user the outcome
// in each. Returns true when every installation found lists the module,
// enabled. On false the dialog stays open for another try; an installation
// that failed keeps dll.xml and its backup as they were.
bool RegisterModule(SetupPlatform& platform, const std::string& moduleName, const std::string& modulePath);

// Takes every listing of the module out of the dll.xml of every
// installation found, the same ones, with a backup
// "dll.xml.before_<module name>_removal" and the log; one message tells the
// outcome in each ("<module name> removed", "<module name> was not listed",
// or the error). Returns true when every installation found ended removed
// or not listed.
bool RemoveModule(SetupPlatform& platform, const std::string& moduleName, const std::string& modulePath);

// What the program does: registering, unless its only argument is
// "/remove" or "/uninstall" (any letter case, blanks around ignored).
enum class SetupMode { Register, Remove };
SetupMode ModeFromArguments(const std::string& arguments);

// OK in the dialog: registers or removes Pelmora.
bool RunSetup(SetupPlatform& platform, SetupMode mode);

}  // namespace pelmora::installer
