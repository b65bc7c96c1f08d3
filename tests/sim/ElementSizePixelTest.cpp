// Frames at element sizes no panel has, and the frame after them: the real
// module drawing through libgdiplus, hosted as the simulator hosts it, on a
// canvas of 626 x 552 pixels whatever size the host reports. A frame at an
// absurd size may draw what it can, but the next frame at a sane size must
// draw the picture a scope that never saw the absurd one draws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "HostedModule.h"
#include "PanelHost.h"
#include "PixelDifference.h"
#include "Scenario.h"
#include "Simulation.h"
#include "TrafficStandIns.h"

namespace {

constexpr int kWidth = 626;
constexpr int kHeight = 552;

struct ReportedSize {
  int32_t width;
  int32_t height;
};

// The built-in traffic, the module and one element, drawn at the sizes the
// test reports, one frame each.
class HostedScope {
 public:
  HostedScope(bool fastText, sim::Scenario scenario) {
    std::string error;
    traffic_ = std::make_unique<sim::TrafficStandIns>(host_, std::move(scenario));
    EXPECT_TRUE(traffic_->Attach(error)) << error;
    canvas_ = sim::Canvas::Create(kWidth, kHeight, error);
    EXPECT_TRUE(canvas_) << error;
    host_.SetVariable("ZoomStep0", 13.0);
    host_.SetVariable("SourceFSAI", 1.0);
    host_.SetVariable("SourceWEXNET", 1.0);
    host_.SetVariable("Pelmora_FastText", fastText ? 1.0 : 0.0);
    host_.SetVariable("Pelmora_Declutter", 1.0);  // measures the data blocks' texts
    module_ = sim::HostedModule::Load(host_, sim::DefaultModulePath(), error);
    EXPECT_TRUE(module_) << error;
    if (!module_) return;
    module_->Start();
    chain_ = std::make_unique<sim::ScopeChain>(module_->Callback());
  }
  ~HostedScope() {
    chain_.reset();
    canvas_.reset();
    if (module_) module_->Stop();
  }
  bool Ready() const { return canvas_ && chain_ && chain_->Complete(); }

  void Frame(ReportedSize size) {
    host_.AdvanceClock(1.0 / 18.0);
    traffic_->Sync();
    chain_->Draw(canvas_->Dc(), size.width, size.height, &parameters_);
  }
  const std::vector<uint32_t>& Pixels() { return canvas_->ReadPixels(); }
  void Save(const std::string& name) {
    std::string error;
    canvas_->SavePng(std::string(PELMORA_TEST_OUTPUT) + "/" + name, error);
  }

 private:
  sim::PanelHost host_;
  std::unique_ptr<sim::TrafficStandIns> traffic_;
  std::unique_ptr<sim::HostedModule> module_;
  std::unique_ptr<sim::Canvas> canvas_;
  sim::DrawParameters parameters_;
  std::unique_ptr<sim::ScopeChain> chain_;
};

// The built-in traffic with a player whose name holds control bytes, which
// reach the data block as they are.
sim::Scenario WithControlBytes() {
  sim::Scenario scenario = sim::DefaultScenario();
  if (!scenario.players.empty()) scenario.players[0].name = "CTL\x01\x09\x1F\x7F\x85\x9F";
  return scenario;
}

TEST(ElementSizePixels, ASaneFrameAfterAnAbsurdOneDrawsThePictureOfASaneScope) {
  const ReportedSize kSane = {kWidth, kHeight};
  const ReportedSize kAbsurd[] = {
      {1, 100000},                                // 80,000 pixels high broke libgdiplus' text for the whole process
      {626, 100000},    {100000, 552}, {626, 1},  // next to nothing high: control bytes measured there did the same
      {1, 552},         {626, 0},                 // no pixels at all
      {626, -1},        {-626, -552},  {INT32_MAX, INT32_MAX},
      {INT32_MIN, 552},
  };
  for (const bool fastText : {false, true}) {
    std::vector<uint32_t> expected;
    {
      HostedScope sane(fastText, WithControlBytes());
      ASSERT_TRUE(sane.Ready());
      for (int frame = 0; frame < 3; ++frame) sane.Frame(kSane);
      expected = sane.Pixels();
    }
    for (const ReportedSize& absurd : kAbsurd) {
      const std::string what =
          std::to_string(absurd.width) + " x " + std::to_string(absurd.height) + (fastText ? " with fast text" : "");
      HostedScope scope(fastText, WithControlBytes());
      ASSERT_TRUE(scope.Ready());
      scope.Frame(kSane);
      scope.Frame(absurd);
      scope.Frame(kSane);
      // The cache's copies may round a channel by a level where what it
      // learned differs; drawn directly the picture is the same to the bit.
      const PixelDifference d = ComparePixels(expected, scope.Pixels());
      if (d.beyondOne != 0) scope.Save("element-size-after.png");
      EXPECT_EQ(d.beyondOne, 0) << what << ": " << d.pixels << " pixels differ";
      if (!fastText) {
        EXPECT_EQ(d.pixels, 0) << what;
      }
    }
  }
}

}  // namespace
