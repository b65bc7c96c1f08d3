// Culling must leave the picture byte for byte as it was, and fast text
// within a level per channel on 99.9% of the pixels: the module against its
// flavour built without culling (PelmoraNoCulling), both hosted side by
// side on libgdiplus with the same traffic, parameters and gauge variables,
// over scenes of every zoom step, every data-block placement, the sweep,
// the measuring tools, heading-up, each option alone and every option at
// once, two element sizes and an own aircraft moving at 450 kt. A differing pair of frames is
// written as comparison-*.png.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "PixelDifference.h"
#include "Simulation.h"

namespace {

// One run of the scenes with one module. The simulator hosts one scope at
// a time, so the flavour that draws everything runs first and keeps its
// frames, then the module under test runs the same scenes and each of its
// frames is compared with the kept one.
class Comparison {
 public:
  // Standing: the host clock stands still and the own aircraft with it,
  // so that every frame of a scene draws the same picture.
  Comparison(const char* modulePath, bool fastText, int width, int height, int bitsPerPixel = 32,
             bool standing = false) {
    sim::Options options;
    options.width = width;
    options.height = height;
    options.bitsPerPixel = bitsPerPixel;
    options.modulePath = modulePath;
    if (standing) options.secondsPerFrame = 0.0;
    std::string error;
    simulation_ = sim::Simulation::Start(options, error);
    EXPECT_TRUE(simulation_) << error;
    if (!simulation_) return;
    if (fastText) Set("Pelmora_FastText", 1.0);
    // 450 kt on a diagonal, so targets drift across pixels both ways.
    simulation_->Traffic().Model().State().own.groundSpeedKnots = standing ? 0.0 : 450.0;
    simulation_->Traffic().Model().State().own.headingTrue = 35.0;
  }
  bool Ready() const { return simulation_ != nullptr; }
  // The scope goes, its kept frames stay.
  void Finish() { simulation_.reset(); }
  sim::Simulation& Scope() { return *simulation_; }
  void Set(const char* variable, double value) { simulation_->Host().SetVariable(variable, value); }

  // Keeps every frame, or compares each with the kept one of the same
  // scene: fast text may differ by a level, and by more on 0.1% of the
  // pixels; culling not at all.
  void KeepFrames() { keep_ = true; }
  void CompareWith(const Comparison& kept, bool tolerant) {
    kept_ = &kept;
    fastText_ = tolerant;
  }

  void Frame(const std::string& scene) {
    simulation_->Frame();
    const std::vector<uint32_t>& pixels = simulation_->Surface().ReadPixels();
    if (keep_) frames_.push_back(pixels);
    if (kept_ == nullptr || compared_ >= kept_->frames_.size()) return;
    const std::vector<uint32_t>& before = kept_->frames_[compared_++];
    const PixelDifference d = ComparePixels(pixels, before);
    const long allowed = fastText_ ? static_cast<long>(pixels.size()) / 1000 : 0;
    const long counted = fastText_ ? d.beyondOne : d.pixels;
    if (counted > allowed) {
      std::string error;
      simulation_->Surface().SavePng(std::string(PELMORA_TEST_OUTPUT) + "/comparison-tested.png", error);
    }
    EXPECT_LE(counted, allowed) << scene << ": " << d.pixels << " pixels differ, " << d.beyondOne
                                << " by more than one level";
    mostDiffering_ = std::max(mostDiffering_, d.pixels);
  }
  size_t Compared() const { return compared_; }
  size_t Kept() const { return frames_.size(); }
  long MostDiffering() const { return mostDiffering_; }

 private:
  std::unique_ptr<sim::Simulation> simulation_;
  bool keep_ = false;
  std::vector<std::vector<uint32_t>> frames_;
  const Comparison* kept_ = nullptr;
  bool fastText_ = false;
  size_t compared_ = 0;
  long mostDiffering_ = 0;
};

// Mouse positions are the gauge's: design units from the top-left corner.
void Mouse(Comparison& c, double x, double y) {
  c.Set("Mouse_Move_X", 626.0 + x);
  c.Set("Mouse_Move_Y", 552.0 + y);
}

void Tool(Comparison& c, int action, int step) {
  c.Set("User_Action", action);
  c.Set("Action_Step", step);
}

// The scenes, in an order that keeps the traffic moving throughout.
void Scenes(Comparison& c, const std::string& size) {
  auto parameters = [&c](const std::function<void(sim::DrawParameters&)>& change) { change(c.Scope().Parameters()); };
  for (int step = 6; step <= 20; ++step) {
    c.Set("ZoomStep0", step);
    c.Frame(size + " zoom step " + std::to_string(step));
  }
  c.Set("ZoomStep0", 13);
  for (int position : {0, 1, 2, 3, 4, 7, -1}) {
    parameters([&](sim::DrawParameters& p) { p.labelPosition = position; });
    c.Frame(size + " label position " + std::to_string(position));
    c.Frame(size + " label position " + std::to_string(position) + ", again");
  }
  parameters([](sim::DrawParameters& p) { p.sweep = true; });
  for (int i = 0; i < 3; ++i) c.Frame(size + " sweep");
  // The tools: range and bearing from the centre to the mouse, between
  // two points, a heading wedge and a line between two targets, picked
  // where the demo traffic is densest (either hits or misses a target the
  // same way in both).
  Mouse(c, 180.0, -120.0);
  Tool(c, 1, 0);
  c.Frame(size + " range from the centre");
  Tool(c, 3, 0);
  c.Frame(size + " range between points, aimed");
  Mouse(c, -240.0, 200.0);
  Tool(c, 3, 1);
  c.Frame(size + " range between points");
  for (int action : {4, 2}) {
    for (double x = -300.0; x <= 300.0; x += 300.0) {
      Mouse(c, x, 0.3 * x);
      Tool(c, action, 0);
      c.Frame(size + " tool " + std::to_string(action) + ", aimed");
      Tool(c, action, 1);
      c.Frame(size + " tool " + std::to_string(action) + ", picked at " + std::to_string(x));
      c.Frame(size + " tool " + std::to_string(action) + ", shown");
    }
  }
  Tool(c, 0, 0);
  parameters([](sim::DrawParameters& p) { p.sweep = false; });
  // Heading-up turns the targets about the centre; leaders of minutes of
  // flight reach further than those of ground speed.
  c.Set("Pelmora_HeadingUp", 1.0);
  c.Set("Pelmora_LeaderMinutes", 2.0);
  for (int step : {13, 11}) {
    c.Set("ZoomStep0", step);
    for (int i = 0; i < 2; ++i) c.Frame(size + " heading-up, zoom step " + std::to_string(step));
  }
  c.Set("Pelmora_HeadingUp", 0.0);
  c.Set("Pelmora_LeaderMinutes", 0.0);
  c.Set("ZoomStep0", 13);
  for (int i = 0; i < 8; ++i) c.Frame(size + " moving, frame " + std::to_string(i));
  // Each option alone (the altitude filter's floor and ceiling together):
  // without declutter and the alert each target is drawn whole in turn,
  // with either all are placed first.
  const std::pair<const char*, double> options[] = {{"Pelmora_HistoryDots", 5.0},      {"Pelmora_VerticalTrend", 1.0},
                                                    {"Pelmora_ConflictAlert", 1.0},    {"Pelmora_Declutter", 1.0},
                                                    {"Pelmora_LeaderMinutes", 1.0},    {"Pelmora_AltitudeFloor", 20.0},
                                                    {"Pelmora_AltitudeCeiling", 250.0}};
  for (size_t i = 0; i < std::size(options); ++i) {
    const bool floor = std::string(options[i].first) == "Pelmora_AltitudeFloor";
    c.Set(options[i].first, options[i].second);
    if (floor) c.Set(options[i + 1].first, options[i + 1].second);
    for (int frame = 0; frame < 3; ++frame)
      c.Frame(size + " " + options[i].first + " alone, frame " + std::to_string(frame));
    c.Set(options[i].first, 0.0);
    if (floor) c.Set(options[++i].first, 0.0);
  }
  // Every option at once: history dots, trends, the conflict alert,
  // declutter, leaders of minutes and the altitude filter.
  for (const auto& option : options) c.Set(option.first, option.second);
  for (int i = 0; i < 6; ++i) c.Frame(size + " every option, frame " + std::to_string(i));
  for (const auto& option : options) c.Set(option.first, 0.0);
}

const std::pair<int, int> kSizes[] = {{626, 552}, {313, 276}};

// Runs the scenes with the flavour that draws everything, keeping its
// frames, then with the module (fast text on or off) compared frame by frame
// with them; check then looks at the compared run.
// With the traffic hidden only the background is drawn, and fast text must
// leave that to the last bit.
template <typename Check>
void AgainstEverythingDrawn(bool fastText, Check check, bool hideTraffic = false) {
  for (const auto& size : kSizes) {
    const std::string name = std::to_string(size.first) + "x" + std::to_string(size.second);
    auto hide = [hideTraffic](Comparison& c) {
      if (!hideTraffic) return;
      c.Set("SourceFSAI", 0.0);
      c.Set("SourceWEXNET", 0.0);
    };
    Comparison whole(PELMORA_NO_CULLING_MODULE, false, size.first, size.second);
    ASSERT_TRUE(whole.Ready());
    hide(whole);
    whole.KeepFrames();
    Scenes(whole, name);
    whole.Finish();
    Comparison tested(PELMORA_MODULE, fastText, size.first, size.second);
    ASSERT_TRUE(tested.Ready());
    hide(tested);
    tested.CompareWith(whole, fastText && !hideTraffic);
    Scenes(tested, name);
    EXPECT_EQ(tested.Compared(), whole.Kept());
    check(tested, name);
  }
}

TEST(CullingComparison, CullingLeavesEveryPixelAsItWas) {
  AgainstEverythingDrawn(
      false, [](const Comparison& culled, const std::string& name) { EXPECT_EQ(culled.MostDiffering(), 0) << name; });
}

TEST(CullingComparison, FastTextIsWithinALevelAlmostEverywhere) {
  AgainstEverythingDrawn(true, [](const Comparison& fast, const std::string& name) {
    std::printf("fast text at %s: at most %ld pixels differ in any of %zu frames\n", name.c_str(), fast.MostDiffering(),
                fast.Compared());
  });
}

TEST(CullingComparison, FastTextLeavesTheBackgroundAsItWas) {
  AgainstEverythingDrawn(
      true, [](const Comparison& fast, const std::string& name) { EXPECT_EQ(fast.MostDiffering(), 0) << name; }, true);
}

// A scene standing still, frame after frame: fast text keeps what it drew
// and blends it from the second frame on, and must stay within a level of
// the drawing as it is.
void StandingScenes(Comparison& c, const std::string& size) {
  auto parameters = [&c](const std::function<void(sim::DrawParameters&)>& change) { change(c.Scope().Parameters()); };
  c.Set("ZoomStep0", 13);
  for (int i = 0; i < 4; ++i) c.Frame(size + " standing, frame " + std::to_string(i));
  parameters([](sim::DrawParameters& p) { p.labelPosition = 2; });
  parameters([](sim::DrawParameters& p) { p.thickness = 3.0; });
  for (int i = 0; i < 3; ++i) c.Frame(size + " standing, thicker, frame " + std::to_string(i));
  c.Set("Pelmora_HeadingUp", 1.0);
  c.Set("Pelmora_LeaderMinutes", 2.0);
  for (int i = 0; i < 3; ++i) c.Frame(size + " standing, heading-up, frame " + std::to_string(i));
  c.Set("ZoomStep0", 11);
  for (int i = 0; i < 3; ++i) c.Frame(size + " standing, zoom step 11, frame " + std::to_string(i));
}

TEST(CullingComparison, FastTextOfAStandingSceneIsWithinALevelAlmostEverywhere) {
  for (const auto& size : kSizes) {
    const std::string name = std::to_string(size.first) + "x" + std::to_string(size.second);
    Comparison whole(PELMORA_NO_CULLING_MODULE, false, size.first, size.second, 32, true);
    ASSERT_TRUE(whole.Ready());
    whole.KeepFrames();
    StandingScenes(whole, name);
    whole.Finish();
    Comparison fast(PELMORA_MODULE, true, size.first, size.second, 32, true);
    ASSERT_TRUE(fast.Ready());
    fast.CompareWith(whole, true);
    StandingScenes(fast, name);
    EXPECT_EQ(fast.Compared(), whole.Kept());
    std::printf("standing fast text at %s: at most %ld pixels differ in any of %zu frames\n", name.c_str(),
                fast.MostDiffering(), fast.Compared());
  }
}

// The back buffer's copy gives a device context of 24 bits per pixel the
// pixels it gives one of 32.
TEST(CullingComparison, FastTextGivesTheSamePixelsAt24And32Bits) {
  for (const auto& size : kSizes) {
    const std::string name = std::to_string(size.first) + "x" + std::to_string(size.second);
    Comparison at32(PELMORA_MODULE, true, size.first, size.second, 32);
    ASSERT_TRUE(at32.Ready());
    at32.KeepFrames();
    Scenes(at32, name);
    at32.Finish();
    Comparison at24(PELMORA_MODULE, true, size.first, size.second, 24);
    ASSERT_TRUE(at24.Ready());
    at24.CompareWith(at32, false);
    Scenes(at24, name + " at 24 bits");
    EXPECT_EQ(at24.Compared(), at32.Kept());
    EXPECT_EQ(at24.MostDiffering(), 0) << name;
    const std::vector<uint32_t>& last = at24.Scope().Surface().ReadPixels();
    EXPECT_GT(last.size() - std::count(last.begin(), last.end(), 0xFF000000u), last.size() / 100) << "a picture drawn";
  }
}

}  // namespace
