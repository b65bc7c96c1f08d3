// The text cache's pure functions of pixels: where ink lies, whole-pixel
// moves of the same ink, and what is known of sub-pixel phases.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "drawing/TextInk.h"

namespace {

using pelmora::gdi::FindShift;
using pelmora::gdi::InkAtBorder;
using pelmora::gdi::InkBox;
using pelmora::gdi::InkOf;
using pelmora::gdi::InkRow;
using pelmora::gdi::InkRowsOf;
using pelmora::gdi::PackRows;
using pelmora::gdi::PhaseSpan;

TEST(TextCachePhases, KnownOnlyBetweenOffsetsSeenToRoundAlike) {
  PhaseSpan span;
  span.Reset(0.30f);
  span.Learn(0.55f, 0);
  span.Learn(0.10f, -1);  // past a whole pixel: the stored pixels one to the left
  struct Case {
    float phase;
    bool known;
    int shift;
  } cases[] = {
      {0.30f, true, 0},  {0.42f, true, 0},  {0.99f, true, 0},  // between 0.30 and 1.10 unmoved
      {0.05f, true, -1}, {0.10f, true, -1},                    // up to 1.10: moved back a pixel
      {0.20f, false, 0}, {0.25f, false, 0},                    // the rounding may turn anywhere here
  };
  for (const Case& c : cases) {
    int shift = 7;
    EXPECT_EQ(span.Find(c.phase, shift), c.known) << c.phase;
    if (c.known) {
      EXPECT_EQ(shift, c.shift) << c.phase;
    }
  }
  // No rounding makes offsets a pixel or more apart alike.
  span.Learn(0.35f, -1);
  int shift = 0;
  EXPECT_FALSE(span.Find(0.20f, shift));
  // A new rendering forgets everything learned about the old one.
  span.Reset(0.5f);
  EXPECT_FALSE(span.Find(0.9f, shift));
  EXPECT_FALSE(span.Find(0.4f, shift));
}

// A 6 x 5 bitmap with ink at the given pixels.
std::vector<uint32_t> Bitmap(std::initializer_list<std::pair<int, int>> ink, uint32_t value = 0x80402010) {
  std::vector<uint32_t> pixels(6 * 5, 0);
  for (const auto& p : ink) pixels[static_cast<size_t>(p.second) * 6 + p.first] = value;
  return pixels;
}

TEST(TextCacheCompare, FindsWholePixelMovesOfTheSameInk) {
  const auto stored = Bitmap({{2, 2}, {3, 2}, {2, 3}});
  struct Case {
    const char* what;
    std::vector<uint32_t> fresh;
    bool found;
    int dx;
    int dy;
  } cases[] = {
      {"the same", Bitmap({{2, 2}, {3, 2}, {2, 3}}), true, 0, 0},
      {"one right", Bitmap({{3, 2}, {4, 2}, {3, 3}}), true, 1, 0},
      {"one up and left", Bitmap({{1, 1}, {2, 1}, {1, 2}}), true, -1, -1},
      {"two right", Bitmap({{4, 2}, {5, 2}, {4, 3}}), false, 0, 0},
      {"another shape", Bitmap({{2, 2}, {3, 2}, {3, 3}}), false, 0, 0},
      {"another shade", Bitmap({{2, 2}, {3, 2}, {2, 3}}, 0x80402011), false, 0, 0},
      {"no ink", Bitmap({}), false, 0, 0},
  };
  for (const Case& c : cases) {
    int dx = 9;
    int dy = 9;
    ASSERT_EQ(FindShift(stored.data(), c.fresh.data(), 6, 5, dx, dy), c.found) << c.what;
    if (!c.found) continue;
    EXPECT_EQ(dx, c.dx) << c.what;
    EXPECT_EQ(dy, c.dy) << c.what;
  }
  const auto empty = Bitmap({});
  int dx = 9;
  int dy = 9;
  EXPECT_TRUE(FindShift(empty.data(), empty.data(), 6, 5, dx, dy)) << "blank renderings are the same";
  EXPECT_EQ(dx, 0);
}

TEST(TextCacheCompare, InkNearTheEdgeMayHaveBeenCutOff) {
  EXPECT_FALSE(InkAtBorder(Bitmap({{2, 2}, {3, 2}}).data(), 6, 5, 2));
  EXPECT_TRUE(InkAtBorder(Bitmap({{2, 2}, {4, 2}}).data(), 6, 5, 2)) << "column 4 of 6";
  EXPECT_TRUE(InkAtBorder(Bitmap({{2, 3}}).data(), 6, 5, 2)) << "row 3 of 5";
  EXPECT_TRUE(InkAtBorder(Bitmap({{0, 0}}).data(), 6, 5, 1));
  EXPECT_FALSE(InkAtBorder(Bitmap({{1, 1}}).data(), 6, 5, 1));
}

TEST(TextInk, BoxOfTheInkOrEmpty) {
  struct Case {
    const char* what;
    std::vector<uint32_t> pixels;
    InkBox box;
  } cases[] = {
      {"one pixel", Bitmap({{3, 2}}), {3, 2, 4, 3}},
      {"corners", Bitmap({{0, 0}, {5, 4}}), {0, 0, 6, 5}},
      {"a faint pixel is ink", Bitmap({{1, 3}}, 0x01000000), {1, 3, 2, 4}},
  };
  for (const Case& c : cases) EXPECT_TRUE(InkOf(c.pixels.data(), 6, 5) == c.box) << c.what;
  EXPECT_TRUE(InkOf(Bitmap({}).data(), 6, 5).Empty());
}

// Each inked row from its first to its last ink, widened over blank pixels
// to whole quads where the row has room, blank rows left out; only `width`
// of each row's `stride` pixels are looked at. Packed, the rows' pixels
// follow one another.
TEST(TextInk, RowsSpanTheirInkInWholeQuadsAndPack) {
  constexpr int32_t kWidth = 10, kStride = 12;
  std::vector<uint32_t> pixels(kStride * 5, 0);
  auto at = [&pixels](int x, int y) -> uint32_t& { return pixels[static_cast<size_t>(y) * kStride + x]; };
  for (int y = 0; y < 5; ++y) at(10, y) = at(11, y) = 0xFFFFFFFF;  // past the width
  at(2, 0) = 0x80000001;
  at(3, 2) = 0x80000002;
  at(5, 2) = 0x80000003;
  at(9, 3) = 0x80000004;
  for (int x = 0; x < 9; ++x) at(x, 4) = 0x81000000u + x;
  struct Expected {
    const char* what;
    int row, column, count;
  } expected[] = {
      {"one pixel, widened to the right", 0, 2, 4},
      // row 1 is blank
      {"three pixels, the blank between too", 2, 3, 4},
      {"at the last column, widened to the left", 3, 6, 4},
      {"nine pixels: twelve do not fit", 4, 0, 9},
  };
  InkRow rows[5] = {};
  const std::vector<uint32_t> before = pixels;
  ASSERT_EQ(InkRowsOf(pixels.data(), kWidth, 5, kStride, rows), 4);
  std::vector<uint32_t> packed;
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(rows[r].row, expected[r].row) << expected[r].what;
    EXPECT_EQ(rows[r].column, expected[r].column) << expected[r].what;
    EXPECT_EQ(rows[r].count, expected[r].count) << expected[r].what;
    const auto first = before.begin() + rows[r].row * kStride + rows[r].column;
    packed.insert(packed.end(), first, first + rows[r].count);
  }
  PackRows(pixels.data(), kStride, rows, 4);
  EXPECT_EQ(std::vector<uint32_t>(pixels.begin(), pixels.begin() + static_cast<ptrdiff_t>(packed.size())), packed);
  const uint32_t narrow[] = {0x80000001, 0, 0x80000002};
  EXPECT_EQ(InkRowsOf(narrow, 3, 1, 3, rows), 1);
  EXPECT_EQ(rows[0].count, 3) << "a row narrower than a quad";
  EXPECT_EQ(InkRowsOf(Bitmap({}).data(), 6, 5, 6, rows), 0);
}

}  // namespace
