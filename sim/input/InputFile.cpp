#include "InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace sim {

namespace {

// An open file descriptor, closed with this object.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) Close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return descriptor_; }

 private:
#if defined(_WIN32)
  static void Close(int descriptor) { _close(descriptor); }
#else
  static void Close(int descriptor) { close(descriptor); }
#endif
  int descriptor_;
};

// Opens without waiting: a FIFO would hold open() until a writer comes, a
// terminal would become the controlling one. Regular files read as always.
// (Windows has no FIFOs among its files.)
int OpenForReading(const std::string& path) {
#if defined(_WIN32)
  return _open(path.c_str(), _O_RDONLY | _O_BINARY);
#else
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
#endif
}

long ReadSome(int descriptor, char* buffer, unsigned size) {
#if defined(_WIN32)
  return _read(descriptor, buffer, size);
#else
  return static_cast<long>(read(descriptor, buffer, size));
#endif
}

std::string Reason(const char* what) { return std::string(what) + " (" + std::strerror(errno) + ")"; }

std::string TooLarge(size_t maxBytes) {
  return "is larger than " + std::to_string(maxBytes >> 20) + " MiB, the most pelmora-sim reads";
}

// Only a regular file of at most the limit is read; asked of the open file,
// so what is read is what was checked.
bool CheckKind(int descriptor, size_t maxBytes, std::string& problem) {
  struct stat status;
  if (fstat(descriptor, &status) != 0) {
    problem = Reason("cannot be read");
  } else if (S_ISDIR(status.st_mode)) {
    problem = "is a folder, not a file";
  } else if (!S_ISREG(status.st_mode)) {
    problem = "is not a regular file";
  } else if (static_cast<unsigned long long>(status.st_size) > maxBytes) {
    problem = TooLarge(maxBytes);
  }
  return problem.empty();
}

}  // namespace

bool ReadInputFile(const std::string& path, std::string& text, std::string& problem, size_t maxBytes) {
  problem.clear();
  const Descriptor file(OpenForReading(path));
  if (file.Get() < 0) {
    problem = Reason("cannot be opened");
    return false;
  }
  if (!CheckKind(file.Get(), maxBytes, problem)) return false;
  // The file may grow while it is read: one byte past the limit tells.
  text.clear();
  char buffer[65536];
  long count;
  while ((count = ReadSome(file.Get(), buffer, sizeof buffer)) > 0) {
    if (text.size() + static_cast<size_t>(count) > maxBytes) {
      problem = TooLarge(maxBytes);
      return false;
    }
    text.append(buffer, static_cast<size_t>(count));
  }
  if (count < 0) {
    problem = Reason("cannot be read");
    return false;
  }
  return true;
}

std::string Excerpt(const std::string& input) {
  if (input.size() <= kMaxExcerptBytes) return input;
  // Cut before a UTF-8 continuation byte at the most, never inside a character.
  size_t end = kMaxExcerptBytes - 3;
  while (end > 0 && (static_cast<unsigned char>(input[end]) & 0xC0) == 0x80) --end;
  return input.substr(0, end) + "...";
}

std::string PathExcerpt(const std::string& path) { return path.size() <= kMaxPathBytes ? path : Excerpt(path); }

std::string OneLine(const std::string& message) {
  static const char kHex[] = "0123456789abcdef";
  std::string line;
  for (const char c : message) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative control codes. Escape,
    // 0x1B, becomes \x1b.
    const unsigned char byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      case '\t': line += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          line += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
        } else {
          line += c;
        }
    }
  }
  return line;
}

}  // namespace sim
