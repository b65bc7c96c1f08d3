// Run by smoke.sh, not by ctest: holds the pictures that pelmora-sim.exe
// drew under Wine (the module's Windows build, Wine's GDI+ on a DIB section)
// against the zoom step's geometry and against the Linux build's pictures of
// the same scenes. smoke.sh names the files in the environment:
//   PELMORA_ZOOM_STEP                  the step every picture was drawn at
//   PELMORA_WINE_PNG, PELMORA_LINUX_PNG
//       the built-in scenario: AI traffic in every band and players
//   PELMORA_WINE_PLAYERS_PNG, PELMORA_LINUX_PLAYERS_PNG
//       players of the multiplayer gauge only, no AI traffic
//   PELMORA_SCRIPT_PICTURES, PELMORA_WINE_SCRIPT_DIR, PELMORA_LINUX_SCRIPT_DIR
//       the names (without .png, space-separated) of the pictures that the
//       gauge script measuring.txt wrote, and the folders holding the two
//       builds' pictures; those whose names begin with "tool-" show a
//       measuring tool
//   PELMORA_WINE_EXACT_PNG, PELMORA_WINE_FAST_PNG (x86-64 only, else empty)
//       the busy scene standing at 1252 x 1104, drawn as the seed draws and
//       with fast text (its symbols and leaders kept as pixels by then)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScopePicture.h"

namespace {

using picture::Picture;

// A band counts as present from this many pixels of its hue: a few outlined
// symbols with leader lines and data blocks give hundreds.
constexpr int kBandPresentPixels = 40;

::testing::AssertionResult Load(const char* variable, Picture& picture) {
  const char* path = std::getenv(variable);
  if (path == nullptr || *path == '\0') return ::testing::AssertionFailure() << variable << " is not set";
  std::string error;
  if (!picture::LoadPng(path, picture, error)) return ::testing::AssertionFailure() << error;
  return ::testing::AssertionSuccess();
}

int ZoomStep() {
  const char* text = std::getenv("PELMORA_ZOOM_STEP");
  return text != nullptr ? std::atoi(text) : 0;
}

std::string Bands(const std::array<int, 5>& counts) {
  std::string text;
  for (int band = 0; band < 5; ++band) {
    text += (band ? " " : "") + std::to_string(counts[band]);
  }
  return text;
}

class WinePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Load("PELMORA_WINE_PNG", wine));
    ASSERT_TRUE(Load("PELMORA_LINUX_PNG", native));
    ASSERT_EQ(wine.width, native.width);
    ASSERT_EQ(wine.height, native.height);
  }
  Picture wine;
  Picture native;
};

// Rings, azimuth lines, labels and traffic cover a small part of the scope;
// the rest is the black of the frame's clear. (Wine draws without
// anti-aliasing here and so leaves more pixels fully black: 96 % against
// 92 % at zoom step 13.)
TEST_F(WinePicture, BackgroundIsBlack) {
  const double wineBlack = picture::BlackFraction(wine);
  const double nativeBlack = picture::BlackFraction(native);
  std::printf("black share: wine %.3f, linux %.3f\n", wineBlack, nativeBlack);
  EXPECT_GT(wineBlack, 0.85);
  EXPECT_GT(nativeBlack, 0.85);
}

// Each ring lies within 1.5 px of the radius its zoom step gives, on the
// bearings between the azimuth lines; halfway between two rings there is
// none. A few bearings may be hidden under traffic.
TEST_F(WinePicture, RingsLieAtTheZoomStepsRadii) {
  const std::vector<double> radii = picture::RingRadii(ZoomStep());
  ASSERT_FALSE(radii.empty()) << "PELMORA_ZOOM_STEP must be 6 to 20";
  double inside = 0;
  for (const double radius : radii) {
    const double between = (inside + radius) / 2;
    for (const auto* scope : {&wine, &native}) {
      SCOPED_TRACE((scope == &wine ? "wine, ring of " : "linux, ring of ") + std::to_string(radius) + " units");
      EXPECT_GE(picture::GreyBearingsOnCircle(*scope, radius, 1.5), 10);
      EXPECT_LE(picture::GreyBearingsOnCircle(*scope, between, 1.5), 2);
    }
    std::printf("ring %.1f units: wine %d/12 bearings, linux %d/12; halfway inside: wine %d, linux %d\n", radius,
                picture::GreyBearingsOnCircle(wine, radius, 1.5), picture::GreyBearingsOnCircle(native, radius, 1.5),
                picture::GreyBearingsOnCircle(wine, between, 1.5), picture::GreyBearingsOnCircle(native, between, 1.5));
    inside = radius;
  }
}

// The same altitude bands show in both pictures, in similar amounts.
TEST_F(WinePicture, TrafficColoursMatchLinux) {
  const auto wineBands = picture::BandPixels(wine);
  const auto nativeBands = picture::BandPixels(native);
  std::printf("pixels per band 0-4: wine %s; linux %s\n", Bands(wineBands).c_str(), Bands(nativeBands).c_str());
  int present = 0;
  for (int band = 0; band < 5; ++band) {
    SCOPED_TRACE("band " + std::to_string(band));
    const bool inNative = nativeBands[band] >= kBandPresentPixels;
    EXPECT_EQ(wineBands[band] >= kBandPresentPixels, inNative);
    if (inNative) {
      ++present;
      EXPECT_GT(wineBands[band], nativeBands[band] / 2);
      EXPECT_LT(wineBands[band], nativeBands[band] * 2);
    }
  }
  EXPECT_EQ(present, 5) << "the built-in scenario has traffic in every band";
}

// Cells of 16 x 16 px: anti-aliasing and font shapes move ink by a pixel
// or two within a cell and leave the cell's mean colour nearly as it was.
// Measured at zoom step 13: a mean difference of 0.9 levels and no cell
// over 24 levels against the Linux picture of the same scene; against the
// Linux picture of zoom step 12, 5.7 levels and 5.6 % of the cells; against
// the players-only scene, 3.1 levels and 3.6 %.
TEST_F(WinePicture, RegionsMatchLinux) {
  const auto difference = picture::CompareRegions(wine, native, 16, 24);
  std::printf("16 px cells: mean difference %.2f levels, worst %d, share over 24 levels %.4f\n", difference.meanLevels,
              difference.worstLevels, difference.differingShare);
  EXPECT_LT(difference.meanLevels, 2.5);
  EXPECT_LT(difference.differingShare, 0.01);
}

// With no AI traffic every target on the scope is a player that the module
// read from WexnetPlayer.gau, which it can only have found among the
// simulator's loaded modules (players-only.json: one shown player per band;
// the first player fills slot 0, which the scope never shows).
TEST(WinePlayersPicture, PlayersOfTheGaugeShow) {
  Picture wine;
  Picture native;
  ASSERT_TRUE(Load("PELMORA_WINE_PLAYERS_PNG", wine));
  ASSERT_TRUE(Load("PELMORA_LINUX_PLAYERS_PNG", native));
  const auto wineBands = picture::BandPixels(wine);
  const auto nativeBands = picture::BandPixels(native);
  std::printf("players only, pixels per band 0-4: wine %s; linux %s\n", Bands(wineBands).c_str(),
              Bands(nativeBands).c_str());
  int present = 0;
  for (int band = 0; band < 5; ++band) {
    SCOPED_TRACE("band " + std::to_string(band));
    EXPECT_EQ(wineBands[band] >= kBandPresentPixels, nativeBands[band] >= kBandPresentPixels);
    if (wineBands[band] >= kBandPresentPixels) ++present;
  }
  EXPECT_EQ(present, 5) << "players-only.json has a shown player in every band";
  const auto difference = picture::CompareRegions(wine, native, 16, 24);
  std::printf("players only, 16 px cells: mean difference %.2f levels, share over 24 levels %.4f\n",
              difference.meanLevels, difference.differingShare);
  EXPECT_LT(difference.meanLevels, 2.5);
  EXPECT_LT(difference.differingShare, 0.01);
}

std::vector<std::string> ScriptPictures() {
  std::vector<std::string> names;
  const char* list = std::getenv("PELMORA_SCRIPT_PICTURES");
  std::istringstream words(list != nullptr ? list : "");
  for (std::string name; words >> name;) names.push_back(name);
  return names;
}

::testing::AssertionResult LoadScriptPicture(const char* folderVariable, const std::string& name, Picture& picture) {
  const char* folder = std::getenv(folderVariable);
  if (folder == nullptr || *folder == '\0') return ::testing::AssertionFailure() << folderVariable << " is not set";
  std::string error;
  if (!picture::LoadPng(std::string(folder) + "/" + name + ".png", picture, error)) {
    return ::testing::AssertionFailure() << error;
  }
  return ::testing::AssertionSuccess();
}

// Every picture of the script as the Linux build drew it: the same cells,
// and the measuring overlay where the script has a tool out, in about the
// same amount of ink, and none elsewhere. (Wine draws the dashed lines
// with fewer partly covered pixels: 0.55 to 0.8 of the Linux count for the
// lines, 1.1 for the wedge, measured at zoom step 13.) A tool that the Windows build did not take up, a pick that
// missed or a line to the wrong end shows here.
TEST(WineScriptPictures, MatchLinuxToolByTool) {
  const std::vector<std::string> names = ScriptPictures();
  ASSERT_FALSE(names.empty()) << "PELMORA_SCRIPT_PICTURES names no picture";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Picture wine;
    Picture native;
    ASSERT_TRUE(LoadScriptPicture("PELMORA_WINE_SCRIPT_DIR", name, wine));
    ASSERT_TRUE(LoadScriptPicture("PELMORA_LINUX_SCRIPT_DIR", name, native));
    const auto difference = picture::CompareRegions(wine, native, 16, 24);
    const int wineInk = picture::MeasurePixels(wine);
    const int nativeInk = picture::MeasurePixels(native);
    std::printf("%s: mean difference %.2f levels, share over 24 levels %.4f; measuring ink wine %d, linux %d\n",
                name.c_str(), difference.meanLevels, difference.differingShare, wineInk, nativeInk);
    EXPECT_LT(difference.meanLevels, 2.5);
    EXPECT_LT(difference.differingShare, 0.01);
    if (name.rfind("tool-", 0) == 0) {
      EXPECT_GT(nativeInk, 100) << "the script's tool is not on the Linux picture: does it pick its targets?";
      EXPECT_GT(wineInk, nativeInk / 3);
      EXPECT_LT(wineInk, nativeInk * 3);
    } else {
      EXPECT_EQ(wineInk, 0);
      EXPECT_EQ(nativeInk, 0);
    }
  }
}

// The script's long run: the 500 frames between "tool-targets" and
// "tool-targets-moved" move the traffic, and the range line with it.
TEST(WineScriptPictures, TrafficMovesInTheLongRun) {
  Picture before;
  Picture after;
  ASSERT_TRUE(LoadScriptPicture("PELMORA_WINE_SCRIPT_DIR", "tool-targets", before));
  ASSERT_TRUE(LoadScriptPicture("PELMORA_WINE_SCRIPT_DIR", "tool-targets-moved", after));
  const auto difference = picture::CompareRegions(before, after, 16, 24);
  std::printf("long run: %.4f of the cells changed by more than 24 levels\n", difference.differingShare);
  EXPECT_GT(difference.differingShare, 0.02);
}

// Under Wine's GDI+ nothing is anti-aliased: a symbol or leader that fast
// text keeps as pixels gives the call's pixels, or pixels a whole pixel
// away. Only text, blended as memory where Wine rounds otherwise, may be a
// level apart.
TEST(WineFastFrame, IsWithinALevelOfTheExactDrawingEverywhere) {
  const char* drawn = std::getenv("PELMORA_WINE_FAST_PNG");
  if (drawn == nullptr || *drawn == '\0') GTEST_SKIP() << "no fast frame drawn for this flavour";
  Picture exact;
  Picture fast;
  ASSERT_TRUE(Load("PELMORA_WINE_EXACT_PNG", exact));
  ASSERT_TRUE(Load("PELMORA_WINE_FAST_PNG", fast));
  ASSERT_EQ(exact.width, fast.width);
  ASSERT_EQ(exact.height, fast.height);
  long differing = 0;
  long beyondOne = 0;
  for (size_t i = 0; i < exact.argb.size(); ++i) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      largest = std::max(largest, std::abs(int((exact.argb[i] >> shift) & 0xFF) - int((fast.argb[i] >> shift) & 0xFF)));
    }
    differing += largest > 0 ? 1 : 0;
    beyondOne += largest > 1 ? 1 : 0;
  }
  std::printf("fast frame against the exact one: %ld pixels differ, %ld by more than a level\n", differing, beyondOne);
  EXPECT_EQ(beyondOne, 0);
}

}  // namespace
