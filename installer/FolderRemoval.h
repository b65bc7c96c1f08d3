#pragma once

#include <string>

#include "FolderRun.h"
#include "SetupPlatform.h"

namespace pelmora::installer {

// Takes every listing of the module out of one folder's dll.xml: under the
// folder's lock, logs the run in "<module name>.log" there, and when any
// <Launch.Addon> element names the module (by the rules of DllXmlScan.h,
// disabled or not), keeps a backup "dll.xml.before_<module name>_removal"
// (an older one is kept instead) and replaces dll.xml with itself less
// those elements (see WithoutListings), both with dll.xml's permissions. A
// missing dll.xml lists nothing. Refused, with nothing changed: a read-only
// dll.xml that lists the module, and those RunInFolder refuses.
FolderResult RemoveFromFolder(const InstallPaths& paths, const std::string& moduleName, const std::string& modulePath,
                              const LocalTime& now);

}  // namespace pelmora::installer
