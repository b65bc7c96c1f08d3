// The platform's part of the map: where the module's file is, which sector
// files lie in a folder, reading one without blocking, and writing map.log.
// Windows takes wide paths throughout, so that folders with names outside
// the ANSI code page work; Linux takes bytes. Each platform's calls are in
// a file of their own (MapFolderWindows.cpp, MapFolderPosix.cpp); tests use
// the Linux one on folders of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sectors/FlatArray.h"

namespace pelmora::sectors {

#if defined(_WIN32)
using PathChar = wchar_t;
constexpr PathChar kPathSeparator = L'\\';
#define PELMORA_PATH(text) L##text
#else
using PathChar = char;
constexpr PathChar kPathSeparator = '/';
#define PELMORA_PATH(text) text
#endif

// A path of at most kMaxPath - 1 characters, NUL-terminated.
struct Path {
  static constexpr size_t kMaxPath = 4096;
  PathChar text[kMaxPath] = {};
  size_t length = 0;

  // False, with the path unchanged, when it would be too long.
  bool Append(const PathChar* more, size_t count);
  bool Append(const PathChar* more);
  // The folder part: everything before the last separator (false: none).
  bool RemoveLastPart();
  // A separator, then `name`.
  bool Join(const PathChar* name, size_t count);
};

// The path of the module file holding `addressInModule`; false when it
// cannot be told.
bool ModuleFilePath(const void* addressInModule, Path& path);

// The names of a folder's sector files (*.sct, *.sct2, any case), in name
// order (ASCII letters without regard to case). False when the folder
// cannot be listed (there is none).
class FileNames {
 public:
  explicit FileNames(MemoryBudget& budget) : chars_(budget), starts_(budget) {}
  bool Add(const PathChar* name, size_t length);
  void Sort();
  size_t Count() const { return starts_.Size(); }
  const PathChar* Name(size_t i) const { return chars_.Data() + starts_[i]; }
  size_t Length(size_t i) const;

 private:
  FlatArray<PathChar> chars_;  // each name NUL-terminated
  FlatArray<uint32_t> starts_;
};
bool IsSectorFileName(const PathChar* name, size_t length);
bool ListSectorFiles(const Path& folder, FileNames& names);

// A file opened for reading without blocking (a FIFO or a device opens
// and is then refused), closed when it goes.
class InputFile {
 public:
  enum class Opened { Ok, NotRegular, Failed };
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  Opened Open(const Path& path, uint64_t& sizeBytes);
  // Bytes read into `buffer`: 0 at the end, -1 on an error.
  long Read(char* buffer, size_t size);

 private:
#if defined(_WIN32)
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// Replaces the file's contents with `text`: a regular file or a new one,
// never through a link (a link, a FIFO, a folder: nothing is written).
bool WriteWholeFile(const Path& path, const char* text, size_t size);

// The path in UTF-8 for the log, cut to fit `size` (NUL included).
void PathToUtf8(const PathChar* path, size_t length, char* out, size_t size);

}  // namespace pelmora::sectors
