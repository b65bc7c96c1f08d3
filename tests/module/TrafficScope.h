// One scope driven directly, with the simulator's traffic stand-ins behind
// the panel host and GDI+ replaced by the recording fake: for tests that
// need traffic on the scope and access to the scope's own state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GdiplusFake.h"
#include "PanelHost.h"
#include "TrafficStandIns.h"
#include "core/ModuleState.h"
#include "host/ImportTable.h"
#include "scope/ScopeView.h"

// The element's parameters as a gauge gives only LabelPosition (id 5).
struct LabelPositionReader final : pelmora::host::ParameterReader {
  explicit LabelPositionReader(int32_t position) : labelPosition(position) {}
  bool ReadBoolParameter(int32_t, bool*) override { return false; }
  bool ReadIntParameter(int32_t id, int32_t* value) override {
    if (id == 5) *value = labelPosition;
    return id == 5;
  }
  bool ReadDoubleParameter(int32_t, double*) override { return false; }
  int32_t labelPosition;
};

// A data block's lines are the texts drawn with a string format; the ring
// labels and the tools' labels have none. This frame's, in their order.
inline std::vector<fake::Call> DataBlockLines() {
  std::vector<fake::Call> lines;
  for (const fake::Call& c : fake::CallsNamed("GdipDrawString")) {
    if (c.handles.size() == 4 && c.handles[2] != nullptr) lines.push_back(c);
  }
  return lines;
}

class TrafficScope : public ::testing::Test {
 protected:
  static inline void* const kDc = reinterpret_cast<void*>(0x1000);
  static constexpr double kSecondsPerFrame = 1.0 / 18.0;

  // Own aircraft on the equator at the prime meridian, no variation.
  static sim::Scenario EmptyArea() {
    sim::Scenario scenario;
    scenario.own = {"OWN", "Own aircraft", {0.0, 0.0}, 2000, 0, 0, 0};
    return scenario;
  }
  static sim::ScenarioAircraft Ai(const char* atcId, sim::GeoPoint at, double altitudeFeet = 5000,
                                  double headingTrue = 0, double knots = 250) {
    return {atcId, std::string("Name of ") + atcId, at, altitudeFeet, 0, headingTrue, knots};
  }
  static sim::ScenarioPlayer Player(const char* name, sim::GeoPoint at, double altitudeFeet = 5000,
                                    double headingTrue = 0, double knots = 200) {
    return {name, at, altitudeFeet, headingTrue, knots};
  }
  // A point north and east of the own aircraft, in NM.
  static sim::GeoPoint At(double northNm, double eastNm) { return {northNm / 60.0, eastNm / 60.0}; }

  void TearDown() override {
    view.reset();
    traffic.reset();
    ImportTable.panels.services = nullptr;
    EXPECT_EQ(host.UninitializedReads(), 0) << "a simulator variable was read before it was initialized";
  }

  // Builds the world; with withInterface false the scope is made before the
  // traffic interface is offered, so it lists no AI traffic at all.
  void Start(const sim::Scenario& scenario, double zoomStep = 13.0, bool withInterface = true) {
    fake::Reset();
    pelmora::ResetModuleState();
    pelmora::BindPanelServices(static_cast<const pelmora::host::PanelServiceTable*>(host.ServiceTable()));
    host.SetVariable("ZoomStep0", zoomStep);
    host.SetVariable("SourceFSAI", 1.0);
    host.SetVariable("SourceWEXNET", 1.0);
    traffic = std::make_unique<sim::TrafficStandIns>(host, scenario);
    if (!withInterface) view = std::make_unique<pelmora::ScopeView>();
    std::string error;
    ASSERT_TRUE(traffic->Attach(error)) << error;
    if (withInterface) view = std::make_unique<pelmora::ScopeView>();
  }

  void Frame() {
    host.AdvanceClock(kSecondsPerFrame);
    traffic->Sync();
    view->DrawFrame(kDc, 626, 552, nullptr);
  }

  // A frame with only this frame's calls recorded.
  void FreshFrame() {
    fake::Reset();
    Frame();
  }

  void SetTool(int action, int step) {
    host.SetVariable("User_Action", action);
    host.SetVariable("Action_Step", step);
  }
  // The mouse in the gauge's units: from the design area's top-left corner.
  void SetMouseAtScopePoint(gdip::PointF scopePoint) {
    host.SetVariable("Mouse_Move_X", scopePoint.X + 626.0);
    host.SetVariable("Mouse_Move_Y", scopePoint.Y + 552.0);
  }

  // Picks targets as the gauge does, clicking on where the last frame placed
  // them: with the heading wedge for one pick, with the range between
  // targets for two. Then puts the tool away past its first step, which
  // keeps the picks.
  void PickWithTool(int32_t firstSlot, int32_t secondSlot = -1) {
    const bool two = secondSlot >= 0;
    const int tool = two ? 2 : 4;
    SetTool(tool, 0);
    SetMouseAtScopePoint(view->TargetPosition(firstSlot));
    Frame();
    SetTool(tool, 1);
    Frame();
    ASSERT_EQ(host.Variable("Action_Step"), 2.0) << "no target at slot " << firstSlot;
    if (two) {
      SetMouseAtScopePoint(view->TargetPosition(secondSlot));
      Frame();
      host.SetVariable("Action_Step", 3);
      Frame();
      ASSERT_EQ(host.Variable("Action_Step"), 4.0) << "no target at slot " << secondSlot;
    }
    SetTool(0, 1);
  }

  static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
  static gdip::Argb ColourOf(const void* handle) {
    const fake::FakeObject* object = fake::Object(handle);
    return object != nullptr ? object->color : 0;
  }
  // Calls as seen through the scope's eyes: handles by the colour of what
  // they point to, since two scopes make objects of their own.
  static std::vector<std::string> Described(const std::vector<fake::Call>& calls) {
    std::vector<std::string> described;
    for (const fake::Call& c : calls) {
      std::string line = c.name;
      for (double a : c.args) line += " " + std::to_string(a);
      for (const void* h : c.handles) line += " #" + std::to_string(ColourOf(h));
      for (const gdip::PointF& p : c.points) line += " (" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
      described.push_back(line + " " + Narrow(c.text));
    }
    return described;
  }

  sim::PanelHost host;
  std::unique_ptr<sim::TrafficStandIns> traffic;
  std::unique_ptr<pelmora::ScopeView> view;
};
