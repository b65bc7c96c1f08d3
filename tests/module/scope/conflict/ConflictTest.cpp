// Conflict prediction: closest approach of two straight tracks, the rule
// that both limits must be broken at the same time, the CPA label, and the
// grid that finds exactly the conflicts that testing every pair finds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "scope/conflict/ConflictDetector.h"
#include "scope/conflict/Encounter.h"
#include "scope/frame/ScopeRotation.h"
#include "traffic/Positions.h"
#include "traffic/TrafficList.h"

namespace {

using pelmora::ConflictDetector;
using pelmora::ConflictLimits;
using pelmora::Encounter;
using pelmora::Mover;
using pelmora::MoverOnScope;
using pelmora::PredictEncounter;

constexpr double kPi = 3.141592653589793;

// An aircraft east and north of the scope centre, in NM, on a scope of one
// design unit per NM (y grows downwards there).
Mover Aircraft(double eastNm, double northNm, double trackDegrees, double knots, double altitudeFeet,
               double feetPerMinute = 0.0) {
  return MoverOnScope({static_cast<float>(eastNm), static_cast<float>(-northNm)}, 1.0f, trackDegrees, knots,
                      altitudeFeet, feetPerMinute);
}

std::string Narrow(const gdip::Char* text) {
  std::string narrow;
  for (; *text != 0; ++text) narrow += static_cast<char>(*text);
  return narrow;
}

std::string CpaLabel(double seconds, size_t capacity = 16) {
  gdip::Char label[16];
  pelmora::FormatCpaLabel(label, capacity, seconds);
  return Narrow(label);
}

// The limits of the examples unless a case says otherwise: 3 NM, 1000 ft,
// 120 s. Two aircraft at 250 kt close at 500 kt, 10 NM in 72 s.
TEST(Encounter, ClosestApproachWithinTheLookAhead) {
  const ConflictLimits limits;
  const struct {
    const char* name;
    Mover a;
    Mover b;
    bool conflict;
    const char* cpa;  // the label when in conflict
  } cases[] = {
      {"head-on 10 NM, same altitude", Aircraft(0, 0, 0, 250, 10000), Aircraft(0, 10, 180, 250, 10000), true,
       "CPA 1:12"},
      {"head-on 2000 ft apart", Aircraft(0, 0, 0, 250, 10000), Aircraft(0, 10, 180, 250, 12000), false, ""},
      {"diverging", Aircraft(0, 0, 180, 250, 10000), Aircraft(0, 10, 0, 250, 10000), false, ""},
      {"parallel 5 NM apart", Aircraft(0, 0, 0, 250, 10000), Aircraft(5, 0, 0, 250, 10000), false, ""},
      {"parallel 5 NM apart, one faster", Aircraft(0, 0, 0, 250, 10000), Aircraft(5, -2, 0, 400, 10000), false, ""},
      // 6.25 NM from the crossing point each, both there in 90 s.
      {"crossing at right angles", Aircraft(-6.25, 0, 90, 250, 10000), Aircraft(0, -6.25, 0, 250, 10000), true,
       "CPA 1:30"},
      // Each limit just outside and just inside; a vertical distance of
      // exactly the limit is no conflict.
      {"passing 3.01 NM abeam", Aircraft(0, 0, 0, 250, 10000), Aircraft(3.01, 10, 180, 250, 10000), false, ""},
      {"passing 2.99 NM abeam", Aircraft(0, 0, 0, 250, 10000), Aircraft(2.99, 10, 180, 250, 10000), true, "CPA 1:12"},
      {"head-on 1000 ft apart", Aircraft(0, 0, 0, 250, 10000), Aircraft(0, 10, 180, 250, 11000), false, ""},
      {"head-on 999 ft apart", Aircraft(0, 0, 0, 250, 10000), Aircraft(0, 10, 180, 250, 10999), true, "CPA 1:12"},
      // 3 NM are reached after (D - 3) / 500 h: 120.96 s for 19.8 NM, 118.08 s
      // for 19.5 NM; the closest point (140 s) is then beyond the look-ahead,
      // so the closest approach within it is its end.
      {"separation lost just after the look-ahead", Aircraft(0, 0, 0, 250, 10000), Aircraft(0, 19.8, 180, 250, 10000),
       false, ""},
      {"separation lost just before its end", Aircraft(0, 0, 0, 250, 10000), Aircraft(0, 19.5, 180, 250, 10000), true,
       "CPA 2:00"},
      // Both limits broken, but at different times: the descent passes
      // through 1000 ft from 15 s to 45 s, the lateral limit from 50.4 s on.
      {"vertical pass before the lateral one", Aircraft(0, 0, 0, 250, 10000), Aircraft(0, 10, 180, 250, 12000, -4000),
       false, ""},
      {"descending into the other's level", Aircraft(0, 0, 0, 250, 10000), Aircraft(0, 10, 180, 250, 12000, -1000),
       true, "CPA 1:12"},
      // Closest at 72 s, but the climb takes them apart from 60 s on: the
      // closest approach while both limits are broken is then.
      {"climbing apart before the closest point", Aircraft(0, 0, 0, 250, 10000), Aircraft(0, 10, 180, 250, 10000, 1000),
       true, "CPA 1:00"},
      {"already inside both limits", Aircraft(0, 0, 0, 250, 10000), Aircraft(2, 0, 0, 250, 10500), true, "CPA 0:00"},
      {"inside both and closing", Aircraft(0, 0, 0, 250, 10000), Aircraft(0, 2.5, 180, 250, 10000), true, "CPA 0:00"},
      {"inside laterally, vertically apart", Aircraft(0, 0, 0, 250, 10000), Aircraft(2, 0, 0, 250, 15000), false, ""},
      {"standing still at one point", Aircraft(1, 1, 0, 0, 10000), Aircraft(1, 1, 0, 0, 10000), true, "CPA 0:00"},
      // Same velocity, 2 NM apart, the lower climbing into the other's level:
      // as close as ever from the moment the vertical limit is broken (30 s).
      {"formation, one climbing", Aircraft(0, 0, 0, 250, 8000, 2000), Aircraft(2, 0, 0, 250, 10000), true, "CPA 0:30"},
  };
  for (const auto& c : cases) {
    const Encounter ab = PredictEncounter(c.a, c.b, limits);
    const Encounter ba = PredictEncounter(c.b, c.a, limits);
    EXPECT_EQ(ab.conflict, c.conflict) << c.name;
    EXPECT_EQ(ba.conflict, c.conflict) << c.name << ", the other way round";
    if (!c.conflict || !ab.conflict) continue;
    EXPECT_EQ(CpaLabel(ab.cpaSeconds), c.cpa) << c.name << ": " << ab.cpaSeconds << " s";
    EXPECT_NEAR(ab.cpaSeconds, ba.cpaSeconds, 1e-9) << c.name;
  }
}

TEST(Encounter, LimitsAreTheOnesGiven) {
  // Head-on at 250 kt each from 10 NM, 2000 ft apart.
  const Mover a = Aircraft(0, 0, 0, 250, 10000);
  const Mover b = Aircraft(0, 10, 180, 250, 12000);
  const struct {
    ConflictLimits limits;
    bool conflict;
  } cases[] = {
      {{3.0, 1000.0, 120.0}, false},  // the limits of the examples
      {{3.0, 2500.0, 120.0}, true},   // a wider vertical limit
      {{3.0, 2500.0, 45.0}, false},   // 3 NM are reached only after 50.4 s
      {{6.0, 2500.0, 45.0}, true},    // 6 NM after 28.8 s
      {{0.0, 2500.0, 120.0}, false},  // a limit of 0 is never broken
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PredictEncounter(a, b, c.limits).conflict, c.conflict)
        << c.limits.lateralNm << " NM, " << c.limits.verticalFeet << " ft, " << c.limits.lookAheadSeconds << " s";
  }
}

// The scope may be turned (heading-up) and the origin is the own aircraft,
// which moves: neither may change what two aircraft do to each other.
TEST(Encounter, SameResultInATurnedAndShiftedFrame) {
  const Mover a = Aircraft(-6.25, 0, 90, 250, 10000);
  const Mover b = Aircraft(0, -6.25, 0, 250, 10400, 300);
  const Encounter north = PredictEncounter(a, b, ConflictLimits());
  ASSERT_TRUE(north.conflict);
  for (double up : {0.0, 37.0, 90.0, 181.5, 359.0}) {
    const pelmora::ScopeRotation rotation(up);
    const auto turned = [&](double east, double north, double track, double alt, double fpm) {
      const gdip::PointF p = rotation.ToScreen({static_cast<float>(east + 11.0), static_cast<float>(-north - 4.0)});
      return MoverOnScope(p, 1.0f, rotation.ScreenDegrees(track), 250, alt, fpm);
    };
    const Encounter e =
        PredictEncounter(turned(-6.25, 0, 90, 10000, 0), turned(0, -6.25, 0, 10400, 300), ConflictLimits());
    EXPECT_TRUE(e.conflict) << up;
    EXPECT_NEAR(e.cpaSeconds, north.cpaSeconds, 1e-3) << up;
  }
}

// Two aircraft either side of the antimeridian, placed as the scope places
// targets (great-circle range and bearing from the own aircraft): they are
// 7.2 NM apart, not most of the way round the earth.
TEST(Encounter, PairAcrossTheAntimeridian) {
  const pelmora::OwnPosition own{10.0, 179.97};
  const auto placed = [&](double latitude, double longitude, double track) {
    pelmora::TrafficTarget target;
    target.SetPosition(latitude, longitude);
    const pelmora::RangeBearing rb = pelmora::ComputeRangeBearing(own, target);
    const double bearing = -rb.bearingRadians;  // the sign is reversed
    const float unitsPerNm = 27.6f;             // zoom step 13
    const gdip::PointF point = {static_cast<float>(rb.rangeNm * unitsPerNm * std::sin(bearing)),
                                static_cast<float>(-rb.rangeNm * unitsPerNm * std::cos(bearing))};
    return MoverOnScope(point, unitsPerNm, track, 250, 24000, 0);
  };
  // 0.06 degrees of longitude at 10 N are 3.545 NM.
  const Mover west = placed(10.0, 179.94, 90.0);    // flying east, across the line
  const Mover east = placed(10.0, -179.94, 270.0);  // flying west, towards it
  EXPECT_NEAR(std::hypot(east.xNm - west.xNm, east.yNm - west.yNm), 7.09, 0.01);
  const Encounter e = PredictEncounter(west, east, ConflictLimits());
  EXPECT_TRUE(e.conflict);
  EXPECT_NEAR(e.cpaSeconds, 7.09 / 500.0 * 3600.0, 0.5);
}

TEST(Encounter, CpaLabel) {
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double seconds;
    const char* expected;
  } cases[] = {
      {0.0, "CPA 0:00"},     {72.0, "CPA 1:12"},  {59.4, "CPA 0:59"}, {59.5, "CPA 1:00"}, {600.0, "CPA 10:00"},
      {5999.0, "CPA 99:59"}, {1e12, "CPA 99:59"}, {-3.0, "CPA 0:00"}, {kNan, "CPA 0:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(CpaLabel(c.seconds), c.expected) << c.seconds;
  EXPECT_EQ(CpaLabel(72.0, 6), "CPA 1");  // cut to the buffer, terminated
  EXPECT_EQ(CpaLabel(72.0, 1), "");
}

// ---------------------------------------------------------------------------
// The detector against every pair tested one by one.

class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  double Between(double low, double high) {
    state_ = state_ * 1664525u + 1013904223u;
    return low + (high - low) * ((state_ >> 8) / 16777216.0);
  }

 private:
  uint32_t state_;
};

struct Scene {
  std::vector<Mover> movers;
  std::vector<bool> steady;
  std::vector<uint8_t> groups;
};

// Groups as the scope uses them: every target is in group 1; AI traffic
// reported by height above ground also in 2, the rest in 4; the own
// aircraft's two copies only in 2 or only in 4.
constexpr uint8_t kAllTraffic = 1;
constexpr uint8_t kAboveGround = 2;
constexpr uint8_t kAboveSea = 4;

// count aircraft within radiusNm of the centre between lowFeet and highFeet,
// 90 to 480 kt, climbing or descending at up to maxFpm; the first half steady
// and above ground, the rest above sea, with a few in only one of these.
Scene RandomScene(uint32_t seed, int count, double radiusNm, double lowFeet, double highFeet, double maxFpm) {
  Lcg random(seed);
  Scene scene;
  for (int i = 0; i < count; ++i) {
    const double distance = radiusNm * std::sqrt(random.Between(0.0, 1.0));
    const double bearing = random.Between(0.0, 2.0 * kPi);
    scene.movers.push_back(Aircraft(distance * std::sin(bearing), distance * std::cos(bearing),
                                    random.Between(0.0, 360.0), random.Between(90.0, 480.0),
                                    random.Between(lowFeet, highFeet), random.Between(-maxFpm, maxFpm)));
    scene.steady.push_back(i < count / 2);
    const uint8_t reported = i < count / 2 ? kAboveGround : kAboveSea;
    scene.groups.push_back(i % 11 == 5 ? reported : kAllTraffic | reported);
  }
  return scene;
}

// Pairs that come within the lateral limit, or just miss it, only at the
// end of the look-ahead: one flies straight at the other, which stands
// still, and ends its 120 s at 3 NM less or more than a ten-thousandth.
Scene GrazingScene() {
  Scene scene;
  for (int i = 0; i < 8; ++i) {
    const double north = 20.0 * i;
    const double miss = i % 2 == 0 ? -1e-4 : 1e-4;
    scene.movers.push_back(Aircraft(0.0, north, 90.0, 360.0, 9000.0));  // 12 NM in 120 s
    scene.movers.push_back(Aircraft(15.0 + miss, north, 0.0, 0.0, 9000.0));
    for (bool steady : {i % 4 < 2, i % 4 == 0}) {
      scene.steady.push_back(steady);
      scene.groups.push_back(kAllTraffic);
    }
  }
  return scene;
}

using PairSet = std::set<std::tuple<int, int, float>>;

PairSet EveryPair(const Scene& scene, const ConflictLimits& limits, std::vector<float>& cpa) {
  PairSet pairs;
  cpa.assign(scene.movers.size(), -1.0f);
  for (size_t i = 0; i < scene.movers.size(); ++i) {
    for (size_t j = i + 1; j < scene.movers.size(); ++j) {
      if ((scene.groups[i] & scene.groups[j]) == 0) continue;
      const Encounter e = PredictEncounter(scene.movers[i], scene.movers[j], limits);
      if (!e.conflict) continue;
      const float seconds = static_cast<float>(e.cpaSeconds);
      pairs.insert({static_cast<int>(i), static_cast<int>(j), seconds});
      for (size_t k : {i, j}) {
        if (cpa[k] < 0.0f || seconds < cpa[k]) cpa[k] = seconds;
      }
    }
  }
  return pairs;
}

PairSet Found(const ConflictDetector& detector) {
  PairSet pairs;
  for (int32_t k = 0; k < detector.PairCount(); ++k) {
    const pelmora::ConflictPair& p = detector.Pair(k);
    pairs.insert({std::min(p.first, p.second), std::max(p.first, p.second), p.cpaSeconds});
  }
  return pairs;
}

void DetectIn(ConflictDetector& detector, const Scene& scene, const ConflictLimits& limits, uint32_t generation) {
  detector.Begin();
  for (size_t i = 0; i < scene.movers.size(); ++i) {
    ASSERT_TRUE(detector.Add(static_cast<int32_t>(i), scene.movers[i], scene.steady[i], scene.groups[i]));
  }
  detector.Detect(limits, generation);
}

TEST(ConflictDetector, FindsWhatTestingEveryPairFinds) {
  const struct {
    const char* name;
    Scene scene;
    ConflictLimits limits;
  } cases[] = {
      {"busy terminal area, level", RandomScene(1, 557, 18.0, 1500.0, 45000.0, 0.0), {}},
      {"busy terminal area, climbing and descending", RandomScene(2, 557, 18.0, 1500.0, 45000.0, 4000.0), {}},
      {"widest limits", RandomScene(3, 120, 150.0, 1500.0, 45000.0, 1000.0), {10.0, 5000.0, 600.0}},
      {"spread over 700 NM", RandomScene(4, 557, 700.0, 1500.0, 45000.0, 2000.0), {5.0, 2000.0, 300.0}},
      {"a few close together", RandomScene(5, 7, 3.0, 10000.0, 12000.0, 1000.0), {}},
      {"just inside and outside the lateral limit at the end of the look-ahead", GrazingScene(), {}},
  };
  auto detector = std::make_unique<ConflictDetector>();
  uint32_t generation = 0;  // a new scene is a new generation of steady movers
  for (const auto& c : cases) {
    std::vector<float> cpa;
    const PairSet expected = EveryPair(c.scene, c.limits, cpa);
    DetectIn(*detector, c.scene, c.limits, ++generation);
    ASSERT_EQ(detector->LastWork().droppedPairs, 0) << c.name;
    EXPECT_FALSE(expected.empty()) << c.name << ": a scene without conflicts shows nothing";
    EXPECT_EQ(Found(*detector), expected) << c.name;
    for (size_t i = 0; i < cpa.size(); ++i) {
      EXPECT_EQ(detector->CpaSeconds(static_cast<int32_t>(i)), cpa[i]) << c.name << ", mover " << i;
    }
  }
}

// 556 targets within 18 NM in every altitude band are 154,290 pairs; the
// grid tests a small part of them, and between refreshes only the pairs
// with a volatile mover.
TEST(ConflictDetector, TestsFewPairsAndSteadyOnesOncePerGeneration) {
  const Scene scene = RandomScene(6, 557, 18.0, 1500.0, 45000.0, 0.0);
  const int32_t everyPair = 557 * 556 / 2;
  auto detector = std::make_unique<ConflictDetector>();
  DetectIn(*detector, scene, {}, 7);
  const ConflictDetector::Work first = detector->LastWork();
  EXPECT_TRUE(first.steadyPassRun);
  EXPECT_LT(first.steadyPairTests + first.framePairTests, everyPair / 8);
  const PairSet found = Found(*detector);

  DetectIn(*detector, scene, {}, 7);
  const ConflictDetector::Work second = detector->LastWork();
  EXPECT_FALSE(second.steadyPassRun);
  EXPECT_EQ(second.steadyPairTests, 0);
  EXPECT_EQ(second.framePairTests, first.framePairTests);
  EXPECT_EQ(Found(*detector), found);

  DetectIn(*detector, scene, {}, 8);  // the AI list was refreshed
  EXPECT_TRUE(detector->LastWork().steadyPassRun);
  DetectIn(*detector, scene, {3.0, 1000.0, 60.0}, 8);  // other limits
  EXPECT_TRUE(detector->LastWork().steadyPassRun);
  Scene fewer = scene;  // one steady target hidden (say, filtered out)
  fewer.movers.erase(fewer.movers.begin() + 3);
  fewer.steady.erase(fewer.steady.begin() + 3);
  fewer.groups.erase(fewer.groups.begin() + 3);
  DetectIn(*detector, fewer, {3.0, 1000.0, 60.0}, 8);
  EXPECT_TRUE(detector->LastWork().steadyPassRun);
}

// Between refreshes the steady conflicts are those of the last steady pass,
// even if the caller breaks its word and moves a steady mover: the pass is
// not run again within a generation.
TEST(ConflictDetector, SteadyConflictsAreKeptWithinAGeneration) {
  Scene scene;
  scene.movers = {Aircraft(0, 0, 0, 250, 10000), Aircraft(0, 10, 180, 250, 10000),     // steady, head-on
                  Aircraft(50, 0, 0, 250, 10000), Aircraft(50, 10, 180, 250, 10000)};  // volatile, head-on
  scene.steady = {true, true, false, false};
  scene.groups = {kAllTraffic, kAllTraffic, kAllTraffic, kAllTraffic};
  auto detector = std::make_unique<ConflictDetector>();
  DetectIn(*detector, scene, {}, 1);
  for (int32_t id = 0; id < 4; ++id) EXPECT_NEAR(detector->CpaSeconds(id), 72.0f, 0.01f) << id;
  EXPECT_EQ(detector->PairCount(), 2);

  scene.movers[1] = Aircraft(0, 10, 0, 250, 10000);  // both pairs now diverge
  scene.movers[3] = Aircraft(50, 10, 0, 250, 10000);
  DetectIn(*detector, scene, {}, 1);
  EXPECT_TRUE(detector->InConflict(0));
  EXPECT_TRUE(detector->InConflict(1));
  EXPECT_FALSE(detector->InConflict(2)) << "volatile movers are tested every frame";
  EXPECT_FALSE(detector->InConflict(3));
  DetectIn(*detector, scene, {}, 2);
  EXPECT_FALSE(detector->InConflict(0));
  EXPECT_EQ(detector->PairCount(), 0);
}

TEST(ConflictDetector, EarliestConflictPerMoverAndTheOwnAircraft) {
  // The own aircraft (id 556) at the centre heading north at 250 kt; one
  // target head-on 10 NM ahead, another converging on the target from the
  // side, meeting it in 30 s.
  auto detector = std::make_unique<ConflictDetector>();
  detector->Begin();
  detector->Add(556, Aircraft(0, 0, 0, 250, 10000), false);
  detector->Add(4, Aircraft(0, 10, 180, 250, 10000), true);
  detector->Add(9, Aircraft(-2.0833, 7.9167, 90, 250, 10000), false);
  detector->Detect({}, 1);
  EXPECT_NEAR(detector->CpaSeconds(556), 72.0f, 0.01f);
  EXPECT_NEAR(detector->CpaSeconds(4), 0.0f, 0.01f) << "already within 3 NM of the other target";
  EXPECT_NEAR(detector->CpaSeconds(9), 0.0f, 0.01f);
  EXPECT_FALSE(detector->InConflict(5));
  EXPECT_EQ(detector->PairCount(), 2) << "the own aircraft passes the crossing target 4.1 NM apart";
}

// The own aircraft twice at the centre, 2500 ft above a field at 500 ft:
// by height above ground against AI traffic reported that way, by altitude
// against a player. A copy never meets traffic of the other kind, nor the
// other copy; traffic of both kinds meets.
TEST(ConflictDetector, MoversMeetOnlyWithinTheirGroups) {
  auto detector = std::make_unique<ConflictDetector>();
  const int32_t ownAboveGround = 556;
  const int32_t ownAboveSea = 557;
  detector->Begin();
  detector->Add(ownAboveGround, Aircraft(0, 0, 0, 250, 2500), false, kAboveGround);
  detector->Add(ownAboveSea, Aircraft(0, 0, 0, 250, 3000), false, kAboveSea);
  // AI head-on, 2500 ft above ground.
  detector->Add(1, Aircraft(0, 10, 180, 250, 2500), true, kAllTraffic | kAboveGround);
  // A player overtaking from 10 NM behind at 500 kt, 3000 ft.
  detector->Add(2, Aircraft(0, -10, 0, 500, 3000), false, kAllTraffic | kAboveSea);
  // AI 1 NM east of the first, 3800 ft above ground: 800 ft from the own
  // altitude, but 1300 ft from the own height, which is what it meets.
  detector->Add(3, Aircraft(1, 10, 180, 250, 3800), true, kAllTraffic | kAboveGround);
  detector->Detect({}, 1);
  const PairSet expected = {
      {1, ownAboveGround, 72.0f},  // closing at 500 kt from 10 NM
      {2, ownAboveSea, 120.0f},    // within 3 NM after 100.8 s, closest beyond the look-ahead
      {1, 2, 96.0f},               // closing at 750 kt from 20 NM
      {2, 3, 96.0f},
  };
  PairSet found;
  for (const auto& [first, second, cpa] : Found(*detector)) found.insert({first, second, std::round(cpa)});
  EXPECT_EQ(found, expected);
}

TEST(ConflictDetector, RefusesWhatItCannotUseAndBoundsItsStorage) {
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  auto detector = std::make_unique<ConflictDetector>();
  detector->Begin();
  EXPECT_FALSE(detector->Add(-1, Aircraft(0, 0, 0, 250, 10000), false));
  EXPECT_FALSE(detector->Add(558, Aircraft(0, 0, 0, 250, 10000), false));
  EXPECT_FALSE(detector->Add(4, Aircraft(0, 0, 0, 250, 10000), false, 0));
  EXPECT_FALSE(detector->Add(1, Aircraft(0, 0, 0, kInf, 10000), false));
  EXPECT_FALSE(detector->Add(2, Aircraft(0, 0, 0, 250, kNan), false));
  EXPECT_TRUE(detector->Add(3, Aircraft(0, 0, 0, 250, 10000), false));
  detector->Detect({}, 1);
  EXPECT_EQ(detector->PairCount(), 0);
  EXPECT_FALSE(detector->InConflict(1));

  // 557 aircraft at one point: 154,846 conflicts, more than are kept, but
  // every aircraft is still in conflict.
  Scene stacked;
  for (int i = 0; i < 557; ++i) {
    stacked.movers.push_back(Aircraft(5, 5, i, 300, 20000));
    stacked.steady.push_back(i % 2 == 0);
    stacked.groups.push_back(kAllTraffic);
  }
  DetectIn(*detector, stacked, {}, 1);
  EXPECT_EQ(detector->PairCount(), 2 * ConflictDetector::kMaxPairs);
  EXPECT_GT(detector->LastWork().droppedPairs, 0);
  for (int32_t id = 0; id < 557; ++id) EXPECT_EQ(detector->CpaSeconds(id), 0.0f) << id;
}

}  // namespace
