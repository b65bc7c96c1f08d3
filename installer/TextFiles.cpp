/*
 * Writes files through C streams that close themselves and swaps a finished file in for its
 * target. A failure while a replacement is opened or written is remembered, so a caller can write
 * in a row and check only Commit(). Both Commit() and the destructor close the stream before the
 * temporary file is moved or removed.
 */
#include "TextFiles.h"

#include "FileSystem.h"

#include <utility>

namespace pelmora::installer {

FileHandle::~FileHandle() { Close(); }

FileHandle::FileHandle(FileHandle&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = std::exchange(other.file_, nullptr);
  }
  return *this;
}

bool FileHandle::Close() {
  if (file_ == nullptr) {
    return true;
  }
  // fclose ends the stream even when it fails, so the pointer is cleared either way.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed;
}

FileHandle OpenFile(const std::string& path, const char* mode) { return FileHandle(std::fopen(path.c_str(), mode)); }

std::string ToCrLf(const std::string& text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 16);
  for (const char byte : text) {
    // Expects bare LF: an LF becomes CR LF, but an existing CR LF would become CR CR LF.
    if (byte == '\n') {
      converted += '\r';
    }
    converted += byte;
  }
  return converted;
}

ReplacementFile::ReplacementFile(const std::string& targetPath, const std::string& permissionsOf)
    : targetPath_(targetPath), tempPath_(targetPath + ".tmp") {
  if (RemoveLeftoverFile(tempPath_)) file_ = FileHandle(CreateNewFile(tempPath_));
  ownsTempFile_ = static_cast<bool>(file_);
  if (file_ && !permissionsOf.empty() && !CopyPermissions(permissionsOf, file_.get())) writeFailed_ = true;
}

ReplacementFile::~ReplacementFile() {
  file_.Close();
  // Only a file we created is removed: when the open failed, the name may
  // belong to something else, such as a folder.
  if (ownsTempFile_ && !committed_) {
    std::remove(tempPath_.c_str());
  }
}

void ReplacementFile::WriteBytes(std::string_view bytes) {
  if (!file_ || writeFailed_) {
    writeFailed_ = true;
    return;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
    writeFailed_ = true;
  }
}

bool ReplacementFile::Commit() {
  if (!file_ || writeFailed_) {
    return false;
  }
  const bool written = std::fflush(file_.get()) == 0 && FlushToDisk(file_.get());
  // Close() stands first so that it runs even after a failed flush; the move needs both to have
  // succeeded.
  if (!file_.Close() || !written || !MoveIntoPlace(tempPath_, targetPath_)) {
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace pelmora::installer
