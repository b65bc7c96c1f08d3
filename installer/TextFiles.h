#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace pelmora::installer {

// Owns one C stream. Close() tells whether buffered data reached the file;
// the destructor closes a stream that is still open.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(std::FILE* file) : file_(file) {}
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  std::FILE* get() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }
  bool Close();

 private:
  std::FILE* file_ = nullptr;
};

// Files are opened in binary mode everywhere and line ends are translated
// here, so Windows and Linux builds read and write the same bytes.
FileHandle OpenFile(const std::string& path, const char* mode);

// Text in the installer uses LF for a line end; files get CR LF.
std::string ToCrLf(const std::string& text);

// A file that replaces `targetPath` only once it has been written in full:
// the bytes go to a temporary file "<target>.tmp" beside it, and Commit()
// moves that onto the target. Until then the target keeps its old content;
// a writer destroyed without a successful Commit() deletes its temporary
// file. The temporary file is always a new one: a regular file of that name
// left by a run that died is removed first, and anything else there (a
// symbolic link, a folder) makes the writer fail to open, so no write ever
// goes through a name that someone else put there. The new file takes the
// permissions of the file `permissionsOf` names (when it is not empty), so
// that a private file stays private.
class ReplacementFile {
 public:
  ReplacementFile(const std::string& targetPath, const std::string& permissionsOf);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool IsOpen() const { return static_cast<bool>(file_); }
  void WriteBytes(std::string_view bytes);
  // False when any write, the flush or the move failed.
  bool Commit();

 private:
  std::string targetPath_;
  std::string tempPath_;
  FileHandle file_;
  bool ownsTempFile_ = false;
  bool writeFailed_ = false;
  bool committed_ = false;
};

}  // namespace pelmora::installer
