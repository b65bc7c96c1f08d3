#pragma once

#include <string>

#include "SetupPlatform.h"

namespace pelmora::installer {

// What the dialog's OK button registers.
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

}  // namespace pelmora::installer
