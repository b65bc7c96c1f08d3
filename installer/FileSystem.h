#pragma once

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

bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);

// Moves `from` onto `to` in one step, replacing `to` when it exists, so that
// a reader of `to` sees either the old or the new file, never a mixture.
bool MoveIntoPlace(const std::string& from, const std::string& to);

// Pushes the stream's written data through to the disk, so that a later
// move cannot publish a file whose content is still only in memory.
bool FlushToDisk(std::FILE* file);

}  // namespace pelmora::installer
