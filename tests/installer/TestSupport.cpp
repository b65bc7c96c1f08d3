#include "TestSupport.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pelmora::installer {

TempFolder::TempFolder() {
  // TMPDIR when it is set, /tmp otherwise.
  std::string pattern = (std::filesystem::temp_directory_path() / "pelmora-installer-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed in " + pattern);
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  nftw(
      path_.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return "<missing>";
  }
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

bool Exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* folder = opendir(path.c_str())) {
    while (const dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") {
        names.push_back(name);
      }
    }
    closedir(folder);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0755); }

std::string Crlf(const std::string& text) {
  std::string converted;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      converted += '\r';
    }
    converted += text[i];
  }
  return converted;
}

bool FakePlatform::FindAppDataFolder(std::string& folder) {
  folder = appDataFolder;
  return !appDataFolder.empty();
}

void FakePlatform::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
  messages.push_back({caption, text, icon});
}

}  // namespace pelmora::installer
