/*
 * Gives the installer tests a throwaway folder, plain file access to fill and inspect it, a way to
 * make writes fail, and a recording platform. TempFolder and FileSizeLimit do their work in the
 * constructor and undo it in the destructor, so scope decides how long each lasts. The size limit
 * and its signal handler belong to the whole process, not to one object.
 */
#include "TestSupport.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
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
  // mkdtemp replaces the X's in place, so after success the pattern holds the real folder name.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed in " + pattern);
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // FTW_DEPTH visits contents before their folder, since remove fails on a folder that isn't
  // empty. FTW_PHYS removes a link itself and doesn't walk into its target.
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
  // lstat doesn't follow links, so a dangling link still exists here.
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
  // readdir has no fixed order. Sorting is by byte, so "Pelmora.log" comes before "dll.xml".
  std::sort(names.begin(), names.end());
  return names;
}

void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0755); }

FileStamp StampOf(const std::string& path) {
  struct stat status = {};
  lstat(path.c_str(), &status);
  const auto nanoseconds = [](const timespec& time) { return time.tv_sec * 1000000000LL + time.tv_nsec; };
  return {status.st_ino, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

std::string LinkTarget(const std::string& path) {
  char target[4096];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  // readlink adds no terminating zero, so the length must be passed on.
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// The kernel sends SIGXFSZ on a write past the limit; ignored, the write
// fails with EFBIG instead.
FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  struct rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  previousBytes_ = limit.rlim_cur;
  // Only the soft limit is lowered; the untouched hard limit lets the destructor raise it again.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
  struct rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = previousBytes_;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previousHandler_);
}

std::string Crlf(const std::string& text) {
  std::string converted;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Looks back in the input, not the result: "a\nb\r\n" becomes "a\r\nb\r\n".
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
