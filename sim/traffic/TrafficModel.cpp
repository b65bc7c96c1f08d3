#include "TrafficModel.h"

namespace sim {

namespace {

template <typename Mover>
void Move(Mover& mover, double seconds) {
  mover.position = Destination(mover.position, mover.headingTrue, mover.groundSpeedKnots * seconds / 3600.0);
}

}  // namespace

TrafficModel::TrafficModel(Scenario scenario) : scenario_(std::move(scenario)) {}

void TrafficModel::Advance(double seconds) {
  Move(scenario_.own, seconds);
  for (ScenarioAircraft& aircraft : scenario_.ai) Move(aircraft, seconds);
  for (ScenarioPlayer& player : scenario_.players) Move(player, seconds);
}

const ScenarioAircraft* TrafficModel::Find(uint32_t objectId) const {
  if (objectId == kOwnObjectId) return &scenario_.own;
  if (objectId < AiObjectId(0) || (objectId - AiObjectId(0)) % 7 != 0) return nullptr;
  const size_t index = (objectId - AiObjectId(0)) / 7;
  return index < scenario_.ai.size() ? &scenario_.ai[index] : nullptr;
}

}  // namespace sim
