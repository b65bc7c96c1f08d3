// The search for the multiplayer gauge among the loaded modules, through
// the list that asks for it on every refresh.
#include <string>

#include <gtest/gtest.h>

#include "HostedModule.h"
#include "TrafficListFixture.h"

namespace {

using namespace traffic_test;

class WexnetLocatorTest : public TrafficListFixture {};

// The gauge is looked up on every refresh: absent, present without the
// export, present but failing, and coming and going between frames.
TEST_F(WexnetLocatorTest, MultiplayerGaugePresence) {
  sim::Scenario scenario = EmptyArea();
  scenario.players.push_back(PlayerAt(scenario, 0, 5, "Kestrel21"));
  scenario.players.push_back(PlayerAt(scenario, 90, 5, "BlueFalcon"));
  Start(scenario, true);
  sim::WexnetGauge& gauge = world->Gauge();

  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 2u) << "loaded";
  EXPECT_EQ(gauge.MainDataCalls(), 1);

  gauge.SetResult(0);
  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 0u) << "export returns 0";
  gauge.SetResult(2);
  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 0u) << "only 1 means success";
  gauge.SetResult(1);
  gauge.SetWritesAddress(false);
  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 0u) << "success without a table: nothing, not last frame's table";
  gauge.SetWritesAddress(true);

  gauge.Unload();
  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 0u) << "vanished between frames";

  std::string error;
  auto withoutExport = sim::Library::Open(PELMORA_WEXNET_WITHOUT_EXPORT, error);
  ASSERT_TRUE(withoutExport) << error;
  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 0u) << "a WexnetPlayer.gau without get_main_data_pointer";
  withoutExport.reset();

  ASSERT_TRUE(gauge.Load(error)) << error;
  gauge.Publish(world->Model().Players());
  Frame(28.0f, 0.0);
  EXPECT_EQ(list->GetCount(), 2u) << "appeared again";
  EXPECT_STREQ(Slot(1).Callsign(), "BlueFalcon");
}

}  // namespace
