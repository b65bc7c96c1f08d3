// The GIF palette against what the module really paints with: the module's
// test flavour (linked with the recording fake) draws the built-in traffic
// with every option on, the conflict alert showing and each measuring tool
// out, and every colour of a brush it made (its pens take theirs from
// brushes) or that it cleared with is in the palette exactly, as the entry
// a pixel of that colour gets.
#include <cstdint>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "GdiplusFake.h"
#include "HostedModule.h"
#include "PanelHost.h"
#include "Scenario.h"
#include "ScopePalette.h"
#include "TrafficStandIns.h"

namespace {

constexpr uint32_t kAlertRed = 0xFFFF0000;

// Colours that reach the element: the brushes made and the clears, unless
// fully transparent (a text bitmap's clear draws nothing).
std::set<uint32_t> PaintedColours() {
  std::set<uint32_t> colours;
  for (const char* name : {"GdipCreateSolidFill", "GdipGraphicsClear"}) {
    for (const fake::Call& call : fake::CallsNamed(name)) {
      const auto argb = static_cast<uint32_t>(call.args.at(0));
      if ((argb >> 24) != 0) colours.insert(argb);
    }
  }
  return colours;
}

TEST(ModuleColours, EveryColourTheModulePaintsIsInTheGifPalette) {
  fake::Reset();
  sim::PanelHost host;
  sim::TrafficStandIns traffic(host, sim::DefaultScenario());
  std::string error;
  ASSERT_TRUE(traffic.Attach(error)) << error;
  host.SetVariable("ZoomStep0", 13);
  host.SetVariable("SourceFSAI", 1);
  host.SetVariable("SourceWEXNET", 1);
  for (const char* option : {"Pelmora_ConflictAlert", "Pelmora_Declutter", "Pelmora_VerticalTrend", "Pelmora_HeadingUp",
                             "Pelmora_FastText"}) {
    host.SetVariable(option, 1);
  }
  host.SetVariable("Pelmora_HistoryDots", 5);
  host.SetVariable("Pelmora_LeaderMinutes", 2);
  auto module = sim::HostedModule::Load(host, PELMORA_FAKE_MODULE, error);
  ASSERT_TRUE(module) << error;
  module->Start();
  {
    sim::ScopeChain chain(module->Callback());
    ASSERT_TRUE(chain.Complete());
    sim::DrawParameters parameters;
    parameters.sweep = true;
    // Each tool in turn, the mouse on the scope, a second of traffic a frame.
    host.SetVariable("Mouse_Move_X", 900);
    host.SetVariable("Mouse_Move_Y", 700);
    for (int frame = 0; frame < 20; ++frame) {
      host.SetVariable("User_Action", 1 + frame / 5);
      host.SetVariable("Action_Step", frame % 5 == 0 ? 0 : 1);
      host.AdvanceClock(1.0);
      traffic.Sync();
      chain.Draw(reinterpret_cast<void*>(0x1000), 626, 552, &parameters);
    }
  }
  module->Stop();

  const std::set<uint32_t> painted = PaintedColours();
  ASSERT_EQ(painted.count(kAlertRed), 1u) << "the alert never showed: the test proves less than it says";
  sim::ScopePalette palette;
  for (const uint32_t argb : painted) {
    EXPECT_EQ(palette.Colours()[palette.IndexOf(argb | 0xFF000000)], argb & 0xFFFFFF)
        << std::hex << "0x" << argb << " has no entry of its own";
  }
}

}  // namespace
