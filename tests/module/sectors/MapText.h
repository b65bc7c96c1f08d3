// Loads sector files given as text, as the folder would hand them over.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "sectors/MapLoader.h"

namespace maptest {

using pelmora::sectors::LoadedMap;
using pelmora::sectors::MapLoader;

struct Loaded {
  std::unique_ptr<MapLoader> loader = std::make_unique<MapLoader>();
  std::unique_ptr<LoadedMap> map;
  pelmora::sectors::LoadReport& Report() { return loader->Report(); }
};

// Each file's text handed over in pieces of `piece` bytes (0: all at once),
// so that lines also arrive split.
inline Loaded LoadFiles(std::initializer_list<std::pair<std::string, std::string>> files, size_t piece = 0) {
  Loaded loaded;
  for (const auto& [name, text] : files) {
    if (!loaded.loader->BeginFile(name, text.size())) break;
    const size_t step = piece == 0 ? text.size() : piece;
    for (size_t at = 0; at < text.size(); at += step) {
      loaded.loader->Feed(text.data() + at, std::min(step, text.size() - at));
    }
    loaded.loader->EndFile(false);
  }
  loaded.map = loaded.loader->Finish();
  return loaded;
}

inline Loaded LoadText(const std::string& text) { return LoadFiles({{"test.sct2", text}}); }

}  // namespace maptest
