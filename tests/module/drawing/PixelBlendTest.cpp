// Premultiplied pixels composited over others in memory: the arithmetic of
// one pixel, and where a rectangle lands and is cut off. That it gives
// GDI+'s own copies' pixels is held on libgdiplus in
// tests/sim/TextCachePixelTest.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "drawing/PixelBlend.h"
#include "drawing/TextInk.h"

namespace {

using pelmora::gdi::BlendInkRows;
using pelmora::gdi::BlendOver;
using pelmora::gdi::BlendPixel;
using pelmora::gdi::BlendRuns;
using pelmora::gdi::InkRow;
using pelmora::gdi::InkRowsOf;
using pelmora::gdi::PackRows;
using pelmora::gdi::PixelRun;
using pelmora::gdi::SourcePixels;
using pelmora::gdi::TargetPixels;

TEST(PixelBlend, OnePixelIsTheSourcePlusWhatItsAlphaLeavesOfTheTarget) {
  struct Case {
    const char* what;
    uint32_t target;
    uint32_t source;
    uint32_t expected;
  } cases[] = {
      {"opaque: the source", 0xFF123456, 0xFFFF9600, 0xFFFF9600},
      {"transparent: the target", 0xFF123456, 0x00000000, 0xFF123456},
      // Half alpha (128 leaves 127/255 of the target): 0x12 x 127 / 255 =
      // 8.96 -> 9, 0x34 x 127 / 255 = 25.9 -> 26, 0x56 x 127 / 255 = 42.8 -> 43.
      {"half alpha over a colour", 0xFF123456, 0x80402000, 0xFF493A2B},
      {"half alpha over black", 0xFF000000, 0x80402010, 0xFF402010},
      {"half alpha over white", 0xFFFFFFFF, 0x80402010, 0xFFBF9F8F},
      // 255 x 127 / 255 = 127 exactly; 0x80 x 127 / 255 = 63.75 -> 64.
      {"half alpha over half alpha", 0x80808080, 0x80000000, 0xC0404040},
      {"a faint edge of a glyph", 0xFF000000, 0x0C0B0700, 0xFF0B0700},
      // A source not properly premultiplied must not carry into the next
      // channel: each is held at 255.
      {"channels held at 255", 0xFFFFFFFF, 0x10FF80FF, 0xFFFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(BlendPixel(c.target, c.source), c.expected) << c.what;
}

// A 3 x 2 source of distinct opaque pixels onto a 6 x 4 target of
// `kBackground` with a row stride of 8, at offsets that cut it at each
// edge, or miss the target altogether.
TEST(PixelBlend, ARectangleLandsAtItsOffsetAndIsCutAtTheEdges) {
  constexpr uint32_t kBackground = 0xFF000000;
  constexpr int32_t kWidth = 6;
  constexpr int32_t kHeight = 4;
  constexpr int32_t kStride = 8;
  // Its own stride of 4: the column beyond its width must never be read.
  const uint32_t source[] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFFEEEEEE,
                             0xFF000004, 0xFF000005, 0xFF000006, 0xFFEEEEEE};
  struct Case {
    const char* what;
    int32_t left;
    int32_t top;
    int32_t width;  // of the source
    int32_t height;
  } cases[] = {
      {"inside", 1, 1, 3, 2},
      {"cut at the left edge", -2, 1, 3, 2},
      {"cut at the top edge", 2, -1, 3, 2},
      {"cut at the right edge", 4, 0, 3, 2},
      {"cut at the bottom edge", 0, 3, 3, 2},
      {"cut at two corners", -1, 3, 3, 2},
      {"beyond the left", -3, 0, 3, 2},
      {"beyond the bottom", 0, 4, 3, 2},
      {"far beyond", 2000000000, 0, 3, 2},
      {"empty: no width", 1, 1, 0, 2},
      {"empty: no height", 1, 1, 3, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> target(kStride * kHeight, kBackground);
    target[kWidth] = target[kWidth + 1] = 0xFFDDDDDD;  // past the width, in the stride
    const TargetPixels to = {target.data(), kWidth, kHeight, kStride};
    BlendOver(to, SourcePixels{source, c.width, c.height, 4}, c.left, c.top);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kStride; ++x) {
        const int32_t sx = x - c.left;
        const int32_t sy = y - c.top;
        const bool covered = x < kWidth && sx >= 0 && sx < c.width && sy >= 0 && sy < c.height;
        const uint32_t untouched = x >= kWidth && y == 0 ? 0xFFDDDDDD : kBackground;
        const uint32_t expected = covered ? source[sy * 4 + sx] : untouched;
        EXPECT_EQ(target[static_cast<size_t>(y) * kStride + x], expected) << c.what << " at " << x << ", " << y;
      }
    }
  }
}

// Rows go several pixels at a time where the processor can: rows of every
// length up to past two such steps, of transparent, opaque and partly
// covered pixels in every mix, must give each pixel's own blend.
TEST(PixelBlend, EveryRowLengthGivesEachPixelsBlend) {
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (int32_t width = 0; width <= 11; ++width) {
    for (int round = 0; round < 50; ++round) {
      std::vector<uint32_t> source(width);
      std::vector<uint32_t> target(width);
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t kind = next() % 4;  // transparent, opaque or partly covered
        const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : next() % 256;
        const uint32_t scale = alpha + 1;  // premultiplied: no channel above alpha
        source[x] = alpha << 24 | (next() % scale) << 16 | (next() % scale) << 8 | next() % scale;
        target[x] = next() | (round % 2 == 0 ? 0xFF000000u : 0u);
      }
      std::vector<uint32_t> expected(width);
      for (int32_t x = 0; x < width; ++x) expected[x] = BlendPixel(target[x], source[x]);
      BlendOver({target.data(), width, 1, width}, {source.data(), width, 1, width}, 0, 0);
      EXPECT_EQ(target, expected) << width << " pixels, round " << round;
    }
  }
}

// Runs of each length, short and long (the long ones go four pixels at a
// time), their pixels packed one after another: each lands where its run
// starts, and nothing between them changes.
TEST(PixelBlend, PackedRunsLandWhereTheyStart) {
  const PixelRun runs[] = {{0, 1}, {3, 2}, {9, 11}, {22, 12}, {40, 30}, {75, 3}};
  std::vector<uint32_t> packed;
  for (const PixelRun& run : runs) {
    for (uint32_t i = 0; i < run.count; ++i) {
      const uint32_t alpha = (run.first * 7 + i * 13) % 256;
      packed.push_back(alpha << 24 | (alpha / 2) << 16 | (alpha / 3) << 8 | alpha / 4);
    }
  }
  std::vector<uint32_t> target(80);
  for (size_t i = 0; i < target.size(); ++i) target[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x030507);
  std::vector<uint32_t> expected = target;
  size_t next = 0;
  for (const PixelRun& run : runs) {
    for (uint32_t i = 0; i < run.count; ++i) {
      expected[run.first + i] = BlendPixel(expected[run.first + i], packed[next++]);
    }
  }
  BlendRuns(target.data(), packed.data(), runs, std::size(runs));
  EXPECT_EQ(target, expected);
}

// A stored ink blended by its inked rows, in place or packed, must give
// the whole rectangle's blend on every pixel, wherever it lands: a 23 x 9 ink of glyph-like
// strokes (blank rows, rows blank at either end and between, faint, partly
// covered and opaque pixels), its rows 26 pixels apart with ink in the
// columns past its width, which neither blend may take, onto a 40 x 30
// target whose rows are 44 apart, partly off each edge or not on it at all.
TEST(PixelBlend, InkRowsGiveTheRectanglesBlendOnEveryPixel) {
  constexpr int32_t kInkWidth = 23, kInkHeight = 9, kInkStride = 26;
  constexpr int32_t kWidth = 40, kHeight = 30, kStride = 44;
  uint32_t state = 777;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  std::vector<uint32_t> ink(kInkStride * kInkHeight, 0);
  for (int32_t y = 0; y < kInkHeight; ++y) {
    if (y == 0 || y == 4) continue;  // blank rows
    for (int32_t x = 1 + y % 3; x < kInkWidth - 2; ++x) {
      if (next() % 3 == 0) continue;
      const uint32_t alpha = x % 5 == 0 ? 255 : 1 + next() % 255;
      ink[static_cast<size_t>(y) * kInkStride + x] = alpha << 24 | (alpha / 2) << 16 | (alpha / 3) << 8 | alpha;
    }
    for (int32_t x = kInkWidth; x < kInkStride; ++x) ink[static_cast<size_t>(y) * kInkStride + x] = 0xFFFFFFFF;
  }
  ink[static_cast<size_t>(8) * kInkStride + kInkWidth - 1] = 0x01000000;  // the last column, faintly
  InkRow rows[kInkHeight];
  const int32_t rowCount = InkRowsOf(ink.data(), kInkWidth, kInkHeight, kInkStride, rows);
  ASSERT_EQ(rowCount, kInkHeight - 2);
  std::vector<uint32_t> packed = ink;
  PackRows(packed.data(), kInkStride, rows, rowCount);
  struct Case {
    const char* what;
    int32_t left;
    int32_t top;
  } cases[] = {
      {"inside", 8, 10},
      {"partly off the left edge", -7, 12},
      {"mostly off the left edge", -21, 3},
      {"partly off the right edge", kWidth - 9, 5},
      {"partly off the top edge", 10, -5},
      {"partly off the bottom edge", 4, kHeight - 3},
      {"off the top-left corner", -11, -6},
      {"off the bottom-right corner", kWidth - 5, kHeight - 2},
      {"just past the right edge", kWidth, 0},
      {"just above the top edge", 0, -kInkHeight},
      {"far off", -2000000000, 2000000000},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> byRect(kStride * kHeight);
    for (size_t i = 0; i < byRect.size(); ++i) byRect[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010305);
    std::vector<uint32_t> byRows = byRect;
    std::vector<uint32_t> byPackedRows = byRect;
    BlendOver({byRect.data(), kWidth, kHeight, kStride}, {ink.data(), kInkWidth, kInkHeight, kInkStride}, c.left,
              c.top);
    BlendInkRows({byRows.data(), kWidth, kHeight, kStride}, {ink.data(), kInkStride, rows, rowCount}, c.left, c.top);
    BlendInkRows({byPackedRows.data(), kWidth, kHeight, kStride}, {packed.data(), kInkStride, rows, rowCount, true},
                 c.left, c.top);
    for (size_t i = 0; i < byRect.size(); ++i) {
      ASSERT_EQ(byRows[i], byRect[i]) << c.what << " at " << i % kStride << ", " << i / kStride;
      ASSERT_EQ(byPackedRows[i], byRect[i]) << c.what << ", packed, at " << i % kStride << ", " << i / kStride;
    }
  }
}

}  // namespace
