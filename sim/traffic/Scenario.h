// What a simulation starts from: the own aircraft, the AI aircraft the
// traffic interface lists, and the multiplayer gauge's players. Read from a
// JSON file (format in SCENARIO.md) or built in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Geo.h"

namespace sim {

struct ScenarioAircraft {
  std::string atcId;  // "ATC ID"
  std::string name;   // the aircraft's name text (reduced mode shows it)
  GeoPoint position;
  double altitudeFeet;         // above sea level
  double groundElevationFeet;  // terrain below; height above ground is the difference
  double headingTrue;          // degrees
  double groundSpeedKnots;
  double verticalSpeedFeetPerMinute = 0.0;  // climbing above 0
  // Where a climb or descent ends; without it a descent still ends at the
  // ground elevation.
  std::optional<double> levelOffFeet = std::nullopt;
};

struct ScenarioPlayer {
  std::string name;  // at most 128 bytes, the size of the gauge's name field
  GeoPoint position;
  double altitudeFeet;
  double headingTrue;
  double groundSpeedKnots;
  double verticalSpeedFeetPerMinute = 0.0;
  std::optional<double> levelOffFeet = std::nullopt;  // players have no ground: without it they go on
};

struct Scenario {
  double magneticVariation = 0.0;  // degrees, east positive
  ScenarioAircraft own;
  std::vector<ScenarioAircraft> ai;
  std::vector<ScenarioPlayer> players;
};

// The demo: a busy terminal area, 42 AI aircraft in all five altitude bands
// and 8 players, most within 20 NM of the own aircraft.
Scenario DefaultScenario();

// Parses scenario JSON. On failure returns false and says where and what,
// e.g. "line 3, column 7: ..." or "/aiAircraft/2/latitude: ...". Numbers
// beyond a double's range, nesting deeper than 32 and more than 1,000,000
// values are errors too.
bool ParseScenario(const std::string& text, Scenario& scenario, std::string& error);

// Reads (as ReadInputFile reads) and parses a file; errors name the file
// first: "scenario busy.json: ...".
bool LoadScenario(const std::string& path, Scenario& scenario, std::string& error);

}  // namespace sim
