#include "PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "Canvas.h"
#include "InputFile.h"

namespace sim {

#if defined(_WIN32)

bool WritePngFile(Canvas& canvas, const std::string& path, std::string& error) { return canvas.SavePng(path, error); }

#else

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A file of our own in the temporary folder, removed with this object.
class TemporaryFile {
 public:
  TemporaryFile() {
    std::error_code ignored;
    std::string name = (std::filesystem::temp_directory_path(ignored) / "pelmora-sim-XXXXXX").string();
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) return;
    close(descriptor);
    path_ = name;
  }
  ~TemporaryFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

bool CannotWrite(const std::string& path, std::string& error) {
  error = "cannot write " + PathExcerpt(path) + " (" + std::strerror(errno) + ")";
  return false;
}

bool CopyFile(const std::string& from, const std::string& to, std::string& error) {
  File source(std::fopen(from.c_str(), "rb"));
  if (!source) return CannotWrite(to, error);
  File target(std::fopen(to.c_str(), "wb"));
  if (!target) return CannotWrite(to, error);
  char buffer[65536];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, source.get())) > 0) {
    if (std::fwrite(buffer, 1, count, target.get()) != count) return CannotWrite(to, error);
  }
  // Full discs and the like often show only when the buffer goes out.
  if (std::fflush(target.get()) != 0) return CannotWrite(to, error);
  return std::fclose(target.release()) == 0 || CannotWrite(to, error);
}

}  // namespace

// libgdiplus' PNG encoder lets libpng print a line of its own when a write
// fails ("libpng error: Write Error") before it returns an error. So the
// picture is encoded into a temporary file first and copied with our own
// error handling, which also says why a write failed.
bool WritePngFile(Canvas& canvas, const std::string& path, std::string& error) {
  TemporaryFile encoded;
  if (encoded.Path().empty()) return canvas.SavePng(path, error);
  if (!canvas.SavePng(encoded.Path(), error)) return false;
  return CopyFile(encoded.Path(), path, error);
}

#endif

}  // namespace sim
