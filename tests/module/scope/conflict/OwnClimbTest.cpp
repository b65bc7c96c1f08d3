// The own aircraft's climb from the altitude a gauge writes every frame.
#include <gtest/gtest.h>

#include <limits>

#include "scope/conflict/OwnClimb.h"

namespace {

// Altitudes here change slowly against the clock, so each expected rate is the height difference
// from an older sample, not from the previous row: at 31 s it is (4900 - 5160) ft over 13 s, times
// 60, or -1200.
TEST(OwnClimb, MeasuredOverAtLeastFourSeconds) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double seconds;
    double feet;
    double feetPerMinute;
    const char* why;
  } frames[] = {
      {10.0, 5000, 0, "a first sample"},
      {12.0, 5040, 0, "none 4 s old yet"},
      {14.0, 5080, 1200, "4 s at 20 ft/s; a new sample"},
      {16.0, 5120, 1200, "over 6 s from the first (the newest is 2 s old)"},
      {18.0, 5160, 1200, "4 s from the second; a new sample"},
      {18.5, 5100, 20 * 60 / 4.5, "a dip: over 4.5 s from the sample at 14"},
      {30.0, 5100, -300, "12 s from the sample at 18; a new sample"},
      {31.0, 4900, -1200, "from the sample at 18 still"},
      {20.0, 4900, 0, "the clock went back: a first sample again"},
      {24.0, 4700, -3000, "4 s after that"},
      {25.0, kNaN, 0, "not a number: start over"},
      {26.0, 4500, 0, "a first sample again"},
  };
  // One instance takes every row in turn, so a row's expected value depends on those before it;
  // reordering or removing one changes later results.
  pelmora::OwnClimb climb;
  // A NaN result would fail this comparison, so the NaN row also proves that bad input yields a
  // plain 0.
  for (const auto& f : frames) EXPECT_DOUBLE_EQ(climb.Update(f.seconds, f.feet), f.feetPerMinute) << f.why;
}

}  // namespace
