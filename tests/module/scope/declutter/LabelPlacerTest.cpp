// Data-block placement: the places around a symbol, the order in which they
// are tried, and a grid search that must agree with trying every box.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "scope/declutter/LabelPlacer.h"
#include "scope/declutter/TextWidths.h"

namespace {

using pelmora::LabelBox;
using pelmora::LabelPlacer;

constexpr float kLineHeight = 7.2f;  // a 6-point label font
constexpr float kWidth = 30.0f;
constexpr float kHeight = 4 * kLineHeight;

bool Overlaps(const LabelBox& a, const LabelBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
float Area(const LabelBox& a, const LabelBox& b) {
  const float w = std::fmin(a.right, b.right) - std::fmax(a.left, b.left);
  const float h = std::fmin(a.bottom, b.bottom) - std::fmax(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0.0f;
}
// A symbol's box: a triangle's, as drawn about its centre.
LabelBox SymbolBox(gdip::PointF p) { return {p.X - 6.928f, p.Y - 8.0f, p.X + 6.928f, p.Y + 4.0f}; }

TEST(LabelPlaces, TheFourLabelPositionsKeepTheirOffsetsAndDiagonalsCombineThem) {
  const struct {
    int32_t place;
    gdip::PointF offset;
  } cases[] = {
      {0, {0.0f, -39.6f}},    // above: 5.5 line heights up
      {1, {0.0f, 7.2f}},      // below: one line height down
      {2, {-25.2f, -14.4f}},  // left: 3.5 line heights aside, 2 up
      {3, {25.2f, -14.4f}},   // right
      {4, {25.2f, -39.6f}},   // above right
      {5, {25.2f, 7.2f}},     // below right
      {6, {-25.2f, 7.2f}},    // below left
      {7, {-25.2f, -39.6f}},  // above left
      {8, {0.0f, 0.0f}},      // no such place: at the symbol's centre
      {-1, {0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    const gdip::PointF offset = pelmora::LabelPlaceOffset(c.place, kLineHeight);
    EXPECT_NEAR(offset.X, c.offset.X, 1e-4) << c.place;
    EXPECT_NEAR(offset.Y, c.offset.Y, 1e-4) << c.place;
    // A block one line longer starts a line higher above the symbol, where
    // it would otherwise reach into it, and where it was elsewhere.
    const bool above = c.place == 0 || c.place == 4 || c.place == 7;
    const gdip::PointF longer = pelmora::LabelPlaceOffset(c.place, kLineHeight, 1);
    EXPECT_NEAR(longer.X, c.offset.X, 1e-4) << c.place << ", one line more";
    EXPECT_NEAR(longer.Y, c.offset.Y - (above ? kLineHeight : 0.0f), 1e-4) << c.place << ", one line more";
  }
}

class LabelPlacerTest : public ::testing::Test {
 protected:
  // About 60 KB: on the heap, as in a scope.
  std::unique_ptr<LabelPlacer> placer = std::make_unique<LabelPlacer>();
  static LabelBox BoxOf(int32_t place) { return LabelPlacer::BoxAt({0, 0}, place, kWidth, kHeight, kLineHeight); }
  // A small box in the middle of a place's box, touching no other place.
  static LabelBox Blocker(int32_t place, float size = 4.0f) {
    const LabelBox b = BoxOf(place);
    const float x = (b.left + b.right) * 0.5f;
    const float y = (b.top + b.bottom) * 0.5f;
    return {x - size * 0.5f, y - size * 0.5f, x + size * 0.5f, y + size * 0.5f};
  }
};

TEST_F(LabelPlacerTest, TriesTheKeptPlaceThenLabelPositionsFromTheConfiguredOneThenDiagonals) {
  const struct {
    const char* why;
    int32_t firstPlace;
    int32_t keptPlace;
    std::vector<int32_t> blocked;
    int32_t expected;
  } cases[] = {
      {"free: the configured place", 2, -1, {}, 2},
      {"configured below blocked: left comes next", 1, -1, {1}, 2},
      {"right blocked: round to above", 3, -1, {3}, 0},
      {"the four blocked: the first diagonal", 0, -1, {0, 1, 2, 3}, 4},
      {"all but the last diagonal blocked", 1, -1, {0, 1, 2, 3, 4, 5, 6}, 7},
      {"a kept place that is free stays", 0, 6, {}, 6},
      {"a kept place that is taken is given up", 0, 6, {6}, 0},
      {"LabelPosition outside 0 to 3 starts below", 9, -1, {}, 1},
  };
  for (const auto& c : cases) {
    placer->Begin(kWidth);
    for (int32_t place : c.blocked) placer->AddObstacle(Blocker(place));
    EXPECT_EQ(placer->Place({0, 0}, kWidth, kHeight, kLineHeight, c.firstPlace, c.keptPlace), c.expected) << c.why;
  }
}

TEST_F(LabelPlacerTest, WithNoFreePlaceTakesTheLeastOverlap) {
  placer->Begin(kWidth);
  for (int32_t place = 0; place < pelmora::kLabelPlaceCount; ++place) {
    placer->AddObstacle(Blocker(place, place == 5 ? 2.0f : 4.0f));
  }
  EXPECT_EQ(placer->Place({0, 0}, kWidth, kHeight, kLineHeight, 0, -1), 5);

  // Equal overlaps everywhere: the first in order.
  placer->Begin(kWidth);
  placer->AddObstacle({-500, -500, 500, 500});
  EXPECT_EQ(placer->Place({0, 0}, kWidth, kHeight, kLineHeight, 3, -1), 3);
}

TEST_F(LabelPlacerTest, AHandMadeClusterGetsBlocksThatOverlapNothing) {
  // Five aircraft within 50 units, as at a busy fix at zoom 13: every block
  // placed below by default would cover a neighbour.
  const gdip::PointF symbols[] = {{0, 0}, {40, 6}, {-30, 20}, {12, 38}, {-8, -34}};
  placer->Begin(kWidth);
  for (const gdip::PointF& s : symbols) placer->AddObstacle(SymbolBox(s));
  std::vector<LabelBox> blocks;
  for (const gdip::PointF& s : symbols) {
    const int32_t place = placer->Place(s, kWidth, kHeight, kLineHeight, 1, -1);
    blocks.push_back(LabelPlacer::BoxAt(s, place, kWidth, kHeight, kLineHeight));
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    for (size_t j = i + 1; j < blocks.size(); ++j) {
      EXPECT_FALSE(Overlaps(blocks[i], blocks[j])) << "blocks " << i << " and " << j;
    }
    for (const gdip::PointF& s : symbols) EXPECT_FALSE(Overlaps(blocks[i], SymbolBox(s))) << "block " << i;
  }
}

// The grid must choose exactly as trying every box would: a dense cluster,
// traffic spread over the scope and beyond the grid, blocks up to 200 wide.
TEST_F(LabelPlacerTest, AgreesWithTryingEveryBox) {
  std::mt19937 random(18);
  std::uniform_real_distribution<float> cluster(-80.0f, 80.0f);
  std::uniform_real_distribution<float> wide(-1500.0f, 1500.0f);
  std::uniform_real_distribution<float> width(8.0f, 200.0f);
  struct Target {
    gdip::PointF symbol;
    float width;
    int32_t firstPlace;
    int32_t keptPlace;
  };
  for (int round = 0; round < 5; ++round) {
    std::vector<Target> targets(400);
    float largest = kHeight;
    for (size_t i = 0; i < targets.size(); ++i) {
      Target& t = targets[i];
      t.symbol = i % 2 == 0 ? gdip::PointF{cluster(random), cluster(random)} : gdip::PointF{wide(random), wide(random)};
      t.width = width(random);
      t.firstPlace = static_cast<int32_t>(random() % 6);      // 4 and 5 are no LabelPosition place
      t.keptPlace = static_cast<int32_t>(random() % 10) - 2;  // -2 to 7
      largest = std::fmax(largest, t.width);
    }
    placer->Begin(largest);
    std::vector<LabelBox> placed;
    for (const Target& t : targets) {
      placed.push_back(SymbolBox(t.symbol));
      placer->AddObstacle(placed.back());
    }
    for (const Target& t : targets) {
      const int32_t chosen = placer->Place(t.symbol, t.width, kHeight, kLineHeight, t.firstPlace, t.keptPlace);
      std::vector<int32_t> order;
      if (t.keptPlace >= 0) order.push_back(t.keptPlace);
      const int32_t first = t.firstPlace < 4 ? t.firstPlace : 1;
      for (int32_t i = 0; i < 4; ++i) order.push_back((first + i) % 4);
      for (int32_t p = 4; p < 8; ++p) order.push_back(p);
      int32_t firstFree = -1;
      float least = INFINITY;
      std::map<int32_t, float> overlap;
      for (int32_t p : order) {
        const LabelBox box = LabelPlacer::BoxAt(t.symbol, p, t.width, kHeight, kLineHeight);
        float sum = 0.0f;
        for (const LabelBox& other : placed) sum += Area(box, other);
        overlap[p] = sum;
        least = std::fmin(least, sum);
        if (sum == 0.0f && firstFree < 0) firstFree = p;
      }
      if (firstFree >= 0) {
        ASSERT_EQ(chosen, firstFree) << "round " << round;
      } else {
        ASSERT_LE(overlap[chosen], least * 1.0001f) << "round " << round;
      }
      placed.push_back(LabelPlacer::BoxAt(t.symbol, chosen, t.width, kHeight, kLineHeight));
    }
  }
}

// A measurer with known advances and GDI+'s padding around every text.
class FixedFont : public pelmora::TextMeasurer {
 public:
  static constexpr float kPadding = 2.5f;
  static float AdvanceOf(gdip::Char c) {
    if (c == ' ') return 0.0f;  // GDI+ leaves trailing spaces out
    if (c >= '0' && c <= '9') return 5.0f;
    if (c == 'W') return 9.0f;
    return c < 128 ? 6.0f : 3.0f;
  }
  pelmora::TextSize Measure(const gdip::Char* text, int32_t length) override {
    ++calls[text[0]];
    float width = kPadding;
    for (int32_t i = 0; i < length; ++i) width += AdvanceOf(text[i]);
    return {width, 9.6f};
  }
  std::map<gdip::Char, int> calls;
};

TEST(TextWidths, PaddingPlusAdvancesWithEachCharacterMeasuredOnce) {
  pelmora::TextWidths widths;
  FixedFont font;
  const struct {
    const gdip::Char* text;
    float width;
  } cases[] = {
      {GDIP_TEXT("AAL123"), 2.5f + 3 * 6.0f + 3 * 5.0f},
      {GDIP_TEXT("12500FT"), 2.5f + 5 * 5.0f + 2 * 6.0f},
      {GDIP_TEXT(" 360\u00B0"), 2.5f + 3 * 5.0f + 3.0f},  // the space tells nothing of the padding
      {GDIP_TEXT("\u0416"), 2.5f + 9.0f},                 // beyond the table: as wide as W
      {GDIP_TEXT(""), 0.0f},
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : cases) EXPECT_FLOAT_EQ(widths.WidthOf(c.text, font), c.width);
  }
  for (const auto& [character, calls] : font.calls) EXPECT_EQ(calls, 2) << "character " << int(character);
  EXPECT_EQ(widths.LineHeight(), 9.6f);

  widths.Reset();
  font.calls.clear();
  widths.WidthOf(GDIP_TEXT("A"), font);
  EXPECT_EQ(font.calls[gdip::Char('A')], 2) << "a reset measures again";
}

}  // namespace
