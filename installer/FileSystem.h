#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pelmora::installer {

// File-system calls whose form differs between Windows and Linux; each
// platform file implements them.

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

bool IsFolder(const std::string& path);

// What a name refers to, following symbolic links: a link to a regular file
// is Regular, a link to nothing is Other.
enum class FileKind { Missing, Regular, Other };
FileKind KindOf(const std::string& path);

// Reads a regular file (through symbolic links) whole. A FIFO, a device or
// a folder is NotRegular and is never read from, so it cannot block.
enum class ReadOutcome { Done, Missing, NotRegular, Unreadable };
ReadOutcome ReadRegularFile(const std::string& path, std::string& bytes);

// The file a path names at the end of its symbolic links, into `resolved`;
// the path itself when it is no link. False when the links cannot be
// followed to their end (a loop, a missing target, a name longer than the
// system allows).
bool ResolveLinks(const std::string& path, std::string& resolved);

// True when both names lead to one existing file, through symbolic links or
// as two names of it.
bool SameFile(const std::string& a, const std::string& b);

// True when the name itself is a regular file, not a symbolic link, and the
// file has no other name.
bool IsPlainFile(const std::string& path);

// True when no one may write to the file a path leads to: no write
// permission bit at all on Linux, the read-only attribute on Windows.
bool IsReadOnly(const std::string& path);

// Gives a file this program has just created the permissions of the file
// `model` leads to: its permission bits on Linux. On Windows a new file
// takes its folder's access rights, as every file the user makes there
// does, and nothing is done. False when they could not be read or set.
bool CopyPermissions(const std::string& model, std::FILE* file);

// Opens a log for appending, creating it when it is missing: only a
// regular file that has no other name, never through a symbolic link, and
// never anything that could block (a FIFO). Null otherwise.
std::FILE* OpenLogFile(const std::string& path);

// Clears the way for a new file of this name: a regular file left there is
// removed. False when something else has the name (a symbolic link, a
// folder), which is then left alone, or the removal failed.
bool RemoveLeftoverFile(const std::string& path);

// Creates a file that did not exist, for writing in binary; never follows a
// symbolic link and never opens an existing file. Null on failure.
std::FILE* CreateNewFile(const std::string& path);

// Moves `from` onto `to` in one step, replacing `to` when it exists, so that
// a reader of `to` sees either the old or the new file, never a mixture.
bool MoveIntoPlace(const std::string& from, const std::string& to);

// Pushes the stream's written data through to the disk, so that a later
// move cannot publish a file whose content is still only in memory.
bool FlushToDisk(std::FILE* file);

// An exclusive lock on a lock file, which it creates. The operating system
// drops the lock when the process ends, however it ends, so a crashed run
// never blocks the next one. The holder removes the file when it lets go; a
// waiter that then finds its lock on a removed file tries again.
class FileLock {
 public:
  enum class State { Held, Busy, Failed };

  // Waits up to `waitMilliseconds` while another process holds the lock.
  FileLock(const std::string& path, int waitMilliseconds);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Held; Busy when another process kept it for the whole wait; Failed when
  // the lock file could not be made or opened.
  State state() const { return state_; }

 private:
  std::string path_;
  std::intptr_t handle_;  // a file descriptor or a HANDLE
  State state_ = State::Failed;
};

}  // namespace pelmora::installer
