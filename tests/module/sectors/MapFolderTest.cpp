// The map folder on a real file system: the sector files in name order,
// what is no regular file refused without blocking, map.log written only
// as a regular file of its own, the 64 MiB limit, and the folder beside
// the module's own file. (The Windows code is run under Wine by
// tests/windows/smoke.sh.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sectors/MapLoad.h"

namespace {

namespace fs = std::filesystem;
using namespace pelmora::sectors;

std::string Fix(const char* name, int minute) {
  return std::string("[FIXES]\n") + name + " N046." + std::to_string(minute) + ".00.000 E002.00.00.000\n";
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Path PathOf(const fs::path& folder) {
  Path path;
  EXPECT_TRUE(path.Append(folder.c_str()));
  return path;
}

std::vector<std::string> FixNames(const LoadedMap& loaded) {
  std::vector<std::string> names;
  for (const Symbol& s : loaded.map.Symbols()) names.emplace_back(loaded.map.Text(s.name));
  return names;
}

class MapFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In TMPDIR when it is set, /tmp otherwise.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pelmora-map-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // A folder name outside ASCII, as users' folders have.
    folder_ = root_ / u8"Pelmora-Zürich-東京";
    fs::create_directory(folder_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  fs::path folder_;
};

TEST_F(MapFolderTest, ReadsTheSectorFilesInNameOrderAndRefusesWhatIsNoRegularFile) {
  Write(folder_ / "b.sct", Fix("BRAVO", 2));
  Write(folder_ / "A.SCT2", Fix("ALPHA", 1));   // any case of the ending; before b in name order
  Write(folder_ / "c.txt", Fix("CHARLIE", 3));  // not a sector file
  Write(root_ / "elsewhere.sct", Fix("LINKED", 4));
  fs::create_symlink(root_ / "elsewhere.sct", folder_ / "d-link.sct");  // a link to a regular file is read
  ASSERT_EQ(mkfifo((folder_ / "e-pipe.sct").c_str(), 0644), 0);         // must not block the module
  fs::create_directory(folder_ / "f-folder.sct");
  Write(folder_ / "g-umlaut-ü.sct", Fix("GOLF", 5));

  auto loaded = LoadMapFolder(PathOf(folder_));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(FixNames(*loaded), (std::vector<std::string>{"ALPHA", "BRAVO", "LINKED", "GOLF"}));

  const std::string log = Read(folder_ / "map.log");
  auto file = [](const std::string& name, const std::string& text) {
    return "  " + name + ": " + std::to_string(text.size()) + " bytes, 2 lines read, 0 skipped\r\n";
  };
  const std::string expected[] = {
      std::string("Folder: ") + folder_.string() + "\r\n",
      "Files: 6\r\n",
      file("A.SCT2", Fix("ALPHA", 1)),
      file("b.sct", Fix("BRAVO", 2)),
      file("d-link.sct", Fix("LINKED", 4)),
      "  e-pipe.sct: 0 bytes, 0 lines read, 0 skipped; not a regular file: not read\r\n",
      "  f-folder.sct: 0 bytes, 0 lines read, 0 skipped; not a regular file: not read\r\n",
      file(u8"g-umlaut-ü.sct", Fix("GOLF", 5)),
      "  [FIXES]: 4 entries\r\n",
  };
  size_t at = 0;
  for (const std::string& line : expected) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\nin\n" << log;
    at = found + line.size();
  }
}

TEST_F(MapFolderTest, WritesTheLogOnlyAsARegularFileOfItsOwn) {
  Write(folder_ / "a.sct", Fix("ALPHA", 1));
  // An old log is replaced, not added to.
  Write(folder_ / "map.log", std::string(100000, 'x'));
  ASSERT_NE(LoadMapFolder(PathOf(folder_)), nullptr);
  const std::string log = Read(folder_ / "map.log");
  EXPECT_EQ(log.rfind("Pelmora map\r\n", 0), 0u);
  EXPECT_EQ(log.find("xxxxxxxx"), std::string::npos);
  EXPECT_LT(log.size(), 100000u);

  // A link named map.log is not followed: its target stays as it was.
  fs::remove(folder_ / "map.log");
  Write(root_ / "target.txt", "keep me");
  fs::create_symlink(root_ / "target.txt", folder_ / "map.log");
  EXPECT_NE(LoadMapFolder(PathOf(folder_)), nullptr);  // the map is loaded all the same
  EXPECT_EQ(Read(root_ / "target.txt"), "keep me");
  EXPECT_TRUE(fs::is_symlink(folder_ / "map.log"));

  // A FIFO named map.log neither blocks nor is written.
  fs::remove(folder_ / "map.log");
  ASSERT_EQ(mkfifo((folder_ / "map.log").c_str(), 0644), 0);
  EXPECT_NE(LoadMapFolder(PathOf(folder_)), nullptr);
  EXPECT_TRUE(fs::is_fifo(folder_ / "map.log"));
}

TEST_F(MapFolderTest, NoFolderOrNoSectorFilesReadsNothingAndWritesNothing) {
  EXPECT_EQ(LoadMapFolder(PathOf(root_ / "missing")), nullptr);
  EXPECT_FALSE(fs::exists(root_ / "missing"));
  Write(folder_ / "notes.txt", "no map here");
  EXPECT_EQ(LoadMapFolder(PathOf(folder_)), nullptr);
  EXPECT_FALSE(fs::exists(folder_ / "map.log"));
}

TEST_F(MapFolderTest, ReadsAFileUpTo64MiBAndSaysTheRestWasSkipped) {
  const fs::path big = folder_ / "big.sct";
  Write(big, Fix("FIRST", 1));
  // Zeros (a sparse file) up to 65 MiB, then a fix past the limit.
  {
    std::fstream file(big, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((std::streamoff{65} << 20) - 1);
    file << "\n" << Fix("LAST", 9).substr(8);
  }
  ASSERT_GT(fs::file_size(big), uint64_t{65} << 20);
  auto loaded = LoadMapFolder(PathOf(folder_));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(FixNames(*loaded), std::vector<std::string>{"FIRST"});
  const std::string log = Read(folder_ / "map.log");
  EXPECT_NE(log.find("; larger than 64 MiB: what follows its first 64 MiB was skipped\r\n"), std::string::npos) << log;
}

TEST(MapFolder, IsTheFolderPelmoraBesideTheModulesOwnFile) {
  // The module's objects are linked into this program: its file is the
  // module file here. (No folder is made there: other tests load module
  // files from the same build folder.)
  const void* inside = reinterpret_cast<const void*>(&LoadMapBesideModule);
  Path self, folder;
  ASSERT_TRUE(ModuleFilePath(inside, self));
  EXPECT_TRUE(fs::equivalent(fs::path(self.text), "/proc/self/exe")) << self.text;
  ASSERT_TRUE(MapFolderBesideModule(inside, folder));
  EXPECT_EQ(fs::path(folder.text), fs::path(self.text).parent_path() / "Pelmora");
}

}  // namespace
