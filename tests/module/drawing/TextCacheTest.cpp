// Text through small bitmaps: the calls the cache makes on the recording
// fake (which draws no pixels: every rendering there is blank). What it
// learns of pixels is tested in TextInkTest.cpp; pixels are compared with
// direct drawing on libgdiplus in tests/sim/TextCachePixelTest.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GdiplusFake.h"
#include "drawing/TextCache.h"

namespace {

using gdip::PointF;
using pelmora::gdi::TextCache;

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

// A block's copies wait for its end, which is End or, at the latest, the
// block's going, and then go as one; the scope's transform comes back.
TEST_F(TextCacheCalls, ABlocksLinesAreCopiedAsOneWhenItEnds) {
  cache->Prepare(8, kTransform, 8.0f, 2);
  for (int frame = 0; frame < 2; ++frame) {
    cache->BeginFrame();
    for (const bool explicitEnd : {true, false}) {
      fake::Reset();
      {
        pelmora::gdi::TextBlock block(*cache, scope, explicitEnd ? 0 : 1);
        for (int32_t line = 0; line < 4; ++line) {
          Draw((explicitEnd ? 0 : 4) + line, u"AAX100", {10.0f, 20.0f + 7.2f * static_cast<float>(line)});
        }
        EXPECT_EQ(fake::CountOf("GdipDrawImagePointRectI") + fake::CountOf("GdipDrawImageRectI"), 0u);
        if (explicitEnd) block.End();
        EXPECT_EQ(fake::CountOf("GdipDrawImagePointRectI"), explicitEnd ? 1u : 0u);
      }
      EXPECT_EQ(fake::CountOf("GdipDrawImagePointRectI"), 1u) << "frame " << frame;
      EXPECT_EQ(fake::CountOf("GdipDrawImageRectI"), 0u);
      EXPECT_EQ(fake::CountOf("GdipScaleWorldTransform"), 1u) << "the transform put back";
    }
  }
  EXPECT_EQ(cache->DrawCounts().blocks, 4);
}

// Into pixels of the caller's own a copy is memory: once the texts are
// stored, a frame of lines and blocks makes no GDI+ call at all, not even
// to set the transform aside; pointed at none again, the copies go
// through GDI+.
TEST_F(TextCacheCalls, CopiesIntoTheCallersPixelsMakeNoCall) {
  std::vector<uint32_t> pixels(626 * 552, 0xFF000000);
  cache->Prepare(8, kTransform, 8.0f, 2);
  cache->DrawInto(pixels.data(), 626, 552);
  auto frame = [this] {
    cache->BeginFrame();
    Draw(7, u"AAX100", {-300.0f, 20.0f});
    {
      pelmora::gdi::TextBlock block(*cache, scope, 0);
      for (int32_t line = 0; line < 4; ++line) Draw(line, u"12500FT", {10.0f, 20.0f + 7.2f * static_cast<float>(line)});
    }
    cache->Finish(scope);
  };
  frame();
  const long copies = cache->DrawCounts().copies;
  const long blocks = cache->DrawCounts().blocks;
  fake::Reset();
  frame();
  EXPECT_EQ(fake::Calls().size(), 0u);
  EXPECT_EQ(cache->DrawCounts().copies, copies + 5);
  EXPECT_EQ(cache->DrawCounts().blocks, blocks + 1) << "the block's lines still go as one";

  cache->DrawInto(nullptr, 0, 0);
  frame();
  EXPECT_EQ(fake::CountOf("GdipDrawImageRectI"), 1u);
  EXPECT_EQ(fake::CountOf("GdipDrawImagePointRectI"), 1u);
  EXPECT_EQ(fake::CountOf("GdipResetWorldTransform"), 1u);
}

}  // namespace
