// The installer's Windows calls: the shell's application-data folder and the
// file-system operations of FileSystem.h.

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <windows.h>

#include <chrono>
#include <string_view>

#include "FileSystem.h"
#include "SetupPlatform.h"

namespace pelmora::installer {

namespace {

// Owns one kernel handle.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens what a path names at the end of its links, for asking about it
// only; folders too.
Handle OpenForQuery(const std::string& path) {
  return Handle(CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Calls that came with Windows Vista are looked up when first needed, so
// that the installer still starts on Windows XP, where FSX also runs.
template <typename Function>
Function Kernel32Function(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}

bool CanTellFinalPaths() { return Kernel32Function<FARPROC>("GetFinalPathNameByHandleA") != nullptr; }

bool NotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// The path of the file a handle is open on, without the "\\?\" prefix of
// long paths, which the rest of the installer does without; empty when
// Windows cannot tell.
std::string FinalPath(HANDLE file) {
  using GetFinalPathFunction = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);
  static const auto getFinalPath = Kernel32Function<GetFinalPathFunction>("GetFinalPathNameByHandleA");
  if (getFinalPath == nullptr) return {};
  char path[1000];
  const DWORD length = getFinalPath(file, path, sizeof path, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= sizeof path) return {};
  const std::string_view name(path, length);
  if (name.substr(0, 8) == "\\\\?\\UNC\\") return "\\\\" + std::string(name.substr(8));
  if (name.substr(0, 4) == "\\\\?\\") return std::string(name.substr(4));
  return std::string(name);
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                                                b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

// True when the handle is open on the file that `path` names itself, not on
// one that a link leads to. Wine shows a Unix symbolic link as a plain file,
// without a reparse point, and follows it even when asked not to; only the
// final path tells.
bool NamedDirectly(HANDLE file, const std::string& path) {
  // Windows XP has no symbolic links to files, and no way to ask.
  if (!CanTellFinalPaths()) return true;
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return false;
  const Handle folder = OpenForQuery(path.substr(0, separator));
  const std::string folderPath = folder.valid() ? FinalPath(folder.get()) : std::string();
  return !folderPath.empty() && EqualIgnoringCase(FinalPath(file), folderPath + "\\" + path.substr(separator + 1));
}

// Deletes the file a handle is open on, once the handle closes. The handle
// needs DELETE access.
bool DeleteOnClose(HANDLE file) {
  using SetInformationFunction = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
  static const auto setInformation = Kernel32Function<SetInformationFunction>("SetFileInformationByHandle");
  if (setInformation != nullptr) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return setInformation(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
  }
  // Windows XP: the same request through the native call underneath.
  using NtSetInformationFunction = LONG(WINAPI*)(HANDLE, void*, void*, ULONG, int);
  static const auto ntSetInformation = reinterpret_cast<NtSetInformationFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtSetInformationFile")));
  if (ntSetInformation == nullptr) return false;
  struct {
    void* status;
    ULONG_PTR information;
  } ioStatus = {};
  BOOLEAN deleteFile = TRUE;
  constexpr int kFileDispositionInformation = 13;
  return ntSetInformation(file, &ioStatus, &deleteFile, sizeof deleteFile, kFileDispositionInformation) >= 0;
}

// The lock covers one byte far past the end of the file, where no one reads.
OVERLAPPED LockedRange() {
  OVERLAPPED range = {};
  range.Offset = 0xFFFFFFFF;
  range.OffsetHigh = 0x7FFFFFFF;
  return range;
}

}  // namespace

// The folder's default location (SHGFP_TYPE_DEFAULT); any result but S_OK,
// S_FALSE included, counts as not found.
bool FindSystemAppDataFolder(std::string& folder) {
  char path[MAX_PATH];
  if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_DEFAULT, path) != S_OK) return false;
  folder = path;
  return true;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The attributes come first: opening a name that is no file (a pipe, under
// Wine) could block. Then the handle tells what a link leads to.
FileKind KindOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return NotFound(GetLastError()) ? FileKind::Missing : FileKind::Other;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::Other;
  const Handle file = OpenForQuery(path);
  BY_HANDLE_FILE_INFORMATION information;
  if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(file.get(), &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return FileKind::Other;
  }
  return FileKind::Regular;
}

ReadOutcome ReadRegularFile(const std::string& path, std::string& bytes) {
  switch (KindOf(path)) {
    case FileKind::Missing: return ReadOutcome::Missing;
    case FileKind::Other: return ReadOutcome::NotRegular;
    case FileKind::Regular: break;
  }
  const Handle file(
      CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return ReadOutcome::Unreadable;
  bytes.clear();
  char buffer[65536];
  DWORD count = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr)) {
    if (count == 0) return ReadOutcome::Done;
    bytes.append(buffer, count);
  }
  return ReadOutcome::Unreadable;
}

// Windows XP has no symbolic links to files, and no way to ask: there a
// path is its own end.
bool ResolveLinks(const std::string& path, std::string& resolved) {
  if (!CanTellFinalPaths()) {
    resolved = path;
    return true;
  }
  const Handle file = OpenForQuery(path);
  resolved = file.valid() ? FinalPath(file.get()) : std::string();
  return !resolved.empty();
}

bool SameFile(const std::string& a, const std::string& b) {
  const Handle first = OpenForQuery(a);
  const Handle second = OpenForQuery(b);
  return first.valid() && second.valid() && SameFile(first.get(), second.get());
}

bool IsPlainFile(const std::string& path) {
  if (KindOf(path) != FileKind::Regular) return false;
  const Handle file = OpenForQuery(path);
  BY_HANDLE_FILE_INFORMATION information;
  return file.valid() && GetFileInformationByHandle(file.get(), &information) && information.nNumberOfLinks == 1 &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && NamedDirectly(file.get(), path);
}

bool IsReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool CopyPermissions(const std::string&, std::FILE*) { return true; }

// A missing log is created new, which no link can lead astray; an existing
// one must be a regular file that its own name leads to, with no other
// name. The kind is asked first, since opening a pipe for writing could
// block.
std::FILE* OpenLogFile(const std::string& path) {
  const FileKind kind = KindOf(path);
  if (kind == FileKind::Missing) {
    std::FILE* created = CreateNewFile(path);
    if (created != nullptr) return created;
  }
  if (!IsPlainFile(path)) return nullptr;
  Handle file(
      CreateFileA(path.c_str(), FILE_APPEND_DATA, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid() || !NamedDirectly(file.get(), path)) return nullptr;
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_BINARY | _O_WRONLY | _O_APPEND);
  if (descriptor < 0) return nullptr;
  file.release();
  std::FILE* stream = _fdopen(descriptor, "ab");
  if (stream == nullptr) _close(descriptor);
  return stream;
}

// The file is deleted through a handle that was checked to be open on it,
// never by name, so that no link can lead the deletion elsewhere.
bool RemoveLeftoverFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return NotFound(GetLastError());
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return false;
  const Handle file(
      CreateFileA(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return file.valid() && NamedDirectly(file.get(), path) && DeleteOnClose(file.get());
}

// CREATE_NEW fails on any existing name, a link's included.
std::FILE* CreateNewFile(const std::string& path) {
  Handle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return nullptr;
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_BINARY | _O_WRONLY);
  if (descriptor < 0) return nullptr;
  file.release();
  std::FILE* stream = _fdopen(descriptor, "wb");
  if (stream == nullptr) _close(descriptor);
  return stream;
}

// The C library's rename refuses an existing target on Windows.
bool MoveIntoPlace(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool FlushToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }

// LockFileEx's locks belong to the handle; Windows drops them when the
// process ends. Every opener shares deletion, so the holder can remove the
// file while others wait on it.
FileLock::FileLock(const std::string& path, int waitMilliseconds)
    : path_(path), handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  const auto waitedOut = [&deadline] { return std::chrono::steady_clock::now() >= deadline; };
  for (;;) {
    Handle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      // A lock file that its last holder is removing refuses new openers
      // until it is gone.
      if (GetLastError() != ERROR_ACCESS_DENIED || waitedOut()) return;
      Sleep(20);
      continue;
    }
    // A link in the lock file's place: its target is neither locked nor
    // removed.
    if (!NamedDirectly(file.get(), path)) return;
    OVERLAPPED range = LockedRange();
    while (!LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
      if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) return;
      if (waitedOut()) {
        state_ = State::Busy;
        return;
      }
      Sleep(20);
      range = LockedRange();
    }
    // The lock is good only on the file that still has the name.
    const Handle named = OpenForQuery(path);
    if (named.valid() && SameFile(file.get(), named.get())) {
      handle_ = reinterpret_cast<std::intptr_t>(file.release());
      state_ = State::Held;
      return;
    }
    if (waitedOut()) {
      state_ = State::Busy;
      return;
    }
  }
}

// The file goes when the handle closes, while the lock still keeps every
// other run out.
FileLock::~FileLock() {
  if (state_ != State::Held) return;
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  DeleteOnClose(file);
  CloseHandle(file);
}

}  // namespace pelmora::installer
