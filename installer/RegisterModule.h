#pragma once

#include "SetupPlatform.h"

#include <string>

namespace pelmora::installer {

// What the dialog's OK button registers.
constexpr char kPelmoraModuleName[] = "Pelmora";
constexpr char kPelmoraModulePath[] = "Addon Modules\\Pelmora.dll";

// Adds the module's entry to "<application data>\Microsoft\FSX\dll.xml":
// keeps a backup "dll.xml.before_<module name>" of the file as it was before
// the module was first added, writes the new dll.xml, logs each step in
// "<module name>.log" beside it and tells the user the outcome in a message.
// Returns true when dll.xml now lists the module. On false the dialog stays
// open for another try, and dll.xml and the backup are as they were.
bool RegisterModule(SetupPlatform& platform, const std::string& moduleName, const std::string& modulePath);

// The same on this program's own platform.
bool RegisterModule(const std::string& moduleName, const std::string& modulePath);

}  // namespace pelmora::installer
