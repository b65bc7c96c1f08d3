// Per-target tracks: history samples on the 4-second clock, kept by call
// sign and source through reordered slots, forgotten after 60 s of absence;
// vertical rates measured over at least 4 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scope/tracks/TrackStore.h"

namespace {

using pelmora::Track;
using pelmora::TrackStore;
using pelmora::TrafficSource;
using pelmora::TrafficTarget;
using pelmora::VerticalTrend;

constexpr double kFrameSeconds = 1.0 / 18.0;

TrafficTarget Target(const std::string& callsign, double latitude, int32_t altitudeFeet = 5000,
                     TrafficSource source = TrafficSource::FsAi) {
  TrafficTarget target;
  target.SetCallsign(callsign.c_str());
  target.SetPosition(latitude, 0.0);
  target.SetAltitudeFeet(altitudeFeet);
  target.SetSource(source);
  return target;
}

class TrackStoreTest : public ::testing::Test {
 protected:
  // About 400 KB: on the heap, as in a scope.
  std::unique_ptr<TrackStore> store = std::make_unique<TrackStore>();
};

TEST_F(TrackStoreTest, HistoriesFollowCallSignsAndSourcesThroughReorderedSlots) {
  // A flies north from 1 degree, B south from -1, and a player shares A's
  // call sign; the slots are dealt anew every host second.
  for (int frame = 0; frame <= 9 * 18; ++frame) {
    const double now = 100.0 + frame * kFrameSeconds;
    const double t = now - 100.0;
    const TrafficTarget targets[] = {Target("A", 1.0 + t * 0.01), Target("B", -1.0 - t * 0.01),
                                     Target("A", 50.0, 5000, TrafficSource::Wexnet)};
    const int turn = static_cast<int>(t) % 3;
    store->BeginFrame(now);
    for (int i = 0; i < 3; ++i) store->Observe(1 + (i + turn) % 3, targets[i]);
  }
  // Samples at 0, 4 and 8 s after the start.
  for (uint32_t slot = 1; slot <= 3; ++slot) {
    const Track* track = store->TrackOf(slot);
    ASSERT_NE(track, nullptr) << slot;
    ASSERT_EQ(track->SampleCount(), 3) << slot;
    const std::string callsign = track->Callsign();
    for (int age = 0; age < 3; ++age) {
      const double latitude = track->Sample(age).position.latitude;
      if (track->Source() == TrafficSource::Wexnet) {
        EXPECT_EQ(latitude, 50.0);
      } else if (callsign == "A") {
        EXPECT_NEAR(latitude, 1.0 + (8 - 4 * age) * 0.01, 0.001) << "age " << age;
      } else {
        EXPECT_NEAR(latitude, -1.0 - (8 - 4 * age) * 0.01, 0.001) << "age " << age;
      }
    }
  }
  EXPECT_EQ(store->TrackOf(0), nullptr) << "a slot not observed this frame";
}

TEST_F(TrackStoreTest, SamplesEveryFourSecondsOfHostClockNewestFirstTenAtMost) {
  for (int frame = 0; frame <= 50 * 18; ++frame) {
    const double now = frame * kFrameSeconds;
    store->BeginFrame(now);
    store->Observe(5, Target("MOVER", now * 0.001));
  }
  const Track* track = store->TrackOf(5);
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(track->SampleCount(), Track::kMaxSamples);
  // Ticks at 0, 4, ..., 48 s: the newest ten are 48 back to 12.
  for (int age = 0; age < Track::kMaxSamples; ++age) {
    const double expectedTime = 48.0 - 4.0 * age;
    EXPECT_NEAR(track->Sample(age).timeSeconds, expectedTime, kFrameSeconds) << age;
    EXPECT_NEAR(track->Sample(age).position.latitude, expectedTime * 0.001, 0.001 * kFrameSeconds) << age;
  }
}

TEST_F(TrackStoreTest, ATargetAbsentFor60SecondsLosesItsHistory) {
  const struct {
    double absentSeconds;
    bool kept;
  } cases[] = {{59.9, true}, {60.0, false}, {300.0, false}};
  for (const auto& c : cases) {
    store->Clear();
    double now = 1000.0;
    for (; now < 1010.0; now += kFrameSeconds) {  // samples at 0, 4 and 8 s
      store->BeginFrame(now);
      store->Observe(1, Target("GONE", 10.0));
      store->Observe(2, Target("STAYS", 20.0));
    }
    const double back = now + c.absentSeconds;
    for (; now < back; now += kFrameSeconds) {
      store->BeginFrame(now);
      store->Observe(2, Target("STAYS", 20.0));
    }
    store->BeginFrame(back);
    store->Observe(7, Target("GONE", 10.0));
    ASSERT_NE(store->TrackOf(7), nullptr);
    // Back on a sampling tick or not, a kept track has its three samples.
    EXPECT_EQ(store->TrackOf(7)->SampleCount() >= 3, c.kept) << c.absentSeconds;
    EXPECT_EQ(store->TrackOf(7)->SampleCount() <= 1, !c.kept) << c.absentSeconds;
  }
}

TEST_F(TrackStoreTest, VerticalRateIsMeasuredOverAtLeastFourSecondsOfValuesThatChange) {
  // Values change once a host second, as AI slots do, while frames come 18
  // times a second; altitudes are whole feet.
  const struct {
    double feetPerMinute;
    VerticalTrend trend;
  } cases[] = {{320.0, VerticalTrend::Climbing}, {280.0, VerticalTrend::Level},     {-320.0, VerticalTrend::Descending},
               {-280.0, VerticalTrend::Level},   {2500.0, VerticalTrend::Climbing}, {0.0, VerticalTrend::Level}};
  for (const auto& c : cases) {
    store->Clear();
    bool measuredBeforeFourSeconds = false;
    // The last frame comes most of a second after the last change.
    for (int frame = 0; frame < 13 * 18; ++frame) {
      const double now = 500.0 + frame * kFrameSeconds;
      const double updated = std::floor(now - 500.0);  // the last whole second
      const int32_t altitude = static_cast<int32_t>(10000.0 + c.feetPerMinute * updated / 60.0);
      store->BeginFrame(now);
      store->Observe(3, Target("CLIMBER", 1.0 + updated * 0.001, altitude));
      if (now - 500.0 < 4.0 && store->VerticalRateFeetPerMinute(3) != 0.0) measuredBeforeFourSeconds = true;
    }
    EXPECT_FALSE(measuredBeforeFourSeconds) << c.feetPerMinute;
    const double rate = store->VerticalRateFeetPerMinute(3);
    EXPECT_NEAR(rate, c.feetPerMinute, 15.0) << "whole feet over at least 4 s";
    EXPECT_EQ(pelmora::TrendOf(rate), c.trend) << c.feetPerMinute;
  }
  EXPECT_EQ(store->VerticalRateFeetPerMinute(200), 0.0) << "no target in that slot";
}

// A host may hand any 32-bit altitude: a jump between the limits is a rate
// of the right sign and size, not a wrapped difference.
TEST_F(TrackStoreTest, VerticalRateOfAltitudesAtThe32BitLimits) {
  const struct {
    int32_t fromFeet;
    int32_t toFeet;
  } cases[] = {{-999987, INT32_MAX}, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}};
  for (const auto& c : cases) {
    store->Clear();
    store->BeginFrame(100.0);
    store->Observe(0, Target("EDGE", 1.0, c.fromFeet));
    store->BeginFrame(105.0);
    store->Observe(0, Target("EDGE", 1.001, c.toFeet));
    const double expected = (static_cast<double>(c.toFeet) - c.fromFeet) * 60.0 / 5.0;
    EXPECT_DOUBLE_EQ(store->VerticalRateFeetPerMinute(0), expected) << c.fromFeet << " to " << c.toFeet;
  }
}

TEST(VerticalTrend, FasterThan300FeetPerMinuteEitherWay) {
  const struct {
    double feetPerMinute;
    VerticalTrend trend;
  } cases[] = {{300.0, VerticalTrend::Level},  {300.01, VerticalTrend::Climbing},
               {-300.0, VerticalTrend::Level}, {-300.01, VerticalTrend::Descending},
               {NAN, VerticalTrend::Level},    {INFINITY, VerticalTrend::Climbing}};
  for (const auto& c : cases) EXPECT_EQ(pelmora::TrendOf(c.feetPerMinute), c.trend) << c.feetPerMinute;
}

TEST_F(TrackStoreTest, ASecondTargetWithTheSameCallSignInOneFrameGetsNoTrack) {
  store->BeginFrame(1.0);
  store->Observe(1, Target("TWIN", 1.0));
  store->Observe(2, Target("TWIN", -1.0));
  ASSERT_NE(store->TrackOf(1), nullptr);
  EXPECT_EQ(store->TrackOf(1)->Sample(0).position.latitude, 1.0);
  EXPECT_EQ(store->TrackOf(2), nullptr);
}

TEST_F(TrackStoreTest, WhenFullTheTargetSeenLongestAgoMakesRoom) {
  // Every call sign once, the first ones earliest, each marked.
  for (uint32_t i = 0; i < TrackStore::kCapacity; ++i) {
    store->BeginFrame(i * 0.01);
    store->Observe(0, Target("T" + std::to_string(i), 1.0));
    store->TrackOf(0)->SetLabelPlace(3);
  }
  store->BeginFrame(10.0);
  store->Observe(0, Target("NEW", 2.0));
  ASSERT_NE(store->TrackOf(0), nullptr);
  EXPECT_STREQ(store->TrackOf(0)->Callsign(), "NEW");
  // T0 made room: it comes back as a new track; T1 kept its mark.
  store->BeginFrame(10.1);
  store->Observe(1, Target("T1", 1.0));
  store->Observe(2, Target("T0", 1.0));
  EXPECT_EQ(store->TrackOf(1)->LabelPlace(), 3);
  EXPECT_EQ(store->TrackOf(2)->LabelPlace(), -1);
}

TEST_F(TrackStoreTest, HeavyChurnKeepsEveryTrackFindableAndWhole) {
  // 1500 call signs come and go over half an hour, so the store fills,
  // expires and evicts; 20 of them stay all along and must keep a sample
  // for every tick.
  std::mt19937 random(7);
  std::vector<int> pool(1500);
  for (int i = 0; i < 1500; ++i) pool[i] = i;
  int ticks = 0;
  for (int second = 0; second < 1800; ++second) {
    const double now = 2000.0 + second;
    store->BeginFrame(now);
    ticks += second % 4 == 0;
    std::shuffle(pool.begin() + 20, pool.end(), random);
    const int present = 20 + static_cast<int>(random() % 520);
    std::vector<uint32_t> slots(TrackStore::kCapacity);
    for (uint32_t i = 0; i < slots.size(); ++i) slots[i] = i;
    std::shuffle(slots.begin(), slots.end(), random);
    for (int i = 0; i < present; ++i) {
      const int id = i < 20 ? i : pool[i];
      const TrafficSource source = id % 2 == 0 ? TrafficSource::FsAi : TrafficSource::Wexnet;
      store->Observe(slots[i], Target("C" + std::to_string(id), id * 0.01, 5000, source));
    }
    for (int i = 0; i < present; ++i) {
      const int id = i < 20 ? i : pool[i];
      const Track* track = store->TrackOf(slots[i]);
      ASSERT_NE(track, nullptr) << "second " << second << " id " << id;
      ASSERT_EQ(track->Callsign(), "C" + std::to_string(id)) << "second " << second;
      ASSERT_EQ(track->Source(), id % 2 == 0 ? TrafficSource::FsAi : TrafficSource::Wexnet);
      if (i < 20) {
        ASSERT_EQ(track->SampleCount(), std::min(ticks, Track::kMaxSamples)) << "second " << second;
      }
    }
  }
}

TEST_F(TrackStoreTest, AClockThatGoesBackForgetsEveryTrack) {
  for (double now = 50.0; now < 60.0; now += kFrameSeconds) {
    store->BeginFrame(now);
    store->Observe(1, Target("A", 1.0));
  }
  store->BeginFrame(59.0);
  store->Observe(1, Target("A", 1.0));
  ASSERT_NE(store->TrackOf(1), nullptr);
  EXPECT_EQ(store->TrackOf(1)->SampleCount(), 1) << "a new flight starts a new history";
}

}  // namespace
