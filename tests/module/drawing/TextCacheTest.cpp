// Text through small bitmaps: what the cache learns about sub-pixel phases,
// how it compares renderings, and the calls it makes on the recording fake
// (which draws no pixels: every rendering there is blank). Pixels are
// compared with direct drawing on libgdiplus in tests/sim/TextCachePixelTest.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GdiplusFake.h"
#include "drawing/TextCache.h"

namespace {

using gdip::PointF;
using pelmora::gdi::FindShift;
using pelmora::gdi::InkAtBorder;
using pelmora::gdi::PhaseSpan;
using pelmora::gdi::TextCache;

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

// A scope's graphics object on the fake with the frame's transform.
class TextCacheCalls : public testing::Test {
 protected:
  static constexpr pelmora::gdi::ScaleTranslate kTransform = {0.5f, 0.5f, 626.0f, 552.0f};

  void SetUp() override {
    fake::Reset();
    scope.lastStatus = GdipCreateFromHDC(reinterpret_cast<void*>(0x1000), &scope.handle);
    scope.ResetWorldTransform();
    kTransform.ApplyTo(scope);
    GdipCreateSolidFill(0xFFFF9600, &brush.handle);
    GdipCreateFontFamilyFromName(u"Tahoma", nullptr, &family);
    GdipCreateFont(family, 6.0f, 0, gdip::UnitPoint, &font.handle);
    GdipCreateStringFormat(0, 0, &format.handle);
  }
  void Draw(int32_t slot, const gdip::Char* text, PointF origin) {
    cache->Draw(scope, slot, text, &font, origin, &brush, &format);
  }
  // The strings drawn on the scope itself, and on anything else.
  static size_t StringsOn(const void* graphics, bool on) {
    size_t count = 0;
    for (const fake::Call& c : fake::CallsNamed("GdipDrawString")) count += (c.handles[0] == graphics) == on ? 1 : 0;
    return count;
  }

  pelmora::gdi::GraphicsRecord scope;
  pelmora::gdi::BrushRecord brush;
  pelmora::gdi::FontRecord font;
  pelmora::gdi::StringFormatRecord format;
  gdip::GpFontFamily* family = nullptr;
  std::unique_ptr<TextCache> cache = std::make_unique<TextCache>();
};

TEST_F(TextCacheCalls, DrawsOnceThenCopiesAtWholePixelsWithTheTransformPutBack) {
  cache->Prepare(4, kTransform, 8.0f);
  const float matrixBefore[6] = {fake::Object(scope.handle)->m[0], fake::Object(scope.handle)->m[1],
                                 fake::Object(scope.handle)->m[2], fake::Object(scope.handle)->m[3],
                                 fake::Object(scope.handle)->m[4], fake::Object(scope.handle)->m[5]};
  fake::Reset();
  Draw(1, u"AAX100", {10.3f, 20.7f});
  Draw(1, u"AAX100", {10.3f, 20.7f});
  cache->Finish(scope);
  EXPECT_EQ(StringsOn(scope.handle, true), 0u) << "nothing is laid out on the scope";
  EXPECT_EQ(StringsOn(scope.handle, false), 1u) << "the text is laid out once, into the scratch bitmap";
  const auto copies = fake::CallsNamed("GdipDrawImageRectI");
  ASSERT_EQ(copies.size(), 2u);
  // The layout origin (10.3, 20.7) lands on pixel (318.15, 286.35): the
  // bitmap goes where its origin, a whole pixel less that phase, lies on
  // pixel (318, 286).
  const fake::Call drawn = fake::CallsNamed("GdipDrawString")[0];
  const double originX = drawn.args[1] * 0.5 - 0.15;  // in the scratch bitmap
  const double originY = drawn.args[2] * 0.5 - 0.35;
  EXPECT_NEAR(copies[0].args[0], 318.0 - originX, 1e-3);
  EXPECT_NEAR(copies[0].args[1], 286.0 - originY, 1e-3);
  EXPECT_EQ(copies[0].args, copies[1].args);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(fake::Object(scope.handle)->m[i], matrixBefore[i]) << i;
  EXPECT_EQ(fake::CountOf("GdipResetWorldTransform"), 1u) << "set aside once for a run of copies";
  cache->Finish(scope);
  EXPECT_EQ(fake::CountOf("GdipScaleWorldTransform"), 1u) << "and put back once";
  EXPECT_EQ(cache->DrawCounts().renders, 1);
  EXPECT_EQ(cache->DrawCounts().copies, 2);
}

TEST_F(TextCacheCalls, DrawsAgainForAnotherTextBrushOrPhase) {
  cache->Prepare(4, kTransform, 8.0f);
  Draw(0, u"AAX100", {10.0f, 20.0f});  // lands on pixel (318, 286) exactly
  Draw(0, u"AAX101", {10.0f, 20.0f});  // another text
  Draw(1, u"AAX101", {10.0f, 20.0f});  // another slot
  EXPECT_EQ(cache->DrawCounts().renders, 3);
  EXPECT_EQ(cache->DrawCounts().probes, 0) << "a new text is not probed: it may change again";
  // A phase not seen: drawn and compared (blank renderings are the same),
  // then the rest of the pixel is probed along x, the axis that moved.
  Draw(1, u"AAX101", {10.1f, 20.0f});
  const long probes = cache->DrawCounts().probes;
  EXPECT_GT(probes, 0);
  EXPECT_LE(probes, 6);
  EXPECT_EQ(cache->DrawCounts().renders, 4 + probes);
  Draw(1, u"AAX101", {11.5f, 20.0f});  // three quarters of a pixel on: learned by the probes
  Draw(1, u"AAX101", {10.05f, 20.0f});
  EXPECT_EQ(cache->DrawCounts().renders, 4 + probes);
  EXPECT_EQ(cache->DrawCounts().copies, 6);
  Draw(1, u"AAX101", {10.05f, 21.0f});  // half a pixel down: not known along y
  EXPECT_GT(cache->DrawCounts().renders, 4 + probes);

  gdip::GpBrush* other = nullptr;
  GdipCreateSolidFill(0xFFFFC800, &other);
  pelmora::gdi::BrushRecord otherBrush;
  otherBrush.handle = other;
  const long renders = cache->DrawCounts().renders;
  cache->Draw(scope, 1, u"AAX101", &font, {10.05f, 20.0f}, &otherBrush, &format);
  EXPECT_EQ(cache->DrawCounts().renders, renders + 1) << "another brush";
}

TEST_F(TextCacheCalls, TextsThatMoveToOtherSlotsKeepTheirRenderings) {
  // A refreshed traffic list moves every target after one that left up a
  // slot, and after one that joined down a slot.
  const gdip::Char* texts[] = {u"AAX100", u"BBY101", u"CCZ102", u"DDX103", u"EEY104"};
  cache->Prepare(5, kTransform, 8.0f);
  for (int32_t slot = 0; slot < 5; ++slot) Draw(slot, texts[slot], {10.0f, 20.0f + 10.0f * slot});
  cache->BeginFrame();
  for (int32_t slot = 0; slot < 4; ++slot) Draw(slot, texts[slot + 1], {10.0f, 20.0f + 10.0f * slot});
  cache->BeginFrame();
  for (int32_t slot = 0; slot < 5; ++slot) Draw(slot, texts[slot], {10.0f, 20.0f + 10.0f * slot});
  EXPECT_EQ(cache->DrawCounts().renders, 5) << "each text laid out once";
  EXPECT_EQ(cache->DrawCounts().copies, 14);
  EXPECT_EQ(fake::CountOf("GdipCreateBitmapFromScan0"), 6u) << "the scratch and one bitmap per slot";

  // The same text in two slots in one frame: each keeps a rendering of its
  // own, so neither takes it from the other in later frames.
  const long moves = cache->DrawCounts().moves;
  cache->BeginFrame();
  Draw(0, u"270", {10.0f, 20.0f});
  Draw(1, u"270", {10.0f, 30.0f});
  EXPECT_EQ(cache->DrawCounts().renders, 7);
  for (int frame = 0; frame < 3; ++frame) {
    cache->BeginFrame();
    Draw(0, u"270", {10.0f, 20.0f});
    Draw(1, u"270", {10.0f, 30.0f});
  }
  EXPECT_EQ(cache->DrawCounts().renders, 7);
  EXPECT_EQ(cache->DrawCounts().moves, moves);
}

TEST_F(TextCacheCalls, ProbesAreBoundedPerFrame) {
  constexpr int32_t kSlots = 200;
  cache->Prepare(kSlots, kTransform, 8.0f);
  for (int32_t slot = 0; slot < kSlots; ++slot) Draw(slot, u"AAX100", {10.0f, 20.0f});
  cache->BeginFrame();
  for (int32_t slot = 0; slot < kSlots; ++slot) Draw(slot, u"AAX100", {10.3f, 20.3f});  // both axes move
  EXPECT_EQ(cache->DrawCounts().probes, TextCache::kProbesPerFrame);
  cache->BeginFrame();
  for (int32_t slot = 0; slot < kSlots; ++slot) Draw(slot, u"AAX100", {10.7f, 20.7f});
  EXPECT_GT(cache->DrawCounts().probes, TextCache::kProbesPerFrame) << "a new frame, a new budget";
}

TEST_F(TextCacheCalls, WhatCannotBeCachedIsDrawnOnTheScope) {
  cache->Prepare(2, kTransform, 8.0f);
  Draw(0, u"A TEXT OF SIXTEEN", {1.0f, 2.0f});  // longer than a bitmap holds
  Draw(2, u"AAX100", {1.0f, 2.0f});             // no such slot
  Draw(-1, u"AAX100", {1.0f, 2.0f});
  Draw(0, u"AAX100", {NAN, 2.0f});
  EXPECT_EQ(cache->DrawCounts().direct, 4);
  EXPECT_EQ(StringsOn(scope.handle, true), 4u);
  const fake::Call first = fake::CallsNamed("GdipDrawString")[0];
  EXPECT_EQ(first.args[1], 1.0) << "at the design origin, through the scope's transform";
  EXPECT_EQ(first.args[2], 2.0);

  // No storage for an unusable font size, nor beyond the memory bound.
  TextCache unusable;
  unusable.Prepare(2, kTransform, NAN);
  unusable.Draw(scope, 0, u"AAX100", &font, {1.0f, 2.0f}, &brush, &format);
  EXPECT_EQ(unusable.DrawCounts().direct, 1);
  TextCache bounded;
  bounded.Prepare(1000000, kTransform, 8.0f);
  bounded.Draw(scope, 999999, u"AAX100", &font, {1.0f, 2.0f}, &brush, &format);
  EXPECT_EQ(bounded.DrawCounts().direct, 1);
  bounded.Draw(scope, 0, u"AAX100", &font, {1.0f, 2.0f}, &brush, &format);
  EXPECT_EQ(bounded.DrawCounts().copies, 1);

  // Drawn directly right after a copy: the scope's transform comes back first.
  fake::Reset();
  bounded.Draw(scope, 0, u"A TEXT OF SIXTEEN", &font, {1.0f, 2.0f}, &brush, &format);
  std::vector<std::string> names;
  for (const fake::Call& c : fake::Calls()) names.push_back(c.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"GdipScaleWorldTransform", "GdipTranslateWorldTransform", "GdipDrawString"}));
}

TEST_F(TextCacheCalls, BitmapsAreMadeOnFirstUseAndAllReleased) {
  fake::Reset();
  cache->Prepare(3, kTransform, 8.0f);
  EXPECT_EQ(fake::CountOf("GdipCreateBitmapFromScan0"), 1u) << "the scratch bitmap only";
  Draw(0, u"AAX100", {1.0f, 2.0f});
  Draw(2, u"AAX100", {1.0f, 2.0f});
  Draw(2, u"12500FT", {1.0f, 2.0f});
  EXPECT_EQ(fake::CountOf("GdipCreateBitmapFromScan0"), 3u);
  cache->Prepare(3, kTransform, 8.0f);  // the same: kept
  EXPECT_EQ(fake::CountOf("GdipDisposeImage"), 0u);
  cache->Prepare(3, {1.0f, 1.0f, 626.0f, 552.0f}, 8.0f);  // another scale: made anew
  EXPECT_EQ(fake::CountOf("GdipDisposeImage"), 3u);
  cache.reset();
  EXPECT_EQ(fake::CountOf("GdipDisposeImage"), 4u);
  EXPECT_EQ(fake::CountOf("GdipDeleteGraphics"), 2u) << "the scratch bitmap's graphics, each time";
  EXPECT_EQ(fake::LiveObjects(), 0);
}

}  // namespace
