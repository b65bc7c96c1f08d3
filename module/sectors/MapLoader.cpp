/*
 * Cuts the bytes of sector files into lines, has a SectorReader collect their entries in a RawMap,
 * and builds the map and its index from that. Feed passes whole lines straight on and gathers a
 * line split between pieces in pending_, which EndLine reads and clears. Once the entries have no
 * room, full_ stays set through all later files. Finish frees what was read, so it comes once,
 * after the last EndFile.
 */
#include "MapLoader.h"

#include <cstring>
#include <new>

#include "sectors/MapBuilder.h"

namespace pelmora::sectors {

MapLoader::MapLoader() {
  raw_.reset(new (std::nothrow) RawMap());
  if (raw_) reader_.reset(new (std::nothrow) SectorReader(*raw_));
  // Ready looks at raw_ alone, so a missing reader must clear it too.
  if (!reader_) raw_.reset();
}

bool MapLoader::BeginFile(std::string_view name, uint64_t bytes) {
  fileOpen_ = false;
  if (!raw_->report.AddFile(name, bytes)) {
    raw_->report.Stop("more than 256 files: the rest were not read");
    return false;
  }
  reader_->BeginFile(files_++);
  pendingLength_ = 0;
  pendingTooLong_ = false;
  fileOpen_ = true;
  return true;
}

void MapLoader::NoteProblem(const char* problem) {
  if (FileReport* file = raw_->report.CurrentFile()) file->problem = problem;
}

void MapLoader::Line(std::string_view line) {
  if (!reader_->ReadLine(line)) full_ = true;
}

bool MapLoader::Feed(const char* bytes, size_t count) {
  while (count > 0 && !full_ && fileOpen_) {
    const char* end = static_cast<const char*>(std::memchr(bytes, '\n', count));
    const size_t length = end != nullptr ? static_cast<size_t>(end - bytes) : count;
    // With 4000 bytes waiting, 97 more make 4097 and the line is too long; the flag then drops its
    // remaining pieces until the line ends.
    if (pendingTooLong_ || pendingLength_ + length > kMaxLineBytes) {
      pendingTooLong_ = true;
    } else if (end != nullptr && pendingLength_ == 0) {
      Line(std::string_view(bytes, length));  // the usual case: a whole line in this piece
    } else {
      std::memcpy(pending_ + pendingLength_, bytes, length);
      pendingLength_ += length;
    }
    if (end == nullptr) break;
    // After a whole line read above, pending_ is empty and this reads nothing a second time.
    EndLine(true);
    bytes += length + 1;
    count -= length + 1;
  }
  return !full_;
}

void MapLoader::EndLine(bool read) {
  if (read && pendingTooLong_) {
    reader_->SkipLine(SkipReason::LineTooLong);
  } else if (read && pendingLength_ > 0) {
    Line(std::string_view(pending_, pendingLength_));
  }
  pendingLength_ = 0;
  pendingTooLong_ = false;
}

void MapLoader::EndFile(bool cut) {
  EndLine(fileOpen_ && !full_ && !cut);
  fileOpen_ = false;
}

std::unique_ptr<LoadedMap> MapLoader::Finish() {
  LoadReport& report = raw_->report;
  report.readingPeakBytes = raw_->budget.Peak();
  std::unique_ptr<LoadedMap> loaded(new (std::nothrow) LoadedMap());
  if (!loaded) {
    report.outcome = "no memory for the map: nothing of it was kept";
    return nullptr;
  }
  const bool built = MapBuilder::Build(*raw_, loaded->map);
  // What was read goes before the index is made: the two never need room
  // at once.
  raw_->names.Free();
  raw_->positions.Free();
  raw_->colours.Free();
  if (!built || loaded->map.Empty()) return nullptr;
  if (!loaded->index.Build()) {
    report.outcome = "the map's index did not fit in 32 MiB of memory: nothing of the map was kept";
    return nullptr;
  }
  report.mapBytes = loaded->map.Budget().Used();
  return loaded;
}

}  // namespace pelmora::sectors
