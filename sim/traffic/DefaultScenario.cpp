// The built-in demo: a busy terminal area around a field at 500 ft. The own
// aircraft is on a left base; around it arrivals, departures, local traffic
// and overflights fill all five altitude bands (up to 10,000 ft, to 20,000,
// to 30,000, to 40,000 and above), most of them within 20 NM so that they
// show at zoom step 13, a few beyond the 28 NM it acquires. Seven climb or
// descend, for the trend arrows; two converge at one level, for the
// conflict alert.
#include "Scenario.h"

namespace sim {

namespace {

constexpr double kFieldElevationFeet = 500.0;

struct Placed {
  const char* atcId;
  const char* name;
  double bearingDegrees;  // from the own aircraft, true
  double rangeNm;
  double altitudeFeet;
  double headingTrue;
  double groundSpeedKnots;
};

const Placed kAiAircraft[] = {
    // Up to 10,000 ft: finals, departures, local traffic, two on the ground.
    {"PLM211", "Twinjet T2 Pelmora Air", 250, 6, 2000, 70, 150},
    {"PLM418", "Twinjet T2 Pelmora Air", 250, 12, 4000, 70, 170},
    {"N734QX", "Light single four-seat", 20, 8, 2500, 300, 95},
    {"F-GKTA", "Light single trainer", 140, 11, 3500, 200, 105},
    {"D-EVOR", "Light single tourer", 320, 15, 5500, 140, 120},
    {"PLM902", "Twinjet T2X Pelmora Air", 80, 5, 4500, 70, 210},
    {"QRV77", "Regional prop R7 Quarvia", 100, 14, 8500, 120, 250},
    {"G-BZTK", "Light twin piston", 200, 18, 7000, 20, 140},
    {"N51EW", "Bizjet light twin", 45, 0.8, kFieldElevationFeet, 250, 12},
    {"PLM330", "Twinjet T2 Pelmora Air", 60, 1.2, kFieldElevationFeet, 250, 0},
    {"OE-KLA", "Turboprop single utility", 280, 17, 9500, 100, 230},
    {"ZNX12", "Regional jet RJ9 Zenix", 170, 20, 10000, 350, 250},
    {"N88RT", "Helicopter light", 350, 4, 1500, 160, 85},
    {"D-IBBS", "Turboprop twin executive", 110, 16, 6000, 290, 180},
    // 10,001 to 20,000 ft: arrivals descending, departures climbing.
    {"PLM507", "Twinjet T2 Pelmora Air", 300, 18, 12000, 120, 280},
    {"VKT44", "Twinjet N6 Vektor", 30, 19, 15000, 210, 300},
    {"PLM615", "Twinjet T2X Pelmora Air", 90, 19, 13500, 80, 290},
    {"JWB203", "Regional jet RJ7 Jawbird", 190, 27, 18000, 10, 320},
    {"N700LX", "Bizjet midsize", 235, 16, 11000, 60, 260},
    {"QRV81", "Regional prop R7 Quarvia", 130, 19, 17000, 300, 310},
    {"PLM733", "Twinjet T2 Pelmora Air", 340, 12, 14000, 160, 280},
    {"ZNX390", "Regional jet RJ9 Zenix", 60, 32, 19500, 240, 330},
    // 20,001 to 30,000 ft.
    {"JWB551", "Twinjet N6 Jawbird", 10, 18, 24000, 190, 380},
    {"PLM120", "Widebody W3 Pelmora Air", 150, 15, 27000, 330, 400},
    {"VKT26", "Twinjet N6 Vektor", 270, 9, 21000, 90, 360},
    {"QRV87", "Twinjet T2 Quarvia", 215, 26, 29000, 30, 410},
    {"ZNX440", "Regional jet RJ9X Zenix", 75, 14, 23000, 255, 370},
    {"N610GJ", "Bizjet large cabin", 310, 35, 30000, 130, 420},
    {"JWB77", "Twinjet N6 Jawbird", 105, 5, 26000, 280, 390},
    // 30,001 to 40,000 ft: overflights.
    {"JWB809", "Widebody W7 Jawbird", 0, 19, 35000, 180, 460},
    {"VKT644", "Widebody W8 Vektor", 45, 17, 37000, 225, 470},
    {"PLM1", "Widebody W5 Pelmora Air", 120, 10, 33000, 300, 450},
    {"QRV12", "Twinjet T2X Quarvia", 230, 14, 39000, 50, 480},
    {"ZNX301", "Twinjet N6 Zenix", 290, 27, 31000, 110, 440},
    {"VKT506", "Widebody W4 Vektor cargo", 165, 40, 36000, 345, 455},
    {"PLM902H", "Widebody W3 Pelmora Air", 335, 8, 38000, 155, 465},
    // Above 40,000 ft: business jets.
    {"N1GX", "Bizjet ultra long range", 200, 12, 41000, 20, 480},
    {"D-BEST", "Bizjet large cabin", 80, 13, 43000, 260, 490},
    {"N450GA", "Bizjet large cabin", 250, 30, 45000, 70, 500},
    {"HB-JFL", "Bizjet super midsize", 20, 20, 41500, 200, 470},
};

// Arrivals descending and departures climbing, several within 10 NM, so that
// trend arrows show at zoom step 13; each levels off where it is cleared to.
struct Climbing {
  const char* atcId;
  double feetPerMinute;
  double levelOffFeet;
};

const Climbing kClimbing[] = {
    {"PLM211", -800, 1000},   // on final
    {"PLM902", 2000, 10000},  // departure
    {"JWB77", -2000, 16000},  // arrival from the south-east
    {"VKT26", 1800, 28000},   // departure to the west
    {"PLM733", -1500, 8000},  // arrival from the north
    {"N700LX", 2500, 19000},  // departure to the south-west
    {"PLM507", -1800, 6000},  // arrival from the north-west
};

void AddClimbs(Scenario& scenario) {
  for (const Climbing& c : kClimbing) {
    for (ScenarioAircraft& aircraft : scenario.ai) {
      if (aircraft.atcId != c.atcId) continue;
      aircraft.verticalSpeedFeetPerMinute = c.feetPerMinute;
      aircraft.levelOffFeet = c.levelOffFeet;
    }
  }
}

// Two aircraft at 7000 ft converging on one point 8 NM north-north-west of
// the own aircraft's start, which both reach 100 s after the start: the
// conflict alert (3 NM, 1000 ft, two minutes ahead) shows from the first
// frame and counts down to the pass.
constexpr double kMeetingBearingDegrees = 330.0;
constexpr double kMeetingRangeNm = 8.0;
constexpr double kMeetingSeconds = 100.0;

struct Converging {
  const char* atcId;
  const char* name;
  double altitudeFeet;
  double headingTrue;
  double groundSpeedKnots;
};

const Converging kConverging[] = {
    {"PLM740", "Twinjet T2 Pelmora Air", 7000, 90, 240},
    {"VKT93", "Twinjet N6 Vektor", 7000, 180, 200},
};

struct PlacedPlayer {
  const char* name;
  double bearingDegrees;
  double rangeNm;
  double altitudeFeet;
  double headingTrue;
  double groundSpeedKnots;
};

const PlacedPlayer kPlayers[] = {
    {"Kestrel21", 30, 6, 2500, 230, 110},
    {"BlueFalcon", 120, 9, 6000, 300, 180},
    {"Skylark-7", 210, 13, 11000, 40, 260},
    {"Marta K. on Wexnet", 300, 17, 16000, 120, 300},
    {"NightOwl 44", 160, 15, 25000, 350, 400},
    {"Heron Two", 250, 19, 34000, 80, 450},
    {"VFR-Jules", 75, 4, 4500, 180, 95},
    // Longer than the 49 characters a data block holds.
    {"Papa Lima Mike Romeo Oscar Delta, the longest name on the server", 340, 11, 41000, 150, 470},
};

}  // namespace

Scenario DefaultScenario() {
  Scenario scenario;
  scenario.magneticVariation = 1.5;
  scenario.own = {"N172PL", "Light single Pelmora demo", {46.5, 2.5}, 3000, kFieldElevationFeet, 90, 110};
  for (const Placed& a : kAiAircraft) {
    scenario.ai.push_back({a.atcId, a.name, Destination(scenario.own.position, a.bearingDegrees, a.rangeNm),
                           a.altitudeFeet, kFieldElevationFeet, a.headingTrue, a.groundSpeedKnots});
  }
  const GeoPoint meeting = Destination(scenario.own.position, kMeetingBearingDegrees, kMeetingRangeNm);
  for (const Converging& c : kConverging) {
    // Back along its heading by the distance it flies before the meeting.
    const double distanceNm = c.groundSpeedKnots * kMeetingSeconds / 3600.0;
    scenario.ai.push_back({c.atcId, c.name, Destination(meeting, c.headingTrue + 180.0, distanceNm), c.altitudeFeet,
                           kFieldElevationFeet, c.headingTrue, c.groundSpeedKnots});
  }
  AddClimbs(scenario);
  for (const PlacedPlayer& p : kPlayers) {
    scenario.players.push_back({p.name, Destination(scenario.own.position, p.bearingDegrees, p.rangeNm), p.altitudeFeet,
                                p.headingTrue, p.groundSpeedKnots});
  }
  return scenario;
}

}  // namespace sim
