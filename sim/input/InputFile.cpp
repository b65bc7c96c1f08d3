/*
 * Reads a named file whole into a string, and turns messages into one printable line.
 * ReadInputFile opens first and inspects the open handle, then reads in chunks under the same size
 * limit. The handle closes itself on every return.
 */
#include "InputFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace sim {

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

const std::string kTooLarge =
    "is larger than " + std::to_string(kMaxInputFileBytes >> 20) + " MiB, the most pelmora-sim reads";

}  // namespace

bool ReadInputFile(const std::string& path, std::string& text, std::string& problem) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    problem = std::string("cannot be opened (") + std::strerror(errno) + ")";
    return false;
  }
  // Asked of the open file, so what is read is what was checked.
  struct stat status;
  if (fstat(fileno(file.get()), &status) != 0) {
    problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    return false;
  }
  if (S_ISDIR(status.st_mode)) {
    problem = "is a folder, not a file";
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    problem = "is not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(status.st_size) > kMaxInputFileBytes) {
    problem = kTooLarge;
    return false;
  }
  // The file may grow while it is read: one byte past the limit tells.
  text.clear();
  char buffer[65536];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    // Exactly 16777216 bytes still pass; one more fails, and text then keeps the chunks read
    // before.
    if (text.size() + count > kMaxInputFileBytes) {
      problem = kTooLarge;
      return false;
    }
    text.append(buffer, count);
  }
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  if (std::ferror(file.get())) {
    problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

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
