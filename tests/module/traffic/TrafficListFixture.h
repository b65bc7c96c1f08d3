// The traffic list linked in directly, with the simulator's panel host
// behind the service table and its traffic stand-ins (or a scripted host
// where the simulator would never misbehave) in front of it.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PanelHost.h"
#include "ScriptedProvider.h"
#include "TrafficStandIns.h"
#include "core/ModuleState.h"
#include "host/ImportTable.h"
#include "traffic/TrafficList.h"

namespace traffic_test {

// A terminal area with nothing in it yet; tests add what they need.
inline sim::Scenario EmptyArea() {
  sim::Scenario scenario;
  scenario.magneticVariation = 1.5;
  scenario.own = {"N172PL", "Own single", {46.5, 2.5}, 3000, 500, 90, 0};
  return scenario;
}

inline sim::ScenarioAircraft AiAt(const sim::Scenario& scenario, double bearing, double rangeNm, const char* atcId) {
  return {atcId,
          std::string("Airliner ") + atcId,
          sim::Destination(scenario.own.position, bearing, rangeNm),
          10000,
          500,
          180,
          250};
}

inline sim::ScenarioPlayer PlayerAt(const sim::Scenario& scenario, double bearing, double rangeNm, std::string name) {
  return {std::move(name), sim::Destination(scenario.own.position, bearing, rangeNm), 5000, 90, 200};
}

inline std::string NarrowOf(const gdip::Char* wide) {
  std::string text;
  for (; *wide != 0; ++wide) text += static_cast<char>(*wide);
  return text;
}

class TrafficListFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pelmora::ResetModuleState();
    pelmora::BindPanelServices(static_cast<const pelmora::host::PanelServiceTable*>(host.ServiceTable()));
  }
  void TearDown() override {
    list.reset();
    world.reset();
    ImportTable.panels.services = nullptr;
    EXPECT_EQ(host.UninitializedReads(), 0) << "a simulator variable was read before it was initialized";
  }

  // Offers the scenario's traffic interface, loads the gauge, then makes
  // the list (which binds the interface when it is made).
  void Start(sim::Scenario scenario, bool reduced = false) {
    world = std::make_unique<sim::TrafficStandIns>(host, std::move(scenario));
    world->Interface().SetReducedMode(reduced);
    std::string error;
    ASSERT_TRUE(world->Attach(error)) << error;
    list = std::make_unique<pelmora::TrafficList>();
  }

  void Frame(float radiusNm, double clock) {
    host.SetSimVariable(sim::kTokenHostClock, clock);
    list->SetRange(radiusNm);
    list->Refresh();
  }

  const pelmora::TrafficTarget& Slot(uint32_t index) { return *list->GetTarget(index); }

  sim::PanelHost host;
  std::unique_ptr<sim::TrafficStandIns> world;
  std::unique_ptr<pelmora::TrafficList> list;
};

}  // namespace traffic_test
