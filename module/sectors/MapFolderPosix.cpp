// The map folder on Linux: dladdr for the module's file, readdir, open
// without blocking and fstat, and map.log written never through a link.
#if !defined(_WIN32)

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "MapFolder.h"

namespace pelmora::sectors {

bool ModuleFilePath(const void* addressInModule, Path& path) {
  Dl_info info;
  if (dladdr(addressInModule, &info) == 0 || info.dli_fname == nullptr) return false;
  path.length = 0;
  return path.Append(info.dli_fname);
}

namespace {

struct DirectoryCloser {
  DIR* dir;
  ~DirectoryCloser() { closedir(dir); }
};

}  // namespace

bool ListSectorFiles(const Path& folder, FileNames& names) {
  DIR* dir = opendir(folder.text);
  if (dir == nullptr) return false;
  const DirectoryCloser closer{dir};
  while (const dirent* entry = readdir(dir)) {
    const size_t length = std::strlen(entry->d_name);
    // When there is no room for a name the listing ends early; the names already added are still
    // sorted and returned with true.
    if (IsSectorFileName(entry->d_name, length) && !names.Add(entry->d_name, length)) break;
  }
  names.Sort();
  return true;
}

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

InputFile::Opened InputFile::Open(const Path& path, uint64_t& sizeBytes) {
  // The descriptor is stored before any check, so the destructor closes a refused file too.
  // `sizeBytes` is set only with Ok.
  fd_ = open(path.text, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return Opened::Failed;
  struct stat status;
  if (fstat(fd_, &status) != 0) return Opened::Failed;
  if (!S_ISREG(status.st_mode)) return Opened::NotRegular;
  sizeBytes = static_cast<uint64_t>(status.st_size);
  return Opened::Ok;
}

long InputFile::Read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t got = read(fd_, buffer, size);
    // A read interrupted by a signal is repeated. Fewer bytes than asked for may come back before
    // the end.
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

bool WriteWholeFile(const Path& path, const char* text, size_t size) {
  // O_NONBLOCK: a FIFO without a reader is refused at once instead of
  // waiting for one.
  const int fd = open(path.text, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat status;
  // The order matters: the old contents are cut off only once the open file has proved to be a
  // regular one, so open() above goes without O_TRUNC.
  bool written = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ftruncate(fd, 0) == 0;
  while (written && size > 0) {
    const ssize_t put = write(fd, text, size);
    if (put < 0 && errno == EINTR) continue;
    // A write may take only part of the text, and the loop goes on from there; one that takes
    // nothing counts as a failure, so the loop ends.
    written = put > 0;
    if (written) text += put, size -= static_cast<size_t>(put);
  }
  // close() stands first so that it runs after a failure too, and its own error makes the result
  // false.
  return close(fd) == 0 && written;
}

void PathToUtf8(const PathChar* path, size_t length, char* out, size_t size) {
  // `size` must be at least 1, or size - 1 wraps round.
  const size_t kept = length < size - 1 ? length : size - 1;
  std::memcpy(out, path, kept);
  out[kept] = '\0';
}

}  // namespace pelmora::sectors

#endif
