// Loading the map once, when the module starts: every *.sct and *.sct2 in
// the folder "Pelmora" beside the module's file, in name order, merged, and
// map.log written into that folder (replaced each time). No folder, or no
// sector files in it: nothing is read and nothing is written. Nothing here
// can stop the module: whatever fails leaves less of the map, or none.
#pragma once

#include <memory>

#include "sectors/MapFolder.h"
#include "sectors/MapLoader.h"

namespace pelmora::sectors {

// The map from the folder beside the module holding `addressInModule`
// (any function of the module); null when there is none to draw.
std::unique_ptr<LoadedMap> LoadMapBesideModule(const void* addressInModule);

// That folder: "Pelmora" beside the module's file. False when the module's
// file cannot be told.
bool MapFolderBesideModule(const void* addressInModule, Path& folder);

// The same for a given folder.
std::unique_ptr<LoadedMap> LoadMapFolder(const Path& folder);

// The map from the given files, as if they lay in the map folder, without
// a log (for the simulator's --map); what the log would say goes into
// `report` when there is one.
std::unique_ptr<LoadedMap> LoadMapFiles(const Path* files, size_t count, LoadReport* report = nullptr);

}  // namespace pelmora::sectors
