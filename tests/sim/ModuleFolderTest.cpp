// The folder pelmora-sim loads the module from for --map: the module's own
// map reading (module/sectors) finds the given files in it as it finds them
// in Addon Modules\Pelmora\, bad files are refused before the module sees
// them, and nothing of the folder outlives the run or a refusal.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleFolder.h"
#include "TestFiles.h"
#include "sectors/MapLoad.h"

namespace {

namespace fs = std::filesystem;

const std::string kOut = std::string(PELMORA_TEST_OUTPUT) + "/module-folder";

// The temporary folder of the ModuleFolders made while it lives: one of
// the test's own, so that what they leave behind can be counted.
class OwnTemporaryFolder {
 public:
  explicit OwnTemporaryFolder(const std::string& path) : path_(path) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) old_ = old, hadOld_ = true;
    setenv("TMPDIR", path_.c_str(), 1);
  }
  ~OwnTemporaryFolder() {
    if (hadOld_)
      setenv("TMPDIR", old_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  bool Empty() const { return fs::is_empty(path_); }

 private:
  std::string path_;
  std::string old_;
  bool hadOld_ = false;
};

TEST(ModuleFolder, HoldsTheModuleWithTheMapsWhereTheModuleLooksAndGoesAfter) {
  fs::create_directories(kOut + "/b");
  const std::string extra = kOut + "/b/Extra.SCT";  // the module takes any case
  WriteFile(extra, "[FIXES]\nEXTRA N046.00.00.000 E002.00.00.000\n");
  const OwnTemporaryFolder temporary(kOut + "/tmp-made");
  std::string root, error;
  {
    const auto folder = sim::ModuleFolder::Make(PELMORA_MODULE, {PELMORA_DEMO_MAP, extra}, error);
    ASSERT_TRUE(folder) << error;
    root = folder->Root();
    EXPECT_EQ(fs::path(root).parent_path(), fs::path(kOut + "/tmp-made"));
    EXPECT_EQ(fs::path(folder->ModulePath()).parent_path(), fs::path(root)) << "the module's copy is at the top";
    EXPECT_TRUE(ReadFile(folder->ModulePath()) == ReadFile(PELMORA_MODULE));
    EXPECT_TRUE(ReadFile(root + "/Pelmora/DefaultScenario.sct2") == ReadFile(PELMORA_DEMO_MAP));
    EXPECT_EQ((fs::status(root).permissions() & (fs::perms::group_all | fs::perms::others_all)), fs::perms::none)
        << "a private folder";

    // What the module does at its start: the folder beside its file.
    pelmora::sectors::Path maps;
    ASSERT_TRUE(maps.Append((root + "/Pelmora").c_str()));
    const auto loaded = pelmora::sectors::LoadMapFolder(maps);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->map.Runways().Size(), 2u) << "the demo's runways";
    EXPECT_EQ(loaded->map.Symbols().Size(), 13u) << "the demo's 12 navaids, airports and fixes, and EXTRA";
    const std::string log = ReadFile(folder->MapLogPath());
    EXPECT_NE(log.find("DefaultScenario.sct2"), std::string::npos) << log;
    EXPECT_NE(log.find("Extra.SCT"), std::string::npos) << log;
  }
  EXPECT_FALSE(fs::exists(root)) << root;
  EXPECT_TRUE(temporary.Empty());
}

// Each refusal is the rest of "map FILE: ..." and leaves no folder behind.
TEST(ModuleFolder, RefusesWhatTheMapFolderCouldNotHoldAndLeavesNothing) {
  fs::create_directories(kOut + "/c");
  const std::string good = kOut + "/c/good.sct";
  WriteFile(good, "[FIXES]\nGOOD N046.00.00.000 E002.00.00.000\n");
  WriteFile(kOut + "/c/notes.txt", "[FIXES]\n");
  const std::string huge = kOut + "/c/huge.sct2";
  WriteFile(huge, "");
  fs::resize_file(huge, (64u << 20) + 1);  // sparse: quick to make
  const std::string fifo = kOut + "/c/pipe.sct";
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(kOut + "/c/folder.sct");
  fs::create_directories(kOut + "/d");
  WriteFile(kOut + "/d/GOOD.SCT", "");
  struct Case {
    std::vector<std::string> maps;
    std::string says;
  } const cases[] = {
      {{kOut + "/c/notes.txt"}, "notes.txt: is not a sector file (its name must end in .sct or .sct2)"},
      {{kOut + "/c/none.sct"}, "none.sct: cannot be opened (No such file or directory)"},
      {{good, huge}, "huge.sct2: is larger than 64 MiB"},
      {{fifo}, "pipe.sct: is not a regular file"},
      {{kOut + "/c/folder.sct"}, "folder.sct: is a folder, not a file"},
      {{good, kOut + "/d/GOOD.SCT"}, "GOOD.SCT: has the name of another --map file (GOOD.SCT)"},
  };
  const OwnTemporaryFolder temporary(kOut + "/tmp-refused");
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(sim::ModuleFolder::Make(PELMORA_MODULE, c.maps, error)) << c.says;
    EXPECT_EQ(error.rfind("map ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(temporary.Empty()) << c.says;
  }
  // Only the larger one is refused: exactly 64 MiB is read.
  fs::resize_file(huge, 64u << 20);
  std::string error;
  EXPECT_TRUE(sim::ModuleFolder::Make(PELMORA_MODULE, {huge}, error)) << error;
}

TEST(ModuleFolder, TakesTheNamesTheModuleReads) {
  for (const char* name : {"a.sct", "A.SCT2", "x.y.Sct", "EGTT.sct2"}) EXPECT_TRUE(sim::IsSectorFileName(name)) << name;
  for (const char* name : {"", ".sct", "a.sct3", "a.sct.txt", "sct", "a.ese"}) {
    EXPECT_FALSE(sim::IsSectorFileName(name)) << name;
  }
}

}  // namespace
