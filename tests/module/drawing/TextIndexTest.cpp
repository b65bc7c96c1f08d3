// The text cache's index by text: chains per bucket, found by a hash and
// what the caller compares.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/TextIndex.h"

namespace {

using pelmora::gdi::TextHash;
using pelmora::gdi::TextIndex;

TEST(TextIndex, FindsTheLastAddedMatchAmongEntriesSharingABucket) {
  TextIndex index;
  ASSERT_TRUE(index.Make(4));  // eight buckets: hashes 1, 9 and 17 share one
  index.Add(0, 1);
  index.Add(1, 9);
  index.Add(2, 17);
  index.Add(3, 2);
  const auto any = [](int32_t) { return true; };
  EXPECT_EQ(index.Find(1, any), 2) << "the chain starts with the last added";
  EXPECT_EQ(index.Find(1, [](int32_t e) { return e == 0; }), 0) << "the caller tells the hashes apart";
  EXPECT_EQ(index.Find(2, any), 3);
  EXPECT_EQ(index.Find(3, any), -1) << "an empty bucket";
  index.Remove(1, 9);  // from the middle of its chain
  std::vector<int32_t> seen;
  index.Find(1, [&](int32_t e) {
    seen.push_back(e);
    return false;
  });
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 0}));
  index.Remove(2, 17);
  index.Remove(0, 1);
  EXPECT_EQ(index.Find(1, any), -1);
  index.Add(0, 9);  // back under another hash
  EXPECT_EQ(index.Find(9, any), 0);
}

TEST(TextIndex, HashCoversTheTextAndEveryHandle) {
  const void* font = reinterpret_cast<void*>(0x10);
  const void* brush = reinterpret_cast<void*>(0x20);
  const void* format = reinterpret_cast<void*>(0x30);
  const uint32_t hash = TextHash(u"AAX100", font, brush, format);
  EXPECT_EQ(TextHash(u"AAX100", font, brush, format), hash);
  EXPECT_NE(TextHash(u"AAX101", font, brush, format), hash);
  EXPECT_NE(TextHash(u"AAX10", font, brush, format), hash);
  EXPECT_NE(TextHash(u"AAX100", brush, font, format), hash);
  EXPECT_NE(TextHash(u"AAX100", font, brush, nullptr), hash);
}

}  // namespace
