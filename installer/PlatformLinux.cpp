// The Linux stand-ins for the installer's Windows calls: the
// application-data folder comes from the environment; files through POSIX.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include "FileSystem.h"
#include "SetupPlatform.h"

namespace pelmora::installer {

namespace {

// Owns one file descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

// APPDATA unset or empty means the folder is not known.
bool FindSystemAppDataFolder(std::string& folder) {
  const char* appData = std::getenv("APPDATA");
  if (appData == nullptr || *appData == '\0') return false;
  folder = appData;
  return true;
}

bool IsFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

FileKind KindOf(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) == 0) return S_ISREG(status.st_mode) ? FileKind::Regular : FileKind::Other;
  // A link to nothing still takes the name.
  return lstat(path.c_str(), &status) == 0 ? FileKind::Other : FileKind::Missing;
}

// Opening without blocking lets a FIFO be recognised instead of waited on.
ReadOutcome ReadRegularFile(const std::string& path, std::string& bytes) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno != ENOENT) return ReadOutcome::Unreadable;
    return KindOf(path) == FileKind::Missing ? ReadOutcome::Missing : ReadOutcome::NotRegular;
  }
  struct stat status;
  if (fstat(file.get(), &status) != 0) return ReadOutcome::Unreadable;
  if (!S_ISREG(status.st_mode)) return ReadOutcome::NotRegular;
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(file.get(), buffer, sizeof buffer);
    if (count == 0) return ReadOutcome::Done;
    if (count < 0 && errno != EINTR) return ReadOutcome::Unreadable;
    if (count > 0) bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

bool ResolveLinks(const std::string& path, std::string& resolved) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return false;
  resolved = buffer;
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && SameFile(first, second);
}

bool IsPlainFile(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
}

bool IsReadOnly(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool CopyPermissions(const std::string& model, std::FILE* file) {
  struct stat status;
  return stat(model.c_str(), &status) == 0 && fchmod(fileno(file), status.st_mode & 07777) == 0;
}

std::FILE* OpenLogFile(const std::string& path) {
  Descriptor file(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  struct stat status;
  if (file.get() < 0 || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) {
    return nullptr;
  }
  std::FILE* stream = fdopen(file.get(), "ab");
  if (stream != nullptr) file.release();
  return stream;
}

bool RemoveLeftoverFile(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return errno == ENOENT;
  return S_ISREG(status.st_mode) && unlink(path.c_str()) == 0;
}

std::FILE* CreateNewFile(const std::string& path) {
  Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (file.get() < 0) return nullptr;
  std::FILE* stream = fdopen(file.get(), "wb");
  if (stream != nullptr) file.release();
  return stream;
}

bool MoveIntoPlace(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FlushToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

// flock() locks belong to the open file, and the kernel drops them when the
// last descriptor closes, also when the process is killed.
FileLock::FileLock(const std::string& path, int waitMilliseconds) : path_(path), handle_(-1) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    Descriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.get() < 0) return;
    while (flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() >= deadline) {
        state_ = State::Busy;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The lock is good only on the file that still has the name: the last
    // holder may have removed it while this run waited.
    struct stat held;
    struct stat named;
    if (fstat(file.get(), &held) == 0 && lstat(path.c_str(), &named) == 0 && SameFile(held, named)) {
      handle_ = file.release();
      state_ = State::Held;
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      state_ = State::Busy;
      return;
    }
  }
}

// The name goes first, while the lock still keeps every other run out.
FileLock::~FileLock() {
  if (state_ != State::Held) return;
  unlink(path_.c_str());
  close(static_cast<int>(handle_));
}

}  // namespace pelmora::installer
