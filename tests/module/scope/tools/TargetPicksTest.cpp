// The two picks of the measuring tools on their own: taking a target,
// following its call sign, forgetting.
#include <gtest/gtest.h>

#include "scope/tools/TargetPicks.h"

namespace {

using pelmora::TargetPicks;
using pelmora::TrafficTarget;

// Drives a pair of picks through Take, Follow, ForgetCallsigns and Reset, checking the slot and
// call sign held after each step. Follow moves a pick to the given slot when the call sign
// matches. The rows of the first test share one TargetPicks, so their order matters: the 7 set by
// the third row is what the last two expect to find unchanged.
TEST(TargetPicks, FollowMovesEachPickToItsCallSignAndTheLastMatchWins) {
  TrafficTarget first;
  first.SetCallsign("PLM211");
  TargetPicks picks;
  picks.first.Take(3, &first);
  ASSERT_STREQ(picks.first.callsign, "PLM211");
  const struct {
    uint32_t slot;
    const char* callsign;
    bool picked;
    int32_t firstSlot;
    const char* why;
  } rows[] = {
      {1, "OTHER", false, 3, "another call sign"},
      {5, "PLM211", true, 5, "the pick's call sign in a new slot"},
      {7, "PLM211", true, 7, "a later slot with the same call sign"},
      {2, "", false, 7, "the empty second pick matches no empty call sign"},
      {4, "plm211", false, 7, "letter case counts"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(picks.Follow(row.slot, row.callsign), row.picked) << row.why;
    EXPECT_EQ(picks.first.slot, row.firstSlot) << row.why;
    EXPECT_EQ(picks.second.slot, 0) << row.why;
  }
}

TEST(TargetPicks, ForgettingKeepsTheSlotsAndResetClearsAll) {
  TrafficTarget target;
  target.SetCallsign("KESTREL21");
  TargetPicks picks;
  picks.first.Take(4, &target);
  picks.second.Take(9, nullptr);  // no target there: no call sign
  EXPECT_STREQ(picks.second.callsign, "");
  EXPECT_EQ(picks.second.slot, 9);

  picks.ForgetCallsigns();
  EXPECT_STREQ(picks.first.callsign, "");
  EXPECT_EQ(picks.first.slot, 4);
  // Slot 4 is still held, but a pick is matched by call sign, so nothing matches now.
  EXPECT_FALSE(picks.Follow(4, "KESTREL21"));

  // Taken again so that Reset has a call sign to clear as well.
  picks.first.Take(4, &target);
  picks.Reset();
  EXPECT_STREQ(picks.first.callsign, "");
  EXPECT_EQ(picks.first.slot, 0);
  EXPECT_EQ(picks.second.slot, 0);
}

}  // namespace
