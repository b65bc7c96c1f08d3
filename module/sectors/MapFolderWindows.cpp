// The map folder on Windows: the module's file from an address inside it,
// FindFirstFileW, CreateFileW with a check of the file's type, and map.log
// written never through a reparse point (a link). Wide paths throughout.
#if defined(_WIN32)

#include <windows.h>

#include "MapFolder.h"

namespace pelmora::sectors {

bool ModuleFilePath(const void* addressInModule, Path& path) {
  HMODULE module = nullptr;
  // The first flag makes the call take an address instead of a module name; the second leaves the
  // reference count alone, so nothing has to be released here.
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExW(flags, static_cast<LPCWSTR>(addressInModule), &module)) return false;
  const DWORD length = GetModuleFileNameW(module, path.text, static_cast<DWORD>(Path::kMaxPath));
  if (length == 0 || length >= Path::kMaxPath) return false;  // none, or cut short
  path.length = length;
  return true;
}

namespace {

struct FindCloser {
  HANDLE find;
  ~FindCloser() { FindClose(find); }
};

}  // namespace

bool ListSectorFiles(const Path& folder, FileNames& names) {
  Path pattern = folder;
  if (!pattern.Join(L"*", 1)) return false;
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW(pattern.text, &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  const FindCloser closer{find};
  // FindFirstFileW has already filled in the first entry, so it is looked at before the next is
  // fetched. A name without room ends the listing with those added so far.
  do {
    const size_t length = wcslen(found.cFileName);
    if (IsSectorFileName(found.cFileName, length) && !names.Add(found.cFileName, length)) break;
  } while (FindNextFileW(find, &found));
  names.Sort();
  return true;
}

InputFile::~InputFile() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

InputFile::Opened InputFile::Open(const Path& path, uint64_t& sizeBytes) {
  const HANDLE file = CreateFileW(path.text, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Opened::Failed;
  // Stored only after the test above, since the destructor closes whatever is not null, and before
  // the checks below, so that a refused file is closed too.
  handle_ = file;
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Opened::NotRegular;
  }
  // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301 bytes.
  sizeBytes = (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  return Opened::Ok;
}

long InputFile::Read(char* buffer, size_t size) {
  DWORD got = 0;
  // `size` must fit in 32 bits. At the end of the file the call succeeds with `got` at 0, which
  // tells the end from an error.
  if (!ReadFile(handle_, buffer, static_cast<DWORD>(size), &got, nullptr)) return -1;
  return static_cast<long>(got);
}

bool WriteWholeFile(const Path& path, const char* text, size_t size) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which is then refused.
  const HANDLE file = CreateFileW(path.text, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  // OPEN_ALWAYS keeps what an existing file holds, so a file refused here is still unchanged.
  bool written = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
                 (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
  while (written && size > 0) {
    // WriteFile takes a 32-bit count, so a large text goes out in pieces of at most 268435456
    // bytes.
    const DWORD chunk = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
    DWORD put = 0;
    written = WriteFile(file, text, chunk, &put, nullptr) && put > 0;
    text += put;
    size -= put;
  }
  // The text was written over the old contents from the start; ending the file at the position
  // reached cuts off the rest of a longer one: 100 bytes written over 300 leave 100.
  written = written && SetEndOfFile(file);
  return CloseHandle(file) && written;
}

void PathToUtf8(const PathChar* path, size_t length, char* out, size_t size) {
  // One byte is held back for the NUL, which the call does not add itself when it is given a
  // length.
  const int got = WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), out, static_cast<int>(size - 1),
                                      nullptr, nullptr);
  out[got > 0 ? got : 0] = '\0';
}

}  // namespace pelmora::sectors

#endif
