// Heading-up turning and leader lengths: where things land on the scope.
#include <gtest/gtest.h>

#include <cmath>

#include "scope/frame/ScopeRotation.h"
#include "scope/targets/LeaderLength.h"

namespace {

using pelmora::ScopeRotation;

TEST(ScopeRotation, TurnsByMinusTheOwnHeadingAndBack) {
  const struct {
    double upDegrees;
    gdip::PointF northUp;  // design units, y down
    gdip::PointF screen;
  } cases[] = {
      {90.0, {100, 0}, {0, -100}},          // a target dead ahead (due east) is drawn straight up
      {90.0, {0, -100}, {-100, 0}},         // north is then to the left
      {180.0, {0, 100}, {0, -100}},         // heading south: south is up
      {270.0, {-50, 0}, {0, -50}},          // heading west: west is up
      {45.0, {100, -100}, {0, -141.421f}},  // north-east is up
      {-90.0, {-100, 0}, {0, -100}},        // a heading of -90 is one of 270
  };
  for (const auto& c : cases) {
    const ScopeRotation rotation(c.upDegrees);
    const gdip::PointF screen = rotation.ToScreen(c.northUp);
    EXPECT_NEAR(screen.X, c.screen.X, 1e-3) << c.upDegrees;
    EXPECT_NEAR(screen.Y, c.screen.Y, 1e-3) << c.upDegrees;
    // A mouse position turned back lands where the point was north up.
    const gdip::PointF back = rotation.ToNorthUp(c.screen);
    EXPECT_NEAR(back.X, c.northUp.X, 1e-3) << c.upDegrees;
    EXPECT_NEAR(back.Y, c.northUp.Y, 1e-3) << c.upDegrees;
  }
}

TEST(ScopeRotation, NorthUpLeavesPointsAndAnglesAsTheyAre) {
  const ScopeRotation northUp;
  EXPECT_FALSE(northUp.Turns());
  EXPECT_FALSE(ScopeRotation(0.0).Turns());
  EXPECT_TRUE(ScopeRotation(0.5).Turns());
  const gdip::PointF p = {123.456f, -98.765f};
  for (const ScopeRotation& r : {northUp, ScopeRotation(0.0)}) {
    EXPECT_EQ(r.ToScreen(p).X, p.X);
    EXPECT_EQ(r.ToScreen(p).Y, p.Y);
    EXPECT_EQ(r.ToNorthUp(p).X, p.X);
    EXPECT_EQ(r.ScreenDegrees(271.25), 271.25);
  }
}

TEST(ScopeRotation, AnglesOnTheScopeAndTrueBearings) {
  const struct {
    double upDegrees;
    double screenDegrees;
    double trueDegrees;
  } cases[] = {
      {90.0, 0.0, 90.0},     // straight up reads the own heading, not 360
      {90.0, 180.0, 270.0},  // straight down: the reciprocal
      {90.0, 270.0, 0.0},    // 360 reads 0
      {350.0, 20.0, 10.0},   // past north
      {10.0, -30.0, 340.0},  // never below 0
      {0.0, 359.5, 359.5},   // north up: as drawn
  };
  for (const auto& c : cases) {
    const ScopeRotation rotation(c.upDegrees);
    EXPECT_NEAR(rotation.TrueDegrees(c.screenDegrees), c.trueDegrees, 1e-9) << c.upDegrees << " " << c.screenDegrees;
    EXPECT_NEAR(std::fmod(rotation.ScreenDegrees(c.trueDegrees) - c.screenDegrees + 720.0, 360.0), 0.0, 1e-9);
  }
}

TEST(LeaderLength, FixedPerKnotOrMinutesOfFlightAtTheZoom) {
  const struct {
    double knots;
    int32_t minutes;
    float unitsPerNm;
    float expected;
  } cases[] = {
      {250.0, 0, 27.6f, 50.0f},                                // 0.2 units per knot whatever the zoom
      {250.0, 0, 5.52f, 50.0f},    {200.0, -3, 27.6f, 40.0f},  // below 0 as 0
      {240.0, 1, 27.6f, 110.4f},                               // 4 NM at zoom step 13 (20 NM range)
      {240.0, 1, 5.52f, 22.08f},                               // the same 4 NM at step 16 (100 NM)
      {250.0, 2, 27.6f, 230.0f},                               // 8.33 NM
      {480.0, 10, 1.104f, 88.32f},                             // 80 NM at step 20
      {0.0, 5, 27.6f, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(pelmora::LeaderLengthUnits(c.knots, c.minutes, c.unitsPerNm), c.expected, 1e-3)
        << c.knots << " kt, " << c.minutes << " min at " << c.unitsPerNm;
  }
  // With 0 minutes, bit for bit the length it has always had.
  EXPECT_EQ(pelmora::LeaderLengthUnits(333.3, 0, 1.0f), static_cast<float>(333.3 * 0.002f * 100.0f));
}

}  // namespace
