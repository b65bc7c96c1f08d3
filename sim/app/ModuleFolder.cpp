/*
 * Lays out a throwaway directory for one run: Make creates the root, copies the module into it,
 * then has CopyMaps fill the "Pelmora" subfolder. The object owns the root from the moment it is
 * constructed, so a later failure in Make deletes the partial layout through the destructor.
 * Errors come back as text, and the first bad map ends the work.
 */
#include "ModuleFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#if defined(_WIN32)
#include <windows.h>
#else
#include <stdlib.h>
#endif

#include "InputFile.h"

namespace sim {

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only, whatever the locale; other bytes pass through unchanged.
std::string Lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The strict comparison keeps the subtraction from wrapping and refuses a bare ".sct", which has
  // no name before its extension.
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A new folder that only we use, in the system's temporary folder; empty
// when none can be made.
std::string MakePrivateFolder() {
  std::error_code ignored;
  const fs::path temporary = fs::temp_directory_path(ignored);
#if defined(_WIN32)
  // Windows has no mkdtemp: a name of our own, tried until one is new.
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const fs::path folder =
        temporary / ("pelmora-sim-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt));
    std::error_code error;
    // False for a folder that already exists, so the loop moves on to the next number.
    if (fs::create_directory(folder, error)) return folder.string();
  }
  return "";
#else
  std::string name = (temporary / "pelmora-sim-XXXXXX").string();
  // mkdtemp replaces the X's inside name itself, so name holds the real path afterwards.
  return mkdtemp(name.data()) != nullptr ? name : "";
#endif
}

bool WriteCopy(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the check below.
  file.close();
  return !file.fail();
}

}  // namespace

bool IsSectorFileName(const std::string& name) {
  const std::string lowered = Lowered(name);
  return EndsWith(lowered, ".sct") || EndsWith(lowered, ".sct2");
}

std::unique_ptr<ModuleFolder> ModuleFolder::Make(const std::string& modulePath,
                                                 const std::vector<std::string>& mapPaths, std::string& error) {
  const std::string root = MakePrivateFolder();
  if (root.empty()) {
    error = "cannot make a temporary folder for the --map files";
    return nullptr;
  }
  // The constructor is private, which rules out make_unique.
  std::unique_ptr<ModuleFolder> folder(new ModuleFolder(root));
  const fs::path copy = fs::path(root) / fs::path(modulePath).filename();
  std::error_code copied;
  fs::copy_file(modulePath, copy, copied);
  if (copied) {
    error = "cannot load " + PathExcerpt(modulePath) + ": " + copied.message();
    return nullptr;
  }
  folder->modulePath_ = copy.string();
  if (!folder->CopyMaps(mapPaths, error)) return nullptr;
  return folder;
}

// Each file is read whole and checked before its copy is written, so the
// module reads what was checked.
bool ModuleFolder::CopyMaps(const std::vector<std::string>& mapPaths, std::string& error) {
  const fs::path maps = fs::path(root_) / "Pelmora";
  std::error_code made;
  fs::create_directory(maps, made);
  if (made) {
    error = "cannot make the map folder " + maps.string() + ": " + made.message();
    return false;
  }
  std::set<std::string> names;  // lowered: one of each, as on Windows
  for (const std::string& path : mapPaths) {
    const std::string name = fs::path(path).filename().string();
    std::string bytes, problem;
    // The order matters: only sector names enter the set, and a duplicate is refused before its
    // copy could overwrite the first. "A.sct" and "a.SCT" both become "a.sct", so the second
    // fails.
    if (!IsSectorFileName(name)) {
      problem = "is not a sector file (its name must end in .sct or .sct2)";
    } else if (!names.insert(Lowered(name)).second) {
      // A failed read skips the write and is noticed only by the text it leaves in problem.
      problem = "has the name of another --map file (" + Excerpt(name) + "); the map folder holds one of each name";
    } else if (ReadInputFile(path, bytes, problem, kMaxMapFileBytes) && !WriteCopy((maps / name).string(), bytes)) {
      problem = "cannot be copied into " + maps.string();
    }
    if (!problem.empty()) {
      error = "map " + PathExcerpt(path) + ": " + problem;
      return false;
    }
  }
  return true;
}

ModuleFolder::~ModuleFolder() {
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  fs::remove_all(root_, ignored);
}

std::string ModuleFolder::MapLogPath() const { return (fs::path(root_) / "Pelmora" / "map.log").string(); }

}  // namespace sim
