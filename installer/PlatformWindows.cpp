// The installer's Windows calls: the shell's application-data folder,
// message boxes and the file-system operations of FileSystem.h.

#include "FileSystem.h"
#include "SetupPlatform.h"

#include <io.h>
#include <shlobj.h>
#include <windows.h>

namespace pelmora::installer {

namespace {

class WindowsPlatform : public SetupPlatform {
 public:
  // The folder's default location (SHGFP_TYPE_DEFAULT); any result but
  // S_OK, S_FALSE included, counts as not found.
  bool FindAppDataFolder(std::string& folder) override {
    char path[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_DEFAULT, path) != S_OK) {
      return false;
    }
    folder = path;
    return true;
  }

  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override {
    const UINT iconFlag = icon == MessageIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | iconFlag);
  }
};

}  // namespace

SetupPlatform& SystemPlatform() {
  static WindowsPlatform platform;
  return platform;
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The C library's rename refuses an existing target on Windows.
bool MoveIntoPlace(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool FlushToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }

}  // namespace pelmora::installer
