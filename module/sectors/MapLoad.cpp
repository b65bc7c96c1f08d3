/*
 * Reads sector files from disk, a folder's or a given list, and turns them into one loaded map.
 * Each file passes through ReadOneFile, which feeds it in pieces to the MapLoader that all files
 * of the load share; after the last one, Finish makes the map. Finish must come before the report
 * is used, as it still writes to it. A file that fails costs only its own content, and when
 * ReadOneFile returns false, the files read before it still go into the map. The folder route also
 * writes map.log.
 */
#include "MapLoad.h"

#include <chrono>
#include <new>

#include "sectors/MapLog.h"

namespace pelmora::sectors {

namespace {

constexpr size_t kReadPieceBytes = 64 * 1024;
// The log's text is small (256 files, 50 lines); this bounds it anyway.
constexpr size_t kLogLimitBytes = size_t{1} << 20;

// One file into the loader, at most its first 64 MiB. False when the
// loader takes no more (files or memory).
bool ReadOneFile(MapLoader& loader, const Path& path, const PathChar* name, size_t nameLength, char* piece) {
  char displayName[256];
  PathToUtf8(name, nameLength, displayName, sizeof displayName);
  InputFile file;
  uint64_t size = 0;
  const InputFile::Opened opened = file.Open(path, size);
  // The file is entered in the report before its failure is looked at, so that NoteProblem has an
  // entry to mark.
  if (!loader.BeginFile(displayName, opened == InputFile::Opened::Ok ? size : 0)) return false;
  if (opened != InputFile::Opened::Ok) {
    loader.NoteProblem(opened == InputFile::Opened::NotRegular ? "not a regular file: not read"
                                                               : "could not be opened: not read");
    loader.EndFile(true);
    return true;
  }
  uint64_t left = size < kFileLimitBytes ? size : kFileLimitBytes;
  bool cut = size > kFileLimitBytes;
  if (cut) loader.NoteProblem("larger than 64 MiB: what follows its first 64 MiB was skipped");
  while (left > 0) {
    // The last request is cut to what is left: a file of 100000 bytes asks for 65536, then 34464.
    // A read of 0 ends the file without `cut`, so a last line with no line end still counts.
    const long got = file.Read(piece, left < kReadPieceBytes ? static_cast<size_t>(left) : kReadPieceBytes);
    if (got <= 0) {
      if (got < 0) loader.NoteProblem("a read failed: the rest of it was skipped"), cut = true;
      break;
    }
    left -= static_cast<uint64_t>(got);
    if (!loader.Feed(piece, static_cast<size_t>(got))) break;
  }
  loader.EndFile(cut);
  return true;
}

void WriteLog(LoadReport& report, const Path& folder) {
  // The log has a budget of its own, so a reader or map that used up its memory leaves room for
  // it.
  MemoryBudget budget(kLogLimitBytes);
  FlatArray<char> text(budget);
  char folderName[Path::kMaxPath * 3];
  PathToUtf8(folder.text, folder.length, folderName, sizeof folderName);
  FormatMapLog(report, folderName, text);
  Path log = folder;
  if (log.Join(PELMORA_PATH("map.log"), 7)) WriteWholeFile(log, text.Data(), text.Size());
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::unique_ptr<LoadedMap> LoadMapFolder(const Path& folder) {
  const auto start = std::chrono::steady_clock::now();
  MemoryBudget namesBudget(size_t{1} << 20);
  FileNames names(namesBudget);
  if (!ListSectorFiles(folder, names) || names.Count() == 0) return nullptr;
  std::unique_ptr<MapLoader> loader(new (std::nothrow) MapLoader());
  std::unique_ptr<char[]> piece(new (std::nothrow) char[kReadPieceBytes]);
  if (!loader || !loader->Ready() || !piece) return nullptr;
  for (size_t i = 0; i < names.Count(); ++i) {
    Path path = folder;
    if (!path.Join(names.Name(i), names.Length(i))) continue;
    if (!ReadOneFile(*loader, path, names.Name(i), names.Length(i), piece.get())) break;
  }
  std::unique_ptr<LoadedMap> map = loader->Finish();
  // Taken after Finish, so that building the map and its index counts too. The log is written even
  // when the map is null, as it can then tell why.
  loader->Report().seconds = SecondsSince(start);
  WriteLog(loader->Report(), folder);
  return map;
}

std::unique_ptr<LoadedMap> LoadMapFiles(const Path* files, size_t count, LoadReport* report) {
  std::unique_ptr<MapLoader> loader(new (std::nothrow) MapLoader());
  std::unique_ptr<char[]> piece(new (std::nothrow) char[kReadPieceBytes]);
  if (!loader || !loader->Ready() || !piece) return nullptr;
  for (size_t i = 0; i < count; ++i) {
    if (!ReadOneFile(*loader, files[i], files[i].text, files[i].length, piece.get())) break;
  }
  std::unique_ptr<LoadedMap> map = loader->Finish();
  if (report != nullptr) *report = loader->Report();
  return map;
}

bool MapFolderBesideModule(const void* addressInModule, Path& folder) {
  return ModuleFilePath(addressInModule, folder) && folder.RemoveLastPart() && folder.Join(PELMORA_PATH("Pelmora"), 7);
}

std::unique_ptr<LoadedMap> LoadMapBesideModule(const void* addressInModule) {
  Path folder;
  return MapFolderBesideModule(addressInModule, folder) ? LoadMapFolder(folder) : nullptr;
}

}  // namespace pelmora::sectors
