// Everything the simulator plays besides the panel system: the traffic
// model, the traffic interface "ITrafficInfo", the own aircraft's simulator
// variables and the multiplayer gauge. They follow the host clock: each
// Sync moves the traffic by the time the clock went on since the last one.
#pragma once

#include <string>

#include "PanelHost.h"
#include "Scenario.h"
#include "TrafficInfo.h"
#include "TrafficModel.h"
#include "WexnetGauge.h"

namespace sim {

// Simulator variable tokens of the own aircraft.
enum OwnAircraftToken : int32_t {
  kTokenOwnLatitude = 71,        // metres north of the equator
  kTokenOwnLongitude = 72,       // 2^48 units per turn
  kTokenMagneticVariation = 82,  // degrees, east positive
  kTokenHostClock = 604,         // seconds
};

class TrafficStandIns {
 public:
  TrafficStandIns(PanelHost& host, Scenario scenario, std::string gaugePath = WexnetGauge::DefaultPath());
  ~TrafficStandIns();  // withdraws the interface from the host
  TrafficStandIns(const TrafficStandIns&) = delete;
  TrafficStandIns& operator=(const TrafficStandIns&) = delete;

  // Offers "ITrafficInfo" to the host, loads the gauge and publishes the
  // start positions. Before the module asks for the interface.
  bool Attach(std::string& error);
  // Moves the traffic to the host clock's time, then publishes the own
  // aircraft's variables and the players.
  void Sync();

  // Named variables with the own aircraft's true heading (degrees), ground
  // speed (knots) and altitude (feet above sea level), which a gauge writes
  // from the aircraft's own variables on every update for the scope's
  // conflict alert and heading-up. The simulator writes them itself.
  static constexpr const char* kOwnHeadingVariable = "Pelmora_OwnHeading";
  static constexpr const char* kOwnGroundSpeedVariable = "Pelmora_OwnGroundSpeed";
  static constexpr const char* kOwnAltitudeVariable = "Pelmora_OwnAltitude";

  TrafficModel& Model() { return model_; }
  TrafficInfo& Interface() { return info_; }
  WexnetGauge& Gauge() { return gauge_; }

 private:
  void Publish();

  PanelHost& host_;
  TrafficModel model_;
  TrafficInfo info_;
  TrafficInfoProvider provider_;
  WexnetGauge gauge_;
  double clock_ = 0.0;  // host clock at the last Sync
};

}  // namespace sim
