#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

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

// Reads a file as text in the Windows convention: CR LF arrives as LF, every
// other byte (a lone CR included) arrives as it is.
class PieceReader {
 public:
  // A line longer than this arrives in several pieces.
  static constexpr std::size_t kMaxPieceBytes = 98;

  explicit PieceReader(std::FILE* file) : file_(file) {}

  // The next piece: at most kMaxPieceBytes bytes, ending after the first LF
  // if one comes within that. False at the end of the file or on a read error.
  bool Next(std::string& piece);
  bool Failed() const { return failed_; }

 private:
  std::FILE* file_;
  bool failed_ = false;
};

// A file that replaces `targetPath` only once it has been written in full:
// the bytes go to a temporary file in the same folder, and Commit() moves it
// onto the target. Until then the target keeps its old content; a writer
// destroyed without a successful Commit() deletes its temporary file.
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::string& targetPath);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool IsOpen() const { return static_cast<bool>(file_); }
  void WriteBytes(const std::string& bytes);
  void WriteText(const std::string& text) { WriteBytes(ToCrLf(text)); }
  // False when any write, the flush or the move failed.
  bool Commit();

 private:
  std::string targetPath_;
  std::string tempPath_;
  FileHandle file_;
  bool ownsTempFile_;
  bool writeFailed_ = false;
  bool committed_ = false;
};

// Copies a file byte for byte, through a ReplacementFile.
enum class CopyOutcome { Done, SourceUnreadable, TargetUnwritable };
CopyOutcome CopyFileBytes(const std::string& sourcePath, const std::string& targetPath);

}  // namespace pelmora::installer
