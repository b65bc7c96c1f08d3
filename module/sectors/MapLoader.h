// Reads sector files handed over as bytes, file after file, and makes the
// merged map with its index: the part of loading that knows no platform
// (sectors/MapFolder.h finds and opens the files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "sectors/MapIndex.h"
#include "sectors/RawMap.h"
#include "sectors/SectorMap.h"
#include "sectors/SectorReader.h"

namespace pelmora::sectors {

// A file is read up to this size (64 MiB); what follows is skipped.
constexpr uint64_t kFileLimitBytes = uint64_t{64} << 20;
// Longer lines are skipped whole.
constexpr size_t kMaxLineBytes = 4096;

// The map as a frame uses it: the entries and their index, on one budget.
struct LoadedMap {
  SectorMap map;
  MapIndex index{map, map.Budget()};
};

class MapLoader {
 public:
  MapLoader();
  MapLoader(const MapLoader&) = delete;
  MapLoader& operator=(const MapLoader&) = delete;
  // False when the loader itself could not be made (no memory).
  bool Ready() const { return raw_ != nullptr; }

  // A file follows, `name` in UTF-8 for the log; false when no more files
  // can be taken (the report says so).
  bool BeginFile(std::string_view name, uint64_t bytes);
  // The current file cannot be read, or not all of it: why, for the log.
  void NoteProblem(const char* problem);
  // The next bytes of the current file, in pieces of any size. False once
  // the entries fill their memory: nothing more will be read.
  bool Feed(const char* bytes, size_t count);
  // The current file is over; `cut` when it was not read to its end (its
  // last piece of a line is not a line then).
  void EndFile(bool cut);

  // The merged map, or null when nothing was taken or it does not fit.
  std::unique_ptr<LoadedMap> Finish();
  LoadReport& Report() { return raw_->report; }

 private:
  void Line(std::string_view line);
  // The line gathered in pending_ is over: read (or skipped as too long)
  // when `read`, then dropped.
  void EndLine(bool read);

  std::unique_ptr<RawMap> raw_;
  std::unique_ptr<SectorReader> reader_;
  char pending_[kMaxLineBytes];
  size_t pendingLength_ = 0;
  bool pendingTooLong_ = false;
  bool full_ = false;
  bool fileOpen_ = false;
  uint16_t files_ = 0;
};

}  // namespace pelmora::sectors
