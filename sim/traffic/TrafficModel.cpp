/*
 * Moves the traffic in time steps and finds aircraft by object id. Each step takes position and
 * altitude from the previous step's result, with heading and rates unchanged, so the Scenario held
 * here is the whole state.
 */
#include "TrafficModel.h"

#include <algorithm>
#include <limits>

namespace sim {

namespace {

// The altitude after climbing or descending for the given time. A level-off
// altitude ahead stops the aircraft there, and a descent never takes it
// below the ground (nor lifts one that is below it already).
double Climbed(double altitudeFeet, double feetPerMinute, double seconds, const std::optional<double>& levelOffFeet,
               double groundFeet) {
  // At 1500 feet per minute, 2 seconds give 50 feet. A negative time flips the sign, and the tests
  // below go by the change, not the rate.
  const double changeFeet = feetPerMinute * seconds / 60.0;
  if (changeFeet == 0.0) return altitudeFeet;
  double next = altitudeFeet + changeFeet;
  if (levelOffFeet) {
    const double level = *levelOffFeet;
    // Only a level still ahead, or just reached, counts. Climbing 50 feet from 9980 with a level
    // of 10000 would give 10030 and is held at 10000, as are later steps.
    const bool passes =
        changeFeet > 0.0 ? altitudeFeet <= level && next > level : altitudeFeet >= level && next < level;
    if (passes) next = level;
  }
  // Over ground at 500, a step from 520 to 470 ends at 500; one starting at 480 stays at 480.
  if (changeFeet < 0.0 && next < groundFeet) next = std::min(altitudeFeet, groundFeet);
  return next;
}

void Move(ScenarioAircraft& aircraft, double seconds) {
  // Knots times seconds over 3600 is nautical miles: 180 knots for 10 seconds is 0.5.
  aircraft.position =
      Destination(aircraft.position, aircraft.headingTrue, aircraft.groundSpeedKnots * seconds / 3600.0);
  aircraft.altitudeFeet = Climbed(aircraft.altitudeFeet, aircraft.verticalSpeedFeetPerMinute, seconds,
                                  aircraft.levelOffFeet, aircraft.groundElevationFeet);
}

void Move(ScenarioPlayer& player, double seconds) {
  player.position = Destination(player.position, player.headingTrue, player.groundSpeedKnots * seconds / 3600.0);
  // Ground at minus infinity turns off the floor for players.
  player.altitudeFeet = Climbed(player.altitudeFeet, player.verticalSpeedFeetPerMinute, seconds, player.levelOffFeet,
                                -std::numeric_limits<double>::infinity());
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
  // Smaller ids go first, as the unsigned subtraction would wrap. Id 1014 is index 2; 1015 falls
  // between two ids.
  if (objectId < AiObjectId(0) || (objectId - AiObjectId(0)) % 7 != 0) return nullptr;
  const size_t index = (objectId - AiObjectId(0)) / 7;
  return index < scenario_.ai.size() ? &scenario_.ai[index] : nullptr;
}

}  // namespace sim
