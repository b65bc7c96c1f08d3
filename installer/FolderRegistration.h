#pragma once

#include <string>

#include "FolderRun.h"
#include "SetupPlatform.h"

namespace pelmora::installer {

// Registers the module in one folder: under the folder's lock, logs the run
// in "<module name>.log" there, reads dll.xml, and unless the module is
// listed already or dll.xml has no place for the entry, keeps a backup of
// dll.xml (an older backup is kept instead) and replaces dll.xml with itself
// plus the entry, both with dll.xml's permissions. A symbolic link named
// dll.xml stays a link: the file it leads to is the one replaced. Refused,
// with nothing changed: a read-only dll.xml, and those RunInFolder refuses.
FolderResult RegisterInFolder(const InstallPaths& paths, const std::string& moduleName, const std::string& modulePath,
                              const LocalTime& now);

}  // namespace pelmora::installer
