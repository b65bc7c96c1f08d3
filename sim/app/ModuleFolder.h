// The module file and pelmora-sim's --map files laid out as FSX users lay
// out the add-on: a private temporary folder holding a copy of the module
// and, in its "Pelmora" subfolder, copies of the sector files. The module
// looks for its maps beside its own file, so loaded from there it reads
// exactly these files, as it would read them in Addon Modules\Pelmora\.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// The most of a sector file the module reads (64 MiB); a larger one is
// refused here rather than drawn in part.
constexpr size_t kMaxMapFileBytes = size_t{64} << 20;

// Whether the module reads a file of this name from its map folder:
// *.sct and *.sct2, the extension in any case.
bool IsSectorFileName(const std::string& name);

class ModuleFolder {
 public:
  // Makes the folder, copies the module into it and each map file into its
  // Pelmora subfolder under its own name. Each map file must be a regular
  // sector file of at most 64 MiB, and no two may have the same name (the
  // folder holds one of each, in any case). Null with a one-line error
  // otherwise; nothing is left behind then.
  static std::unique_ptr<ModuleFolder> Make(const std::string& modulePath, const std::vector<std::string>& mapPaths,
                                            std::string& error);
  // Removes the folder and all in it (unload the module first).
  ~ModuleFolder();
  ModuleFolder(const ModuleFolder&) = delete;
  ModuleFolder& operator=(const ModuleFolder&) = delete;

  const std::string& Root() const { return root_; }
  // The copy of the module, to load.
  const std::string& ModulePath() const { return modulePath_; }
  // Where the module writes its map.log.
  std::string MapLogPath() const;

 private:
  explicit ModuleFolder(std::string root) : root_(std::move(root)) {}
  bool CopyMaps(const std::vector<std::string>& mapPaths, std::string& error);
  std::string root_;
  std::string modulePath_;
};

}  // namespace sim
