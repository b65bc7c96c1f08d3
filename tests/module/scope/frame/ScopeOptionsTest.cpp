// The options' variables as the gauge writes them, turned into the options
// the frame draws by: off at 0 or never set, NaN and infinities as 0,
// everything else clamped to the option's range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scope/frame/ScopeOptions.h"

namespace {

using pelmora::OptionsFromValues;
using pelmora::OptionVariable;
using pelmora::ScopeOptions;
using V = OptionVariable;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

ScopeOptions With(OptionVariable variable, double value) {
  double values[pelmora::kOptionVariableCount] = {};
  values[static_cast<int>(variable)] = value;
  return OptionsFromValues(values);
}

TEST(ScopeOptions, AllZeroIsEveryOptionOff) {
  double values[pelmora::kOptionVariableCount] = {};
  const ScopeOptions options = OptionsFromValues(values);
  EXPECT_FALSE(options.AltitudeFilterOn());
  EXPECT_EQ(options.historyDots, 0);
  EXPECT_FALSE(options.verticalTrend || options.declutter || options.conflictAlert || options.headingUp ||
               options.fastText);
  EXPECT_EQ(options.leaderMinutes, 0);
  // The separation values fall back to their defaults.
  EXPECT_EQ(options.conflictNm, 3.0);
  EXPECT_EQ(options.conflictFeet, 1000.0);
  EXPECT_EQ(options.conflictSeconds, 120.0);
}

TEST(ScopeOptions, NumbersAreClampedAndNonFiniteIsZero) {
  struct Case {
    OptionVariable variable;
    double value;
    double expected;
  };
  auto read = [](const ScopeOptions& o, OptionVariable v) -> double {
    switch (v) {
      case V::AltitudeFloor: return o.altitudeFloorFeet;
      case V::AltitudeCeiling: return o.altitudeCeilingFeet;
      case V::HistoryDots: return o.historyDots;
      case V::ConflictNm: return o.conflictNm;
      case V::ConflictFeet: return o.conflictFeet;
      case V::ConflictSeconds: return o.conflictSeconds;
      case V::LeaderMinutes: return o.leaderMinutes;
      case V::OwnHeading: return o.ownHeadingDegrees;
      case V::OwnGroundSpeed: return o.ownGroundSpeedKnots;
      case V::OwnAltitude: return o.ownAltitudeFeet;
      case V::Map: return o.mapLayers;
      default: return kNaN;
    }
  };
  const Case cases[] = {
      {V::AltitudeFloor, 100, 10000},    // hundreds of feet
      {V::AltitudeFloor, 601, 60000},    // clamped to 600
      {V::AltitudeFloor, -5, 0},         // and to 0
      {V::AltitudeCeiling, kInf, 0},     // infinity is 0: no filter
      {V::AltitudeCeiling, 245, 24500},  //
      {V::HistoryDots, 11, 10},          //
      {V::HistoryDots, 4.9, 4},          // whole dots, truncated
      {V::HistoryDots, kNaN, 0},         //
      {V::ConflictNm, 0.1, 0.5},         // below the range
      {V::ConflictNm, 12, 10},           // above it
      {V::ConflictNm, -kInf, 3},         // infinity is 0, which is the default
      {V::ConflictFeet, 50, 100},        //
      {V::ConflictFeet, 9000, 5000},     //
      {V::ConflictSeconds, 5, 10},       //
      {V::ConflictSeconds, 1e9, 600},    //
      {V::LeaderMinutes, 2.5, 2},        //
      {V::LeaderMinutes, 99, 10},        //
      {V::LeaderMinutes, -3, 0},         //
      {V::OwnHeading, 450, 90},          // wrapped into [0, 360)
      {V::OwnHeading, -90, 270},         //
      {V::OwnHeading, 360, 0},           //
      {V::OwnHeading, -1e-17, 0},        // would round up to 360
      {V::OwnGroundSpeed, -10, 0},       //
      {V::OwnGroundSpeed, 450, 450},     //
      {V::OwnAltitude, 35000, 35000},    // as written, below the sea too
      {V::OwnAltitude, -200, -200},      //
      {V::OwnAltitude, kNaN, 0},         //
      {V::Map, 14, 14},                  // runways, airports and navaids
      {V::Map, 200, 127},                // every layer
      {V::Map, 6.9, 6},                  //
      {V::Map, -1, 0},                   // no map
      {V::Map, kInf, 0},                 //
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(With(c.variable, c.value), c.variable), c.expected)
        << pelmora::kOptions[static_cast<int>(c.variable)].name << " = " << c.value;
  }
}

TEST(ScopeOptions, SwitchesTruncateTowardZero) {
  const OptionVariable switches[] = {V::VerticalTrend, V::Declutter, V::ConflictAlert, V::HeadingUp, V::FastText};
  auto on = [](const ScopeOptions& o, OptionVariable v) {
    switch (v) {
      case V::VerticalTrend: return o.verticalTrend;
      case V::Declutter: return o.declutter;
      case V::ConflictAlert: return o.conflictAlert;
      case V::HeadingUp: return o.headingUp;
      default: return o.fastText;
    }
  };
  for (OptionVariable s : switches) {
    EXPECT_TRUE(on(With(s, 1), s));
    EXPECT_TRUE(on(With(s, -1), s));
    EXPECT_FALSE(on(With(s, 0.9), s));  // like the source switches
    EXPECT_FALSE(on(With(s, kInf), s));
    EXPECT_FALSE(on(With(s, kNaN), s));
  }
}

TEST(ScopeOptions, AltitudeFilterBoundsAreInclusive) {
  double values[pelmora::kOptionVariableCount] = {};
  values[static_cast<int>(V::AltitudeFloor)] = 100;
  values[static_cast<int>(V::AltitudeCeiling)] = 245;
  const ScopeOptions options = OptionsFromValues(values);
  EXPECT_TRUE(options.ShowsAltitude(10000));
  EXPECT_TRUE(options.ShowsAltitude(24500));
  EXPECT_FALSE(options.ShowsAltitude(9999));
  EXPECT_FALSE(options.ShowsAltitude(24501));
  // A floor with no ceiling filters nothing.
  EXPECT_TRUE(With(V::AltitudeFloor, 100).ShowsAltitude(500));
}

}  // namespace
