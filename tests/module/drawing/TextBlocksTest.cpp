// A block's lines put together into one bitmap: when they can go as one,
// and what is copied then. The pixels are held against the lines' own
// copies on libgdiplus in tests/sim/TextCachePixelTest.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "GdiplusFake.h"
#include "drawing/PixelBlend.h"
#include "drawing/TextBlocks.h"

namespace {

using pelmora::gdi::BlendInkRows;
using pelmora::gdi::BlendOver;
using pelmora::gdi::BlockCopy;
using pelmora::gdi::LineRendering;
using pelmora::gdi::TextBlocks;
using pelmora::gdi::WaitingLine;

constexpr int32_t kWidth = 10;
constexpr int32_t kHeight = 4;

// A line's rendering of kWidth x kHeight pixels with ink at the given ones.
struct Line {
  explicit Line(std::initializer_list<std::pair<int, int>> ink) : pixels(kWidth * kHeight, 0) {
    Store(ink);
    rendering.pixels = pixels.data();
    rendering.stride = kWidth;
  }
  // Another rendering in the same pixels, as the text cache stores one.
  void Store(std::initializer_list<std::pair<int, int>> ink, uint32_t value = 0xFF804020) {
    std::fill(pixels.begin(), pixels.end(), 0u);
    rendering.ink = {kWidth, kHeight, 0, 0};
    for (const auto& p : ink) {
      pixels[static_cast<size_t>(p.second) * kWidth + p.first] = value;
      rendering.ink = {std::min(rendering.ink.left, p.first), std::min(rendering.ink.top, p.second),
                       std::max(rendering.ink.right, p.first + 1), std::max(rendering.ink.bottom, p.second + 1)};
    }
    ++rendering.version;
  }
  std::vector<uint32_t> pixels;
  LineRendering rendering;
};

class TextBlocksTest : public testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    blocks.Configure(2, kWidth + 2, 3 * kHeight, 1u << 20);
  }
  bool Compose(int32_t block, std::initializer_list<WaitingLine> lines, bool image = true) {
    const std::vector<WaitingLine> waiting(lines);
    return blocks.Compose(block, waiting.data(), static_cast<int>(waiting.size()), image, copy);
  }

  TextBlocks blocks;
  BlockCopy copy = {};
};

TEST_F(TextBlocksTest, LinesGoAsOneUnlessTheirInksShareAPixelOrDoNotFit) {
  const Line a({{2, 1}, {5, 2}});  // a diagonal: its box leaves pixels blank
  const Line b({{3, 1}, {6, 2}});
  struct Case {
    const char* what;
    int32_t dx;  // b's place relative to a's
    int32_t dy;
    bool asOne;
  } cases[] = {
      {"a line apart", 0, 3, true},
      {"boxes overlap, inks do not", 0, 0, true},
      {"one pixel shared", -1, 0, false},
      {"wider than the block's bitmap", 9, 0, false},
      {"higher than the block's bitmap", 0, 11, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compose(0, {{&a.rendering, 100, 50}, {&b.rendering, 100 + c.dx, 50 + c.dy}}), c.asOne) << c.what;
  }
  // The first case's copy: from the inks' top-left corner, as large as both.
  ASSERT_TRUE(Compose(1, {{&a.rendering, 100, 50}, {&b.rendering, 100, 53}}));
  EXPECT_EQ(copy.x, 102);
  EXPECT_EQ(copy.y, 51);
  EXPECT_EQ(copy.width, 5);   // columns 2 to 6
  EXPECT_EQ(copy.height, 5);  // rows 1 to 5
  // The same as memory: a's ink at (2, 1) is the copy's first pixel, b's at
  // (3, 1) three rows down; the pixel between them is blank.
  ASSERT_NE(copy.pixels, nullptr);
  EXPECT_EQ(copy.pixels[0], 0xFF804020u);
  EXPECT_EQ(copy.pixels[3 * copy.stride + 1], 0xFF804020u);
  EXPECT_EQ(copy.pixels[1], 0u);
  EXPECT_EQ(fake::CountOf("GdipCreateBitmapFromScan0"), 2u) << "one bitmap per block, made once";
  ASSERT_TRUE(Compose(1, {{&a.rendering, 10, 20}, {&b.rendering, 10, 23}}));
  EXPECT_EQ(copy.x, 12) << "the same lines elsewhere: the same bitmap";
  EXPECT_EQ(fake::CountOf("GdipCreateBitmapFromScan0"), 2u);
}

// Copied as memory a block needs no GDI+ bitmap, and gets none.
TEST_F(TextBlocksTest, AsMemoryABlockMakesNoBitmap) {
  const Line a({{2, 1}});
  const Line b({{4, 2}});
  fake::FailCall("GdipCreateBitmapFromScan0", gdip::OutOfMemory);
  ASSERT_TRUE(Compose(0, {{&a.rendering, 0, 0}, {&b.rendering, 0, 4}}, false));
  EXPECT_EQ(copy.image, nullptr);
  // Packed: b's row right after a's.
  ASSERT_EQ(copy.rowCount, 2);
  EXPECT_EQ(copy.pixels[0], 0xFF804020u);
  EXPECT_EQ(copy.pixels[copy.rows[0].count], 0xFF804020u);
  EXPECT_EQ(fake::CountOf("GdipCreateBitmapFromScan0"), 0u);
  EXPECT_FALSE(Compose(0, {{&a.rendering, 0, 0}, {&b.rendering, 0, 4}})) << "asked for one, and it fails";
}

// A block asked for as memory, as an image, and as memory again, its
// second line stored anew in another shape between: each time its copy
// must give the lines' own copies' pixels, blended by rows (their pixels
// packed) or as a rectangle from the bitmap (in their places again).
TEST_F(TextBlocksTest, AsMemoryOrAsAnImageACopyGivesTheLinesPixels) {
  Line a({{2, 1}, {5, 2}});
  Line b({{3, 1}, {6, 2}, {7, 3}});
  constexpr int32_t kTargetWidth = 16, kTargetHeight = 12;
  const struct Ask {
    const char* what;
    bool image;
    bool storeB;  // first, b stored anew
  } asks[] = {
      {"as memory", false, false},        {"then as an image", true, false}, {"as memory again", false, false},
      {"b anew, as memory", false, true}, {"then as an image", true, false},
  };
  for (const Ask& ask : asks) {
    if (ask.storeB) b.Store({{0, 0}, {1, 0}, {8, 3}, {9, 3}}, 0x80102030);
    const WaitingLine lines[] = {{&a.rendering, 3, 2}, {&b.rendering, 3, 6}};
    std::vector<uint32_t> expected(kTargetWidth * kTargetHeight, 0xFF000000);
    const pelmora::gdi::TargetPixels to = {expected.data(), kTargetWidth, kTargetHeight, kTargetWidth};
    for (const WaitingLine& w : lines) {
      const pelmora::gdi::InkBox& box = w.line->ink;
      BlendOver(to, {w.line->pixels + box.top * kWidth + box.left, box.right - box.left, box.bottom - box.top, kWidth},
                w.left + box.left, w.top + box.top);
    }
    ASSERT_TRUE(blocks.Compose(0, lines, 2, ask.image, copy)) << ask.what;
    std::vector<uint32_t> actual(kTargetWidth * kTargetHeight, 0xFF000000);
    const pelmora::gdi::TargetPixels into = {actual.data(), kTargetWidth, kTargetHeight, kTargetWidth};
    if (ask.image) {
      BlendOver(into, {copy.pixels, copy.width, copy.height, copy.stride}, copy.x, copy.y);
    } else {
      BlendInkRows(into, {copy.pixels, copy.stride, copy.rows, copy.rowCount, copy.packed}, copy.x, copy.y);
    }
    EXPECT_EQ(actual, expected) << ask.what;
  }
}

TEST_F(TextBlocksTest, BlocksBeyondTheStorageGoLineByLine) {
  const Line a({{2, 1}});
  const Line b({{2, 1}});
  const size_t blockBytes = (kWidth + 2) * 3 * kHeight * sizeof(uint32_t);
  blocks.Configure(5, kWidth + 2, 3 * kHeight, 2 * blockBytes);
  EXPECT_TRUE(Compose(1, {{&a.rendering, 0, 0}, {&b.rendering, 0, 4}}));
  EXPECT_FALSE(Compose(2, {{&a.rendering, 0, 0}, {&b.rendering, 0, 4}})) << "two fit the bound";
  EXPECT_FALSE(Compose(-1, {{&a.rendering, 0, 0}, {&b.rendering, 0, 4}}));
  fake::FailCall("GdipCreateBitmapFromScan0", gdip::OutOfMemory, 1);
  EXPECT_FALSE(Compose(0, {{&a.rendering, 0, 0}, {&b.rendering, 0, 4}})) << "no bitmap for it";
  blocks.Release();
  EXPECT_FALSE(Compose(0, {{&a.rendering, 0, 0}, {&b.rendering, 0, 4}})) << "nothing configured";
  EXPECT_EQ(fake::LiveObjects(), 0);
}

}  // namespace
