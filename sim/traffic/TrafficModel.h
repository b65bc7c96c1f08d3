// The simulator's traffic: the own aircraft and the AI aircraft the traffic
// interface lists, and the multiplayer gauge's players, all flying straight
// along their true headings at their ground speeds.
#pragma once

#include <cstdint>
#include <vector>

#include "Scenario.h"

namespace sim {

class TrafficModel {
 public:
  static constexpr uint32_t kOwnObjectId = 1;

  explicit TrafficModel(Scenario scenario);

  // Moves everyone for the given time; a negative time moves them back.
  void Advance(double seconds);

  // Flying the own aircraft: turns it by degrees (positive to the right).
  void TurnOwn(double degrees) { scenario_.own.headingTrue = NormalizeHeading(scenario_.own.headingTrue + degrees); }

  const ScenarioAircraft& Own() const { return scenario_.own; }
  const std::vector<ScenarioAircraft>& Ai() const { return scenario_.ai; }
  const std::vector<ScenarioPlayer>& Players() const { return scenario_.players; }
  double MagneticVariation() const { return scenario_.magneticVariation; }
  // Everything, for tests that set up odd situations.
  Scenario& State() { return scenario_; }

  // AI object ids are spread out (not 0, 1, 2, ...) so that a reader mixing
  // up ids and list positions gets nothing.
  static uint32_t AiObjectId(size_t index) { return 1000 + 7 * static_cast<uint32_t>(index); }
  // The own aircraft or an AI aircraft by object id; null for any other id.
  const ScenarioAircraft* Find(uint32_t objectId) const;

  double HeadingMagnetic(const ScenarioAircraft& aircraft) const {
    return NormalizeHeading(aircraft.headingTrue - scenario_.magneticVariation);
  }
  static double AltAboveGroundFeet(const ScenarioAircraft& aircraft) {
    const double height = aircraft.altitudeFeet - aircraft.groundElevationFeet;
    return height > 0.0 ? height : 0.0;
  }

 private:
  Scenario scenario_;
};

}  // namespace sim
