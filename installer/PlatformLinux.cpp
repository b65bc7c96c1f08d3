// The Linux stand-in for the installer's Windows calls: the application-data
// folder comes from the environment and a message box is a line on stdout.

#include "FileSystem.h"
#include "SetupPlatform.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

namespace pelmora::installer {

namespace {

class LinuxPlatform : public SetupPlatform {
 public:
  // APPDATA unset or empty means the folder is not known.
  bool FindAppDataFolder(std::string& folder) override {
    const char* appData = std::getenv("APPDATA");
    if (appData == nullptr || *appData == '\0') {
      return false;
    }
    folder = appData;
    return true;
  }

  // "CAPTION: TEXT"; the text's own trailing line feed ends the line.
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon) override {
    std::fputs((caption + ": " + text).c_str(), stdout);
    std::fflush(stdout);
  }
};

}  // namespace

SetupPlatform& SystemPlatform() {
  static LinuxPlatform platform;
  return platform;
}

bool PathExists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool MoveIntoPlace(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FlushToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

}  // namespace pelmora::installer
