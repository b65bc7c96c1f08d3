// Text through the cache against the same text drawn directly, on
// libgdiplus: two elements set up as the scope sets up its own, one drawn
// with GdipDrawString, the other through the cache, must show the same
// pixels (compositing a premultiplied copy may round a channel by one
// level). Strings standing still and strings moving by fractions of a pixel
// per frame, as they do under a moving own aircraft.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "GdiplusFlat.h"
#include "PixelDifference.h"
#include "drawing/GdiObjects.h"
#include "drawing/TextCache.h"

namespace {

using gdip::PointF;
using pelmora::gdi::ScaleTranslate;
using pelmora::gdi::TextCache;

constexpr gdip::Argb kBandColours[] = {0xFFFF6E00, 0xFFFF9600, 0xFFFFC800, 0xFFFFFF00, 0xFFC8FF00};
const gdip::Char* const kTexts[] = {u"AAX100", u"12500FT", u"270\u00B0", u"350KTS", u"PLAYER001",
                                    u"BCY117", u"41000FT", u"5\u00B0",   u"95KTS",  u"W"};

// One element with the scope's transform, pens and label font. In memory,
// it is a premultiplied bitmap over pixels of its own, as the scope's back
// buffer is.
class Element {
 public:
  Element(int32_t width, int32_t height, bool inMemory = false) {
    std::string error;
    canvas_ = sim::Canvas::Create(width, height, error);
    EXPECT_TRUE(canvas_) << error;
    if (inMemory) {
      memory_.assign(static_cast<size_t>(width) * height, 0);
      buffer_.MakeOver(memory_.data(), width, height, width);
      graphics.lastStatus = GdipGetImageGraphicsContext(buffer_.handle, &graphics.handle);
    } else {
      graphics.lastStatus = GdipCreateFromHDC(canvas_->Dc(), &graphics.handle);
    }
    transform = {static_cast<float>(width / 1252.0f), static_cast<float>(height / 1104.0f), 626.0f, 552.0f};
    graphics.ResetWorldTransform();
    transform.ApplyTo(graphics);
    graphics.SetSmoothingMode(gdip::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(gdip::TextRenderingHintAntiAlias);
    for (int band = 0; band < 5; ++band) GdipCreateSolidFill(kBandColours[band], &brushes[band].handle);
    GdipCreateSolidFill(0xFFB4B4B4, &grey);
    GdipCreatePen2(grey, 2.0f, gdip::UnitWorld, &greyPen);
    GdipCreateFontFamilyFromName(u"Tahoma", nullptr, &family_);
    GdipCreateFont(family_, 6.0f, gdip::FontStyleRegular, gdip::UnitPoint, &font.handle);
    GdipCreateStringFormat(0, 0, &format.handle);
    format.SetAlign(gdip::StringAlignmentCenter);
  }
  ~Element() {
    GdipDeleteStringFormat(format.handle);
    GdipDeleteFont(font.handle);
    GdipDeleteFontFamily(family_);
    GdipDeletePen(greyPen);
    GdipDeleteBrush(grey);
    for (auto& brush : brushes) GdipDeleteBrush(brush.handle);
    GdipDeleteGraphics(graphics.handle);
  }

  // Black with a few grey lines under the text, as rings and spokes lie under data blocks.
  void Background() {
    graphics.Clear(0xFF000000);
    for (int i = 0; i < 12; ++i) {
      const double a = i * 0.5236 + 0.1;
      GdipDrawLine(graphics.handle, greyPen, 0.0f, 0.0f, static_cast<float>(900 * std::cos(a)),
                   static_cast<float>(900 * std::sin(a)));
    }
  }
  const std::vector<uint32_t>& Pixels() { return memory_.empty() ? canvas_->ReadPixels() : memory_; }
  // Null on the canvas.
  uint32_t* Memory() { return memory_.empty() ? nullptr : memory_.data(); }
  void Save(const std::string& name) {
    if (!memory_.empty()) {
      pelmora::gdi::GraphicsRecord onCanvas;
      GdipCreateFromHDC(canvas_->Dc(), &onCanvas.handle);
      onCanvas.DrawImage(buffer_.handle, 0, 0, canvas_->Width(), canvas_->Height());
      GdipDeleteGraphics(onCanvas.handle);
    }
    std::string error;
    canvas_->SavePng(std::string(PELMORA_TEST_OUTPUT) + "/" + name, error);
  }

  ScaleTranslate transform;
  pelmora::gdi::GraphicsRecord graphics;
  pelmora::gdi::BrushRecord brushes[5];
  pelmora::gdi::FontRecord font;
  pelmora::gdi::StringFormatRecord format;
  gdip::GpBrush* grey = nullptr;
  gdip::GpPen* greyPen = nullptr;

 private:
  std::unique_ptr<sim::Canvas> canvas_;
  std::vector<uint32_t> memory_;
  pelmora::gdi::BitmapRecord buffer_;  // over memory_, when in memory
  gdip::GpFontFamily* family_ = nullptr;
};

// Two elements in memory with a cache each, for `blocks` blocks of `lines`
// lines: one copies its inks with GDI+, the other blends them into the
// element's memory.
struct CopiedAndBlended {
  CopiedAndBlended(int32_t width, int32_t height, int blocks, int lines)
      : copied(width, height, true), blended(width, height, true) {
    float points = 0.0f;
    GdipGetFontSize(blended.font.handle, &points);
    copies.Prepare(blocks * lines, copied.transform, points * 96.0f / 72.0f, blocks);
    blends.Prepare(blocks * lines, blended.transform, points * 96.0f / 72.0f, blocks);
    blends.DrawInto(blended.Memory(), width, height);
  }
  Element copied;
  Element blended;
  TextCache copies;
  TextCache blends;
};

// A pair of elements: direct drawing on one, the cache on the other.
struct Pair {
  Pair(int32_t width, int32_t height, int32_t slots) : direct(width, height), cached(width, height) {
    float points = 0.0f;
    GdipGetFontSize(cached.font.handle, &points);
    cache.Prepare(slots, cached.transform, points * 96.0f / 72.0f);
  }
  void Draw(int32_t slot, const gdip::Char* text, PointF origin, int band) {
    direct.graphics.DrawText(text, &direct.font, origin, &direct.brushes[band], &direct.format);
    cache.Draw(cached.graphics, slot, text, &cached.font, origin, &cached.brushes[band], &cached.format);
    cache.Finish(cached.graphics);
  }
  Element direct;
  Element cached;
  TextCache cache;
};

TEST(TextCachePixels, CopiesGiveTheDirectPixels) {
  const int32_t sizes[][2] = {{626, 552}, {313, 276}, {1252, 1104}};
  for (const auto& size : sizes) {
    Pair pair(size[0], size[1], 400);
    // Twice over: the first frame draws every text into its bitmap, the
    // second copies them all.
    for (int frame = 0; frame < 2; ++frame) {
      pair.direct.Background();
      pair.cached.Background();
      for (int i = 0; i < 400; ++i) {
        const PointF origin = {static_cast<float>((i * 397) % 1180) - 590.0f + 0.137f * static_cast<float>(i % 7),
                               static_cast<float>((i * 211) % 1060) - 530.0f + 7.2f * static_cast<float>(i % 4)};
        pair.Draw(i, kTexts[i % 10], origin, i % 5);
      }
      const PixelDifference d = ComparePixels(pair.direct.Pixels(), pair.cached.Pixels());
      const std::string what =
          std::to_string(size[0]) + "x" + std::to_string(size[1]) + " frame " + std::to_string(frame);
      if (d.beyondOne != 0) {
        pair.direct.Save("textcache-direct.png");
        pair.cached.Save("textcache-cached.png");
      }
      EXPECT_EQ(d.beyondOne, 0) << what << ": " << d.pixels << " pixels differ at all";
    }
    EXPECT_EQ(pair.cache.DrawCounts().renders, 400) << "each text drawn once";
    EXPECT_EQ(pair.cache.DrawCounts().copies, 800);
  }
}

// Texts drifting by a fraction of a pixel per frame, direct and cached, for
// frames frames: the pixels must agree on every frame. With shiftEvery, the
// texts move one slot on every that many frames, as a refreshed traffic
// list moves them. Returns how many drawings the cache made in the last 30
// frames.
long DriftingTexts(int32_t width, int32_t height, int frames, float unitsPerFrame, int texts, int shiftEvery = 0) {
  Pair pair(width, height, texts);
  long rendersLate = 0;
  for (int frame = 0; frame < frames; ++frame) {
    pair.cache.BeginFrame();
    const long rendersBefore = pair.cache.DrawCounts().renders;
    pair.direct.Background();
    pair.cached.Background();
    for (int i = 0; i < texts; ++i) {
      const float drift = unitsPerFrame * static_cast<float>(frame);
      const PointF origin = {static_cast<float>((i * 397) % 1100) - 550.0f + drift * std::cos(0.3f * i),
                             static_cast<float>((i * 211) % 1000) - 500.0f + drift * std::sin(0.3f * i)};
      const int slot = shiftEvery > 0 ? (i + frame / shiftEvery) % texts : i;
      pair.Draw(slot, kTexts[i % 10], origin, i % 5);
    }
    const PixelDifference d = ComparePixels(pair.direct.Pixels(), pair.cached.Pixels());
    if (d.beyondOne != 0) {
      pair.direct.Save("textcache-moving-direct.png");
      pair.cached.Save("textcache-moving-cached.png");
    }
    EXPECT_EQ(d.beyondOne, 0) << width << "x" << height << " frame " << frame << ": " << d.pixels
                              << " pixels differ at all";
    if (d.beyondOne != 0) break;
    if (frame >= frames - 30) rendersLate += pair.cache.DrawCounts().renders - rendersBefore;
  }
  EXPECT_EQ(pair.cache.DrawCounts().direct, 0);
  std::printf("%dx%d, %d drifting texts: %ld renders (%ld of them probes), %ld copies over %d frames\n", width, height,
              texts, pair.cache.DrawCounts().renders, pair.cache.DrawCounts().probes, pair.cache.DrawCounts().copies,
              frames);
  return rendersLate;
}

TEST(TextCachePixels, DriftingTextsAreCopiedOnceTheirPhasesAreLearned) {
  // 0.19 design units a frame: 450 kt at 20 NM range and 18 frames a
  // second, about a tenth of a pixel at 626 x 552. Once a text has drifted
  // a little, nearly every frame is copies.
  constexpr int kTexts = 40;
  EXPECT_LT(DriftingTexts(626, 552, 90, 0.19f, kTexts), 30 * kTexts / 20) << "drawings in the last 30 frames";
  EXPECT_LT(DriftingTexts(1252, 1104, 90, 0.19f, kTexts), 30 * kTexts / 20);
  // The same while the texts move to other slots every 20 frames: they keep
  // their renderings and what was learned of their phases.
  EXPECT_LT(DriftingTexts(626, 552, 90, 0.19f, kTexts, 20), 30 * kTexts / 20) << "drawings in the last 30 frames";
  // At this scale glyph advances are not whole pixels and glyphs round
  // apart: the pixels must still agree, learned or not.
  DriftingTexts(876, 773, 60, 0.19f, kTexts);
}

// A block's lines copied as one must give the pixels of the same lines
// copied one by one: blocks of four lines, a line height apart, drifting by
// fractions of a pixel, every fifth laid over the block before it, at two
// sizes: at the smaller one most lines share a pixel with the next and are
// copied one by one after all.
TEST(TextCachePixels, BlocksCopiedAsOneGiveTheLinesPixels) {
  constexpr int kBlocks = 60;
  constexpr int kLines = 4;
  const int32_t sizes[][2] = {{626, 552}, {1252, 1104}};
  for (const auto& size : sizes) {
    Element apart(size[0], size[1]);
    Element together(size[0], size[1]);
    float points = 0.0f;
    GdipGetFontSize(together.font.handle, &points);
    TextCache separate;
    TextCache blocks;
    separate.Prepare(kBlocks * kLines, apart.transform, points * 96.0f / 72.0f);
    blocks.Prepare(kBlocks * kLines, together.transform, points * 96.0f / 72.0f, kBlocks);
    for (int frame = 0; frame < 8; ++frame) {
      separate.BeginFrame();
      blocks.BeginFrame();
      apart.Background();
      together.Background();
      PointF origin = {0.0f, 0.0f};
      for (int b = 0; b < kBlocks; ++b) {
        const float drift = 0.19f * static_cast<float>(frame);
        origin = b % 5 == 4 ? PointF{origin.X + 3.0f, origin.Y + 2.0f}
                            : PointF{static_cast<float>((b * 397) % 1100) - 550.0f + drift * std::cos(0.3f * b),
                                     static_cast<float>((b * 211) % 1000) - 500.0f + drift * std::sin(0.3f * b)};
        pelmora::gdi::TextBlock lines(blocks, together.graphics, b);
        for (int line = 0; line < kLines; ++line) {
          const PointF at = {origin.X, origin.Y + 7.2f * static_cast<float>(line)};
          // From frame 4 on the second line of every third block reads
          // otherwise, as an altitude changes, in a text no other slot
          // holds: its rendering is drawn anew in its own slot, and the
          // block put together again.
          const bool changed = frame >= 4 && line == 1 && b % 3 == 0;
          const gdip::Char* text = changed ? u"99999FT" : kTexts[(b + line) % 10];
          separate.Draw(apart.graphics, b * kLines + line, text, &apart.font, at, &apart.brushes[b % 5], &apart.format);
          blocks.Draw(together.graphics, b * kLines + line, text, &together.font, at, &together.brushes[b % 5],
                      &together.format);
        }
        lines.End();
        separate.Finish(apart.graphics);
      }
      const PixelDifference d = ComparePixels(apart.Pixels(), together.Pixels());
      if (d.pixels != 0) {
        apart.Save("textcache-lines.png");
        together.Save("textcache-blocks.png");
      }
      ASSERT_EQ(d.pixels, 0) << size[0] << "x" << size[1] << " frame " << frame;
    }
    // At full size lines 7.2 pixels apart never share a pixel and every
    // block goes as one; at half size, 3.6 pixels apart, most lines touch
    // the next one and go one by one.
    if (size[0] == 1252) {
      EXPECT_EQ(blocks.DrawCounts().blocks, 8 * kBlocks);
    } else {
      EXPECT_GT(blocks.DrawCounts().blocks, 0);
      EXPECT_LT(blocks.DrawCounts().blocks, 8 * kBlocks / 2);
    }
    EXPECT_EQ(separate.DrawCounts().blocks, 0);
  }
}

// Into pixels of its own, as into the scope's back buffer, the cache
// composites its inks itself. Three elements in memory: texts drawn
// directly, through the cache's GDI+ copies, and through the cache into
// the memory; blocks of four lines, standing for two frames and then
// drifting, some cut off at each edge of the element, and over each block
// a line drawn with GDI+ before the next block is drawn over it, so that
// what comes later must cover what came before. The blended pixels must
// be within a level of both (libgdiplus rounds as the blend does: none
// differ from its copies at all).
TEST(TextCachePixels, InksBlendedIntoMemoryGiveTheCopiesPixels) {
  constexpr int kBlocks = 48;
  constexpr int kLines = 4;
  const int32_t sizes[][2] = {{626, 552}, {1252, 1104}};
  for (const auto& size : sizes) {
    Element direct(size[0], size[1], true);
    CopiedAndBlended inMemory(size[0], size[1], kBlocks, kLines);
    Element& copied = inMemory.copied;
    Element& blended = inMemory.blended;
    TextCache& copies = inMemory.copies;
    TextCache& blends = inMemory.blends;
    for (int frame = 0; frame < 8; ++frame) {
      copies.BeginFrame();
      blends.BeginFrame();
      for (Element* e : {&direct, &copied, &blended}) e->Background();
      for (int b = 0; b < kBlocks; ++b) {
        const float drift = frame < 2 ? 0.0f : 0.19f * static_cast<float>(frame);
        // The first eight blocks reach past an edge each: left, right, top
        // and bottom, by a little and by most of the block.
        const float reach = b % 2 == 0 ? 4.0f : 20.0f;
        const PointF edges[] = {{-626.0f - reach, -100.0f},
                                {626.0f + reach, 100.0f},
                                {-200.0f, -552.0f - reach},
                                {200.0f, 552.0f - 24.0f + reach}};
        const PointF origin = b < 8
                                  ? edges[b / 2]
                                  : PointF{static_cast<float>((b * 397) % 1100) - 550.0f + drift * std::cos(0.3f * b),
                                           static_cast<float>((b * 211) % 1000) - 500.0f + drift * std::sin(0.3f * b)};
        pelmora::gdi::TextBlock copiedLines(copies, copied.graphics, b);
        pelmora::gdi::TextBlock blendedLines(blends, blended.graphics, b);
        for (int line = 0; line < kLines; ++line) {
          const PointF at = {origin.X, origin.Y + 7.2f * static_cast<float>(line)};
          const gdip::Char* text = kTexts[(b + line) % 10];
          direct.graphics.DrawText(text, &direct.font, at, &direct.brushes[b % 5], &direct.format);
          copies.Draw(copied.graphics, b * kLines + line, text, &copied.font, at, &copied.brushes[b % 5],
                      &copied.format);
          blends.Draw(blended.graphics, b * kLines + line, text, &blended.font, at, &blended.brushes[b % 5],
                      &blended.format);
        }
        copiedLines.End();
        blendedLines.End();
        for (Element* e : {&direct, &copied, &blended}) {
          GdipDrawLine(e->graphics.handle, e->greyPen, origin.X - 30.0f, origin.Y + 3.0f, origin.X + 30.0f,
                       origin.Y + 12.0f);
        }
      }
      const std::string what =
          std::to_string(size[0]) + "x" + std::to_string(size[1]) + " frame " + std::to_string(frame);
      const PixelDifference fromCopies = ComparePixels(copied.Pixels(), blended.Pixels());
      const PixelDifference fromDirect = ComparePixels(direct.Pixels(), blended.Pixels());
      if (fromCopies.pixels != 0 || fromDirect.beyondOne != 0) {
        copied.Save("textcache-copied.png");
        blended.Save("textcache-blended.png");
        direct.Save("textcache-direct.png");
      }
      EXPECT_EQ(fromCopies.pixels, 0) << what << ": " << fromCopies.beyondOne << " by more than a level";
      EXPECT_EQ(fromDirect.beyondOne, 0) << what << ": " << fromDirect.pixels << " differ at all";
      if (fromCopies.pixels != 0 || fromDirect.beyondOne != 0) break;
    }
    EXPECT_EQ(blends.DrawCounts().copies, copies.DrawCounts().copies);
    EXPECT_EQ(blends.DrawCounts().blocks, copies.DrawCounts().blocks);
    EXPECT_GT(blends.DrawCounts().copies, 6 * kBlocks * kLines) << "most lines were copies";
    EXPECT_GT(blends.DrawCounts().blocks, 0);
  }
}

// Texts that change in place, as altitudes and speeds do: every frame each
// slot shows a text no other slot holds, its ink drawn anew into the slot's
// own bitmap, now of the same box as before (digits are equally wide) and
// now of another; half the blocks go as one, half line by line. Blended
// into memory they must give the GDI+ copies' pixels exactly: a blend that
// read where the ink lay before would leave pixels out or blend blanks.
TEST(TextCachePixels, InksStoredAnewBlendInTheirNewShape) {
  constexpr int kBlocks = 24;
  constexpr int kLines = 3;
  CopiedAndBlended m(1252, 1104, kBlocks, kLines);
  for (int frame = 0; frame < 6; ++frame) {
    m.copies.BeginFrame();
    m.blends.BeginFrame();
    m.copied.Background();
    m.blended.Background();
    for (int b = 0; b < kBlocks; ++b) {
      const PointF origin = {static_cast<float>((b * 397) % 1100) - 550.0f,
                             static_cast<float>((b * 211) % 1000) - 500.0f};
      pelmora::gdi::TextBlock copiedLines(m.copies, m.copied.graphics, b % 2 == 0 ? b : -1);
      pelmora::gdi::TextBlock blendedLines(m.blends, m.blended.graphics, b % 2 == 0 ? b : -1);
      for (int line = 0; line < kLines; ++line) {
        const int slot = b * kLines + line;
        // Five digits that differ from frame to frame, or on every third
        // frame for every other line, one.
        std::u16string text = u"1";
        if (frame % 3 != 2 || slot % 2 == 0) {
          text = std::u16string(u"FT");
          for (int n = 10000 + slot * 1373 + frame * 7919, d = 0; d < 5; ++d, n /= 10) {
            text.insert(text.begin(), static_cast<char16_t>(u'0' + n % 10));
          }
        }
        const PointF at = {origin.X, origin.Y + 7.2f * static_cast<float>(line)};
        m.copies.Draw(m.copied.graphics, slot, text.c_str(), &m.copied.font, at, &m.copied.brushes[b % 5],
                      &m.copied.format);
        m.blends.Draw(m.blended.graphics, slot, text.c_str(), &m.blended.font, at, &m.blended.brushes[b % 5],
                      &m.blended.format);
      }
      copiedLines.End();
      blendedLines.End();
      m.copies.Finish(m.copied.graphics);
      m.blends.Finish(m.blended.graphics);
    }
    const PixelDifference d = ComparePixels(m.copied.Pixels(), m.blended.Pixels());
    if (d.pixels != 0) {
      m.copied.Save("textcache-stored-copied.png");
      m.blended.Save("textcache-stored-blended.png");
    }
    ASSERT_EQ(d.pixels, 0) << "frame " << frame;
  }
  EXPECT_EQ(m.blends.DrawCounts().direct, 0);
  EXPECT_EQ(m.blends.DrawCounts().renders, m.copies.DrawCounts().renders);
  EXPECT_GE(m.blends.DrawCounts().renders, 6 * kBlocks * kLines) << "every text drawn anew";
  EXPECT_GT(m.blends.DrawCounts().blocks, 0);
}

}  // namespace
