// pelmora-sim as people run it: scripts through the real module, pictures
// that come out the same every time, GIFs, the window on SDL's off-screen
// driver, and one-line errors with status 2.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "GdiplusFlat.h"
#include "GifAnimation.h"
#include "ScopePalette.h"
#include "ScopeWindow.h"
#include "Simulation.h"
#include "SimulatorRun.h"
#include "TestFiles.h"

#if defined(PELMORA_TEST_GIFLIB)
#include <gif_lib.h>
#endif

namespace {

const std::string kOut = PELMORA_TEST_OUTPUT;

// Runs pelmora-sim without a display, whatever the machine has. In the
// sanitizer build LeakSanitizer keeps its table of used suppressions to
// itself, so that the program's own lines can be counted.
int RunHeadless(const std::string& arguments, std::string& output, const std::string& environment = "") {
  return RunSimulator(arguments, output,
                      "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + environment +
                          " \"LSAN_OPTIONS=${LSAN_OPTIONS}:print_suppressions=0\"");
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

// Reads a PNG back through libgdiplus.
bool LoadPng(const std::string& path, Picture& picture) {
  using namespace gdip;
  std::string ignored;
  sim::Canvas::Create(1, 1, ignored);  // starts the simulator's GDI+ once
  const std::basic_string<Char> wide(path.begin(), path.end());
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromFile(wide.c_str(), &bitmap) != Ok) return false;
  uint32_t width = 0, height = 0;
  GdipGetImageWidth(bitmap, &width);
  GdipGetImageHeight(bitmap, &height);
  BitmapData data;
  std::memset(&data, 0, sizeof(data));
  const Rect all = {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  const bool locked = GdipBitmapLockBits(bitmap, &all, kImageLockModeRead, kPixelFormat32bppArgb, &data) == Ok;
  if (locked) {
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.argb.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
      std::memcpy(&picture.argb[static_cast<size_t>(y) * width],
                  static_cast<const unsigned char*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride, width * 4u);
    }
    GdipBitmapUnlockBits(bitmap, &data);
  }
  GdipDisposeImage(bitmap);
  return locked;
}

// Pixels of the measuring cyan in a box: green and blue alike and well
// above red, so cyan over black, over the grey azimuth line (45, 173, 173)
// or anti-aliased, but no grey and no altitude band colour.
int CyanIn(const Picture& picture, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const uint32_t p = picture.argb[static_cast<size_t>(y) * picture.width + x];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      count += g - r >= 40 && std::abs(g - b) <= 8;
    }
  }
  return count;
}

TEST(ScriptedRun, TheRangeLineFromTheCentreShowsInCyan) {
  // Zoom step 15 (50 NM), the mouse at the right edge on the centre line:
  // the line runs from the centre, pixel (313, 276), to the edge.
  struct Case {
    const char* tool;
    bool cyan;
  } const cases[] = {{"1", true}, {"0", false}};
  for (const Case& c : cases) {
    const std::string script = kOut + "/range-" + c.tool + ".txt";
    const std::string png = kOut + "/range-" + c.tool + ".png";
    std::remove(png.c_str());
    WriteFile(script, std::string("# range from the centre\nzoom 15\ntool ") + c.tool +
                          "\nmouse 1252 552\nframes 2\npng " + png + "\n");
    std::string output;
    ASSERT_EQ(RunHeadless("--script " + script, output), 0) << output;
    Picture picture;
    ASSERT_TRUE(LoadPng(png, picture)) << png;
    ASSERT_EQ(picture.width, 626);
    // Along the line, right of the centre; nothing cyan left of it.
    EXPECT_EQ(CyanIn(picture, 320, 274, 625, 278) > 40, c.cyan) << "tool " << c.tool << ", see " << png;
    EXPECT_EQ(CyanIn(picture, 0, 0, 300, 551), 0) << "tool " << c.tool << ", see " << png;
  }
}

TEST(ScriptedRun, ToolStepsFollowTheClicks) {
  // Range between points through all its steps; the last click ends the
  // tool, and the module puts both variables back to 0 in the next frame.
  const std::string script = kOut + "/points.txt";
  const std::string pngFixed = kOut + "/points-fixed.png";
  const std::string pngDone = kOut + "/points-done.png";
  WriteFile(script,
            "zoom 15\ntool 3\nmouse 313 552\nframes 1\nclick\nmouse 939 552\nframes 1\nclick\nframes 1\n"
            "png " +
                pngFixed + "\nmouse 626 100\nframes 1\npng " + pngFixed +
                ".moved.png\n"
                "click\nframes 1\npng " +
                pngDone + "\n");
  std::string output;
  ASSERT_EQ(RunHeadless("--script " + script, output), 0) << output;
  Picture fixed, moved, done;
  ASSERT_TRUE(LoadPng(pngFixed, fixed));
  ASSERT_TRUE(LoadPng(pngFixed + ".moved.png", moved));
  ASSERT_TRUE(LoadPng(pngDone, done));
  // From design x 313 to 939 on the centre line: pixels 157 to 469, row 276.
  EXPECT_GT(CyanIn(fixed, 170, 274, 300, 278), 10) << "the fixed line, see " << pngFixed;
  EXPECT_GT(CyanIn(moved, 170, 274, 300, 278), 10) << "moving the mouse after the second click moves nothing";
  EXPECT_EQ(CyanIn(done, 0, 0, 625, 551), 0) << "the third click ends the tool";
}

TEST(ScriptedRun, AReloadedModuleStartsAfresh) {
  // The host clock stands still, so only the module's own state tells the
  // frames apart: the sweep moves 4 degrees each time it is drawn, and a
  // module loaded anew starts it over. After three frames and a reload,
  // the first frame must be the first frame of a fresh run.
  struct Run {
    const char* name;
    const char* script;
  } const runs[] = {
      {"fresh", "frames 1\n"}, {"reloaded", "frames 3\nreload\nframes 1\n"}, {"kept", "frames 3\nframes 1\n"}};
  std::vector<std::string> pngs;
  for (const Run& run : runs) {
    const std::string base = kOut + "/reload-" + run.name;
    WriteFile(base + ".txt", std::string(run.script) + "png " + base + ".png\n");
    std::remove((base + ".png").c_str());
    std::string output;
    ASSERT_EQ(RunHeadless("--seconds-per-frame 0 --param Sweep=1 --script " + base + ".txt", output), 0)
        << run.name << ": " << output;
    pngs.push_back(ReadFile(base + ".png"));
    ASSERT_FALSE(pngs.back().empty()) << run.name;
  }
  EXPECT_TRUE(pngs[1] == pngs[0]) << "after the reload the scope draws as a fresh one";
  EXPECT_FALSE(pngs[2] == pngs[0]) << "without it the sweep has moved on";
}

// A named variable set with --var or a script's var reaches the module: with
// the clock standing still only heading-up (the own aircraft flies 090)
// tells the pictures apart, and both ways of setting it give the same one.
TEST(ScriptedRun, VariablesFromTheCommandLineAndScriptsReachTheModule) {
  struct Run {
    const char* name;
    std::string arguments;
    const char* script;
  } const runs[] = {
      {"none", "", "frames 1\n"},
      {"option", "--var Pelmora_HeadingUp=1 --var Pelmora_LeaderMinutes=0", "frames 1\n"},
      {"script", "", "var Pelmora_HeadingUp 1\nframes 1\n"},
      {"script-off", "--var Pelmora_HeadingUp=1", "var Pelmora_HeadingUp 0\nframes 1\n"},
  };
  std::vector<std::string> pngs;
  for (const Run& run : runs) {
    const std::string base = kOut + "/var-" + run.name;
    WriteFile(base + ".txt", std::string(run.script) + "png " + base + ".png\n");
    std::remove((base + ".png").c_str());
    std::string output;
    ASSERT_EQ(RunHeadless("--seconds-per-frame 0 " + run.arguments + " --script " + base + ".txt", output), 0)
        << run.name << ": " << output;
    pngs.push_back(ReadFile(base + ".png"));
    ASSERT_FALSE(pngs.back().empty()) << run.name;
  }
  EXPECT_FALSE(pngs[1] == pngs[0]) << "--var turned the scope heading-up";
  EXPECT_TRUE(pngs[2] == pngs[1]) << "a script's var does what --var does";
  EXPECT_TRUE(pngs[3] == pngs[0]) << "a script's var comes after --var";
}

TEST(Determinism, TheSameArgumentsGiveTheSameFilesAndTheSeedChangesThem) {
  std::string output;
  std::vector<std::string> pngs, gifs;
  for (const char* run : {"a", "b", "c"}) {
    const std::string seed = std::string(run) == "c" ? "0" : "5";
    const std::string base = kOut + "/same-" + run;
    ASSERT_EQ(RunHeadless("--seed " + seed + " --frames 12 --param Sweep=1 --png " + base + ".png" +
                              (sim::GifSupported() ? " --gif " + base + ".gif" : ""),
                          output),
              0)
        << output;
    pngs.push_back(ReadFile(base + ".png"));
    gifs.push_back(sim::GifSupported() ? ReadFile(base + ".gif") : "");
  }
  ASSERT_FALSE(pngs[0].empty());
  EXPECT_TRUE(pngs[0] == pngs[1]) << "two runs with the same arguments";
  EXPECT_TRUE(gifs[0] == gifs[1]) << "two GIFs with the same arguments";
  EXPECT_FALSE(pngs[0] == pngs[2]) << "seed 5 moves the traffic away from seed 0's";
}

TEST(Seed, MovesTheTrafficALittleAndTheSameWayEachTime) {
  const sim::Scenario original = sim::DefaultScenario();
  sim::Scenario unchanged = original;
  sim::PerturbScenario(unchanged, 0);
  sim::Scenario first = original, second = original;
  sim::PerturbScenario(first, 42);
  sim::PerturbScenario(second, 42);
  ASSERT_EQ(first.ai.size(), original.ai.size());
  int moved = 0;
  for (size_t i = 0; i < original.ai.size(); ++i) {
    const sim::ScenarioAircraft& was = original.ai[i];
    const sim::ScenarioAircraft& now = first.ai[i];
    EXPECT_EQ(unchanged.ai[i].position.latitude, was.position.latitude) << "seed 0 is the built-in traffic";
    EXPECT_EQ(second.ai[i].position.latitude, now.position.latitude) << "the same seed, the same traffic";
    EXPECT_EQ(second.ai[i].headingTrue, now.headingTrue);
    EXPECT_LE(sim::DistanceNm(was.position, now.position), 3.0 + 1e-9) << was.atcId;
    const double turn = std::fabs(std::remainder(now.headingTrue - was.headingTrue, 360.0));
    EXPECT_LE(turn, 25.0) << was.atcId;
    EXPECT_NEAR(now.groundSpeedKnots, was.groundSpeedKnots, was.groundSpeedKnots * 0.15 + 1e-9) << was.atcId;
    EXPECT_EQ(now.altitudeFeet, was.altitudeFeet) << "the bands stay as built";
    moved += sim::DistanceNm(was.position, now.position) > 0.01;
  }
  EXPECT_GT(moved, static_cast<int>(original.ai.size()) / 2);
  EXPECT_EQ(first.own.position.latitude, original.own.position.latitude) << "the own aircraft stays";
}

TEST(Gif, HoldsEveryFrameAtTheElementSize) {
  if (!sim::GifSupported()) GTEST_SKIP() << "built without giflib";
#if defined(PELMORA_TEST_GIFLIB)
  const std::string gif = kOut + "/frames.gif";
  std::string output;
  ASSERT_EQ(RunHeadless("--size 200x160 --frames 7 --param Sweep=1 --gif " + gif, output), 0) << output;
  EXPECT_NE(output.find("7 frames"), std::string::npos) << output;
  int status = 0;
  GifFileType* file = DGifOpenFileName(gif.c_str(), &status);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(DGifSlurp(file), GIF_OK);
  EXPECT_EQ(file->SWidth, 200);
  EXPECT_EQ(file->SHeight, 160);
  EXPECT_EQ(file->ImageCount, 7);
  DGifCloseFile(file, &status);
#endif
}

TEST(Palette, AntiAliasedEdgesLandOnADarkerLevelOfTheirColour) {
  sim::ScopePalette palette;
  EXPECT_LE(palette.Colours().size(), 255u) << "one index stays free for 'unchanged'";
  EXPECT_EQ(palette.Colours()[palette.IndexOf(0xFF007F7F)], 0x007777u);  // half-covered cyan
  // A map's colours come from sector files, at half brightness, and are
  // none of the entries: the nearest entry of each of the demo map's (the
  // darkest is its lake, 0x183060) still shows on the black.
  for (const uint32_t half : {0x204060u, 0x0C1830u, 0x303050u, 0x403050u, 0x205030u, 0x504020u, 0x646464u}) {
    EXPECT_NE(palette.Colours()[palette.IndexOf(0xFF000000 | half)], 0u) << std::hex << half << " went black";
  }
  for (const uint32_t rgb : palette.Colours()) {
    EXPECT_EQ(palette.Colours()[palette.IndexOf(0xFF000000 | rgb)], rgb) << std::hex << rgb << " is kept exact";
  }
}

// The alert's red came out in the lowest band's orange once: every pixel
// that is clearly red in the PNG (no other colour is near it) is one of the
// levels of red in the GIF of the same frame.
TEST(Gif, ShowsTheConflictAlertInItsOwnRed) {
  if (!sim::GifSupported()) GTEST_SKIP() << "built without giflib";
#if defined(PELMORA_TEST_GIFLIB)
  const std::string base = kOut + "/alert";
  std::string output;
  ASSERT_EQ(
      RunHeadless("--frames 1 --var Pelmora_ConflictAlert=1 --png " + base + ".png --gif " + base + ".gif", output), 0)
      << output;
  Picture png;
  ASSERT_TRUE(LoadPng(base + ".png", png));
  int status = 0;
  GifFileType* gif = DGifOpenFileName((base + ".gif").c_str(), &status);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(gif->SavedImages[0].ImageDesc.Width, png.width);
  const GifColorType* colours = gif->SColorMap->Colors;
  const GifByteType* indices = gif->SavedImages[0].RasterBits;
  int red = 0, keptRed = 0;
  for (size_t i = 0; i < png.argb.size(); ++i) {
    const uint32_t p = png.argb[i];
    if (((p >> 16) & 0xFF) < 128 || ((p >> 8) & 0xFF) > 16 || (p & 0xFF) > 16) continue;
    ++red;
    const GifColorType& entry = colours[indices[i]];
    keptRed += entry.Red > 0 && entry.Green == 0 && entry.Blue == 0;
  }
  DGifCloseFile(gif, &status);
  EXPECT_GT(red, 100) << "the alert shows in the first frame";
  EXPECT_EQ(keptRed, red);
#endif
}

TEST(BadUse, OneLineAndStatus2) {
  WriteFile(kOut + "/bad-script.txt", "zoom 15\nzom 3\n");
  WriteFile(kOut + "/hex-script.txt", "zoom 0x10\n");
  WriteFile(kOut + "/bad-gauge.xml", "<Gauge>\n<Element>\n</Gauge>\n");
  WriteFile(kOut + "/mixed-gauge.xml",
            "<Gauge>\n<Element>\n<CustomDraw Name=\"PELMORA:Draw\" Sweep=\"Yes\">\n"
            "<CustomDrawParam Name=\"Thickness\"><Value>2</Value></CustomDrawParam>\n"
            "</CustomDraw>\n</Element>\n</Gauge>\n");
  WriteFile(kOut + "/deep-gauge.xml", [] {
    std::string deep;
    for (int i = 0; i < 50000; ++i) deep += "<Element>";
    for (int i = 0; i < 50000; ++i) deep += "</Element>";
    return deep;
  }());
  WriteFile(kOut + "/unfinished-scenario.json", "{\"aiAircraft\": [");
  WriteFile(kOut + "/notes.txt", "[FIXES]\n");
  const std::string own = R"({"ownAircraft": {"latitude": 1, "longitude": 2, "altitudeFeet": )";
  WriteFile(kOut + "/overflow-scenario.json", own + "1e400}}");
  WriteFile(kOut + "/underflow-scenario.json", own + "\n-1e400}}");
  WriteFile(kOut + "/brackets-scenario.json", std::string(10 << 20, '['));
  // 17 MiB of nothing: a sparse file, quick to make.
  const std::string huge = kOut + "/huge-scenario.json";
  WriteFile(huge, "");
  std::filesystem::resize_file(huge, 17u << 20);
  const std::string folder = kOut + "/a-folder";
  std::filesystem::create_directories(folder);
  // Nobody ever writes into it: opening it for reading the usual way waits
  // for a writer for ever.
  const std::string fifo = kOut + "/a-fifo";
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
  std::filesystem::remove(fifo + ".sct");
  ASSERT_EQ(mkfifo((fifo + ".sct").c_str(), 0600), 0) << fifo;
  // A token of 1 MiB where each reader quotes what it refuses: the line
  // quotes its first 77 bytes and "...".
  const std::string token(1u << 20, 'x');
  const std::string quoted = std::string(77, 'x') + "...";
  WriteFile(kOut + "/long-command.txt", "zoom 13\n" + token + " 1\n");
  WriteFile(kOut + "/long-argument.txt", "zoom " + token + "\n");
  WriteFile(kOut + "/long-png.txt", "png " + token + "\n");
  WriteFile(kOut + "/long-attribute.xml", "<Gauge " + token + ">\n</Gauge>\n");
  WriteFile(kOut + "/long-element.xml", "<Gauge>\n<" + token + ">\n</Gauge>\n");
  WriteFile(kOut + "/long-key.json", "{\"" + token + "\x01\": 1}");
  WriteFile(kOut + "/unknown-key.json", "{\"" + token + "\": 1}");
  WriteFile(kOut + "/long-number.json", "{\"ownAircraft\": 1" + std::string(1u << 20, '0') + "}");
  const std::string zoomRule = "--zoom must be a zoom step, 6 to 20, not '";
  struct Case {
    std::string arguments;
    std::string says;
  } const cases[] = {
      {"--bogus 1", "unknown option '--bogus'"},
      {"extra", "unexpected argument 'extra'"},
      {"--size 10by10", "bad value '10by10' for --size"},
      {"--size 16384x16384", "--size 16384x16384 is more than 64 megapixels"},
      {"--size 8193x8192", "--size 8193x8192 is more than 64 megapixels"},
      {"--frames 0", "bad value '0' for --frames"},
      {"--seed -3", "--seed must be a whole number, 0 to 18446744073709551615, not '-3'"},
      {"--seed 99999999999999999999", "--seed must be a whole number, 0 to 18446744073709551615"},
      {"--seed 18446744073709551616", "--seed must be a whole number"},  // one past the largest
      {"--param Sweeps=1", "bad value 'Sweeps=1' for --param"},
      {"--param RangeFontSize=1e308", "--param RangeFontSize must be 1 to 72, not 1e+308"},
      {"--param LabelFontSize=inf", "--param LabelFontSize must be 1 to 72, not 'inf'"},
      {"--param Sweep=2", "--param Sweep must be 0 or 1, not 2"},
      {"--param LabelPosition=0x1", "--param LabelPosition must be 0 to 4 (whole), not '0x1'"},
      {"--var Pelmora_HeadingUp", "--var takes NAME=VALUE, not 'Pelmora_HeadingUp'"},
      {"--var Pelmora_HeadingUp=on", "--var Pelmora_HeadingUp must be a decimal number, not 'on'"},
      {"--var Pelmora_HeadingUp=inf", "--var Pelmora_HeadingUp must be a decimal number, not 'inf'"},
      {"--var =1", "--var: a variable name is 1 to 64 letters, digits and underscores, not starting with a digit"},
      {"--var", "--var needs a value"},
      {"--zoom", "--zoom needs a value"},
      {"--zoom 0", zoomRule + "0'"},
      {"--zoom 5", zoomRule + "5'"},
      {"--zoom 21", zoomRule + "21'"},
      {"--zoom inf", zoomRule + "inf'"},
      {"--zoom 1e308", zoomRule + "1e308'"},
      {"--zoom 13.5", zoomRule + "13.5'"},
      {"--seconds-per-frame inf", "--seconds-per-frame must be 0 to 60, not 'inf'"},
      {"--seconds-per-frame 1e308", "--seconds-per-frame must be 0 to 60, not '1e308'"},
      {"--seconds-per-frame -0.5", "--seconds-per-frame must be 0 to 60, not '-0.5'"},
      {"--seconds-per-frame 60.5", "--seconds-per-frame must be 0 to 60, not '60.5'"},
      {"--window --headless", "--window and --headless exclude each other"},
      {"--window --script x.txt", "--script runs headless"},
      {"--module /nonexistent/Pelmora.so --png " + kOut + "/never.png", "/nonexistent/Pelmora.so"},
      {"--scenario /nonexistent/traffic.json", "scenario /nonexistent/traffic.json: cannot be opened"},
      {"--scenario " + kOut + "/unfinished-scenario.json", "unfinished-scenario.json"},
      {"--scenario " + kOut + "/overflow-scenario.json",
       "overflow-scenario.json: line 1, column 65: 1e400 is out of the range of a double"},
      {"--scenario " + kOut + "/underflow-scenario.json",
       "underflow-scenario.json: line 2, column 1: -1e400 is out of the range of a double"},
      {"--scenario " + kOut + "/brackets-scenario.json", "arrays and objects nested deeper than 32"},
      {"--scenario " + huge, "huge-scenario.json: is larger than 16 MiB, the most pelmora-sim reads"},
      {"--scenario /dev/zero", "scenario /dev/zero: is not a regular file"},
      {"--scenario " + folder, "a-folder: is a folder, not a file"},
      {"--script /nonexistent/s.txt", "script /nonexistent/s.txt: cannot be opened (No such file or directory)"},
      {"--script " + folder, "script " + folder + ": is a folder, not a file"},
      {"--script /dev/zero", "script /dev/zero: is not a regular file"},
      {"--script " + kOut + "/bad-script.txt", "bad-script.txt:2: unknown command 'zom'"},
      {"--script " + kOut + "/hex-script.txt", "hex-script.txt:1: zoom step must be 6 to 20, not '0x10'"},
      {"--gauge " + kOut + "/bad-gauge.xml", "bad-gauge.xml:3: closing tag </Gauge> does not match <Element>"},
      {"--gauge " + kOut + "/deep-gauge.xml", "deep-gauge.xml:1: elements nested deeper than 256 levels"},
      {"--gauge " + kOut + "/mixed-gauge.xml", "mixed-gauge.xml:4: <CustomDrawParam> belongs to FSX's newer"},
      {"--gauge /dev/zero", "gauge /dev/zero: is not a regular file"},
      {"--gauge " + huge, "is larger than 16 MiB"},
      {"--scenario " + fifo, "scenario " + fifo + ": is not a regular file"},
      {"--gauge " + fifo, "gauge " + fifo + ": is not a regular file"},
      {"--script " + fifo, "script " + fifo + ": is not a regular file"},
      {"--script " + kOut + "/long-command.txt", "long-command.txt:2: unknown command '" + quoted + "'"},
      {"--script " + kOut + "/long-png.txt", "long-png.txt:1: cannot write " + quoted + " (File name too long)"},
      {"--script " + kOut + "/long-argument.txt",
       "long-argument.txt:1: zoom step must be 6 to 20, not '" + quoted + "'"},
      {"--gauge " + kOut + "/long-attribute.xml", "long-attribute.xml:1: attribute " + quoted + " has no value"},
      {"--gauge " + kOut + "/long-element.xml",
       "long-element.xml:3: closing tag </Gauge> does not match <" + quoted + ">"},
      {"--scenario " + kOut + "/long-key.json", "last read: '\"" + std::string(76, 'x') + "...'"},
      {"--scenario " + kOut + "/unknown-key.json", "unknown-key.json: /" + quoted + ": unknown key"},
      {"--scenario " + kOut + "/long-number.json",
       ": 1" + std::string(76, '0') + "... is out of the range of a double"},
      // One argument of the command line holds at most 128 KiB.
      {"--zoom " + token.substr(0, 100000), "--zoom must be a zoom step, 6 to 20, not '" + quoted + "'"},
      {"--gif /nonexistent/dir/a.gif", "/nonexistent/dir/a.gif"},
      {"--map", "--map needs a value"},
      {"--map " + kOut + "/notes.txt", "map " + kOut + "/notes.txt: is not a sector file"},
      {"--map /nonexistent/x.sct", "map /nonexistent/x.sct: cannot be opened (No such file or directory)"},
      {"--map " + fifo + ".sct", "map " + fifo + ".sct: is not a regular file"},
      {"--map-log " + kOut + "/map.log", "--map-log keeps the log of the --map files: give at least one --map"},
      // libpng has a line of its own for a failed write; the user sees ours.
      {"--png /dev/full", "cannot write /dev/full (No space left on device)"},
      // Without a display --window has nothing to open.
      {"--window", sim::WindowSupported() ? "no display" : "no window support"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(RunHeadless(c.arguments, output), 2) << c.arguments.substr(0, 200);
    EXPECT_EQ(output.rfind("pelmora-sim: ", 0), 0u) << output;
    EXPECT_NE(output.find(c.says), std::string::npos)
        << c.arguments.substr(0, 200) << " said: " << output.substr(0, 2000);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1)
        << c.arguments.substr(0, 200) << " said: " << output.substr(0, 2000);
    // The longest of our own texts is some 250 bytes, the paths some 100.
    EXPECT_LT(output.size(), 600u) << c.arguments.substr(0, 100);
  }
}

// --map loads the module from a private folder of its own with the files in
// its Pelmora subfolder, also again on a reload, and removes the folder
// when the run ends, well or not.
TEST(Map, TheMapFolderLastsAsLongAsTheRun) {
  const std::string temporary = kOut + "/map-tmp";
  std::filesystem::remove_all(temporary);
  std::filesystem::create_directories(temporary);
  const std::string script = kOut + "/map-reload.txt";
  const std::string reloaded = kOut + "/map-reload.png", fresh = kOut + "/map-fresh.png";
  WriteFile(script, "frames 1\nreload\nframes 1\npng " + reloaded + "\n");
  const std::string map = "--seconds-per-frame 0 --map " + std::string(PELMORA_DEMO_MAP) + " --var Pelmora_Map=127";
  struct Case {
    std::string arguments;
    int status;
  } const cases[] = {
      {map + " --script " + script, 0},
      {map + " --png " + fresh, 0},
      {"--map " + std::string(PELMORA_DEMO_MAP) + " --map " + kOut + "/notes.txt", 2},
      {"--map " + std::string(PELMORA_DEMO_MAP) + " --png /dev/full", 2},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(RunHeadless(c.arguments, output, "TMPDIR=" + temporary), c.status) << c.arguments << ": " << output;
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << c.arguments;
  }
  // With the clock standing still a reloaded module draws its first frame
  // again: with the map, so it was loaded from the folder again.
  EXPECT_FALSE(ReadFile(fresh).empty());
  EXPECT_TRUE(ReadFile(reloaded) == ReadFile(fresh)) << "the map after the reload";
}

// The module reads the --map files as its own map folder's: it writes its
// map.log of them there (kept with --map-log), draws them once Pelmora_Map
// is on, and with it off draws exactly what it draws without them.
TEST(Map, TheModuleReadsTheFilesAndDrawsThemOnlyWhenAsked) {
  const std::string demo = std::string(PELMORA_DEMO_MAP);
  struct Run {
    const char* name;
    std::string arguments;
  } const runs[] = {
      {"none", ""},
      {"off", "--map " + demo + " --map-log " + kOut + "/map-off.log"},
      {"on", "--map " + demo + " --var Pelmora_Map=127 --map-log " + kOut + "/map-on.log"},
  };
  std::vector<std::string> pngs;
  for (const Run& run : runs) {
    const std::string png = kOut + "/map-" + run.name + ".png";
    std::remove(png.c_str());
    std::string output;
    ASSERT_EQ(RunHeadless("--seconds-per-frame 0 " + run.arguments + " --png " + png, output), 0)
        << run.name << ": " << output;
    pngs.push_back(ReadFile(png));
    ASSERT_FALSE(pngs.back().empty()) << run.name;
  }
  EXPECT_TRUE(pngs[1] == pngs[0]) << "with Pelmora_Map off the files change nothing";
  EXPECT_FALSE(pngs[2] == pngs[0]) << "Pelmora_Map 127 draws the map";
  const std::string log = ReadFile(kOut + "/map-on.log");
  EXPECT_NE(log.find("DefaultScenario.sct2"), std::string::npos) << log;
  // The log names the folder it was written in, gone with the run.
  const size_t folder = log.find("Folder: ");
  ASSERT_NE(folder, std::string::npos) << log;
  const std::string maps = log.substr(folder + 8, log.find_first_of("\r\n", folder) - folder - 8);
  EXPECT_EQ(std::filesystem::path(maps).filename(), "Pelmora") << maps;
  const std::filesystem::path root = std::filesystem::path(maps).parent_path();
  EXPECT_FALSE(std::filesystem::exists(root)) << root;
}

TEST(Gauge, ScriptsAreLeftToTheModuleWithANoteEach) {
  const std::string gauge = kOut + "/expressions.xml";
  WriteFile(gauge,
            "<Gauge><Element><CustomDraw Name=\"pelmora:draw\" Sweep=\"Yes\"\n"
            "Bright=\"Yes\">\n"
            "<Thickness>(L:Thick, number) 2 *</Thickness>\n"
            "</CustomDraw></Element></Gauge>\n");
  std::string output;
  ASSERT_EQ(RunHeadless("--gauge " + gauge + " --png " + kOut + "/expressions.png", output), 0) << output;
  EXPECT_NE(output.find("expressions.xml:3: Thickness = '(L:Thick, number) 2 *' is not a constant"), std::string::npos)
      << output;
  EXPECT_NE(output.find("expressions.xml:1: 'Bright' is not a draw parameter"), std::string::npos) << output;
  EXPECT_EQ(output.find("Sweep"), std::string::npos) << "a constant needs no note: " << output;

  ASSERT_EQ(RunHeadless("--gauge " + std::string(PELMORA_SAMPLE_GAUGE) + " --png " + kOut + "/sample.png", output), 0);
  EXPECT_EQ(output.find("note"), std::string::npos) << "the sample gauge is all constants: " << output;
}

// The sample gauge's parameters reach the module: its sweep turns, 4 degrees
// a frame, in the pictures made with --gauge gauge/PelmoraScope.xml. The
// module's own default has no sweep, and with no traffic moving nothing else
// changes between frames, as the run without the gauge shows.
TEST(Gauge, TheSampleGaugesSweepTurnsInThePictures) {
  const std::string still = kOut + "/still-scenario.json";
  WriteFile(still, R"({"ownAircraft": {"latitude": 46.5, "longitude": 2.5, "altitudeFeet": 3000}})");
  struct Case {
    std::string gauge;
    bool turns;
  } const cases[] = {
      {" --gauge " + std::string(PELMORA_SAMPLE_GAUGE), true},
      {"", false},
  };
  for (const Case& c : cases) {
    Picture frames[2];
    for (int count = 1; count <= 2; ++count) {
      const std::string png = kOut + "/sweep-" + std::to_string(c.turns) + "-" + std::to_string(count) + ".png";
      std::string output;
      ASSERT_EQ(
          RunHeadless("--scenario " + still + c.gauge + " --frames " + std::to_string(count) + " --png " + png, output),
          0)
          << output;
      ASSERT_TRUE(LoadPng(png, frames[count - 1])) << png;
    }
    ASSERT_EQ(frames[0].argb.size(), frames[1].argb.size());
    size_t changed = 0;
    for (size_t i = 0; i < frames[0].argb.size(); ++i) changed += frames[0].argb[i] != frames[1].argb[i];
    if (c.turns) {
      EXPECT_GT(changed, 200u) << "the sweep line moved between frames 1 and 2" << c.gauge;
    } else {
      EXPECT_EQ(changed, 0u) << "nothing moves without the sweep";
    }
  }
}

TEST(Window, RunsItsFramesOnSdlsOffscreenDriver) {
  if (!sim::WindowSupported()) GTEST_SKIP() << "built without SDL2";
  const std::string png = kOut + "/window.png";
  std::remove(png.c_str());
  std::string output;
  // SDL's off-screen driver leaks inside the libraries it loads and unloads
  // again (a bare SDL program that opens and closes a window shows the same
  // 6.9 kB), so no suppression can name them: the sanitizer build checks
  // this run for everything but leaks.
  ASSERT_EQ(RunHeadless("--window --frames 4 --png " + png, output,
                        "SDL_VIDEODRIVER=offscreen \"ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0\""),
            0)
      << output;
  Picture picture;
  ASSERT_TRUE(LoadPng(png, picture));
  EXPECT_EQ(picture.width, 626);
}

TEST(Window, WithoutADisplayTheProgramDrawsHeadless) {
  const std::string dir = kOut + "/no-display";
  std::string output;
  ASSERT_EQ(std::system(("mkdir -p " + dir + " && rm -f " + dir + "/scope.png").c_str()), 0);
  ASSERT_EQ(RunHeadless("", output, "--chdir=" + dir), 0) << output;
  EXPECT_FALSE(ReadFile(dir + "/scope.png").empty()) << output;
}

}  // namespace
