#pragma once

#include "SetupPlatform.h"

#include <string>
#include <vector>

namespace pelmora::installer {

// A folder of its own for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Whole-file access in bytes; ReadBytes gives "<missing>" for a missing file.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// Names in a folder, sorted.
std::vector<std::string> ListFolder(const std::string& path);
void MakeFolder(const std::string& path);

// What tells a file that was left alone from one that was rewritten or
// replaced, even with the same bytes.
struct FileStamp {
  unsigned long long inode;
  long long modifiedNs;
  long long changedNs;
  bool operator==(const FileStamp& other) const {
    return inode == other.inode && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
  }
};
FileStamp StampOf(const std::string& path);

// Where a symbolic link points; empty when the path is no link.
std::string LinkTarget(const std::string& path);

// While it lives, no file of this process can grow beyond `bytes`: a write
// past that fails as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long previousBytes_;
  void (*previousHandler_)(int);
};

// Every LF-only line end becomes CR LF; CR LF stays as it is.
std::string Crlf(const std::string& text);

struct ShownMessage {
  std::string caption;
  std::string text;
  MessageIcon icon;
};

// The platform for tests: a chosen application-data folder (empty: not
// found), a fixed clock, and the messages it was asked to show.
class FakePlatform : public SetupPlatform {
 public:
  std::string appDataFolder;
  LocalTime now{2025, 1, 5, 18, 32};
  std::vector<ShownMessage> messages;

  bool FindAppDataFolder(std::string& folder) override;
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
  LocalTime Now() override { return now; }
};

}  // namespace pelmora::installer
