// Figures through the figure cache against the same figures drawn
// directly, on libgdiplus: two premultiplied bitmaps set up as the scope
// sets up its back buffer, each cleared and given a few grey lines every
// frame, then the targets' circles, triangles and leaders in the band
// colours, one drawn with GDI+, the other through the cache. Blending a
// kept rendering may round a channel by one level; nothing may differ by
// more, in frames that keep figures, that blend them and that change them,
// for figures within the element and across its edges.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "GdiplusFlat.h"
#include "PixelDifference.h"
#include "drawing/FigureCache.h"
#include "drawing/GdiObjects.h"

namespace {

using gdip::PointF;
using pelmora::gdi::Figure;
using pelmora::gdi::FigureBounds;
using pelmora::gdi::FigureCache;
using pelmora::gdi::FigureDrawer;
using pelmora::gdi::PenRecord;
using pelmora::gdi::ScaleTranslate;

constexpr gdip::Argb kBandColours[] = {0xFFFF6E00, 0xFFFF9600, 0xFFFFC800, 0xFFFFFF00, 0xFFC8FF00};
constexpr int kBands = 5;
constexpr int kTargets = 120;

// The figures with GraphicsRecord's calls themselves, as the frame made
// them before it had a figure drawer.
class PlainCalls final : public FigureDrawer {
 public:
  void Draw(pelmora::gdi::GraphicsRecord& g, int32_t, const Figure& f, const FigureBounds&) override {
    const PointF* p = f.points;
    if (f.kind == Figure::kLine) g.DrawLine(f.pen, p[0], p[1]);
    if (f.kind == Figure::kPolygon) g.DrawPolygon(f.pen, p, f.count);
    if (f.kind == Figure::kEllipse) g.DrawEllipse(f.pen, p[0].X, p[0].Y, p[1].X, p[1].Y);
    if (f.kind == Figure::kFilledEllipse) g.FillEllipse(f.brush, p[0].X, p[0].Y, p[1].X, p[1].Y);
  }
};

// A back buffer: the scope's transform for its size, anti-aliased, a pen
// per band colour. Its canvas starts GDI+ and shows a failing picture.
class Buffer {
 public:
  Buffer(int32_t width, int32_t height) : width_(width), height_(height) {
    std::string error;
    canvas_ = sim::Canvas::Create(width, height, error);
    EXPECT_TRUE(canvas_) << error;
    pixels_.assign(static_cast<size_t>(width) * height, 0);
    bitmap_.MakeOver(pixels_.data(), width, height, width);
    graphics.lastStatus = GdipGetImageGraphicsContext(bitmap_.handle, &graphics.handle);
    transform = {static_cast<float>(width / 1252.0f), static_cast<float>(height / 1104.0f), 626.0f, 552.0f};
    transform.ApplyTo(graphics);
    graphics.SetSmoothingMode(gdip::SmoothingModeAntiAlias);
    for (int band = 0; band < kBands; ++band) {
      GdipCreateSolidFill(kBandColours[band], &brushes[band].handle);
      GdipCreatePen2(brushes[band].handle, 2.0f, gdip::UnitWorld, &pens[band].handle);
    }
    GdipCreateSolidFill(0xFFB4B4B4, &grey_);
    GdipCreatePen2(grey_, 2.0f, gdip::UnitWorld, &greyPen_);
  }
  ~Buffer() {
    for (int band = 0; band < kBands; ++band) {
      GdipDeletePen(pens[band].handle);
      GdipDeleteBrush(brushes[band].handle);
    }
    GdipDeletePen(greyPen_);
    GdipDeleteBrush(grey_);
    GdipDeleteGraphics(graphics.handle);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Black with grey spokes under the figures, as the rings lie under targets.
  void Background() {
    graphics.Clear(0xFF000000);
    for (int i = 0; i < 12; ++i) {
      const double a = i * 0.5236 + 0.1;
      GdipDrawLine(graphics.handle, greyPen_, 0.0f, 0.0f, static_cast<float>(900 * std::cos(a)),
                   static_cast<float>(900 * std::sin(a)));
    }
  }
  uint32_t* Pixels() { return pixels_.data(); }
  const std::vector<uint32_t>& Picture() const { return pixels_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void Save(const std::string& name) {
    pelmora::gdi::GraphicsRecord onCanvas;
    GdipCreateFromHDC(canvas_->Dc(), &onCanvas.handle);
    onCanvas.DrawImage(bitmap_.handle, 0, 0, width_, height_);
    GdipDeleteGraphics(onCanvas.handle);
    std::string error;
    canvas_->SavePng(std::string(PELMORA_TEST_OUTPUT) + "/" + name, error);
  }

  ScaleTranslate transform;
  pelmora::gdi::GraphicsRecord graphics;
  PenRecord pens[kBands];
  pelmora::gdi::BrushRecord brushes[kBands];

 private:
  std::unique_ptr<sim::Canvas> canvas_;  // made first: GDI+ is up for the rest, and down after it
  int32_t width_;
  int32_t height_;
  std::vector<uint32_t> pixels_;
  pelmora::gdi::BitmapRecord bitmap_;  // over pixels_, goes after the graphics
  gdip::GpBrush* grey_ = nullptr;
  gdip::GpPen* greyPen_ = nullptr;
};

// Target i's symbol (site 2i), leader (site 2i + 1) and a history dot
// near it (site 2 kTargets + i) at its place this frame, as the scope
// draws them, with boxes as generous as culling's.
void DrawTarget(FigureDrawer& drawer, Buffer& buffer, int i, PointF p) {
  const PenRecord* pen = &buffer.pens[i % kBands];
  const float ink = 1.0f;  // half the pen
  if (i % 2 == 0) {
    const PointF corners[3] = {{p.X, p.Y - 8.0f}, {p.X - 6.928f, p.Y + 4.0f}, {p.X + 6.928f, p.Y + 4.0f}};
    // Mitred corners reach further than half the pen.
    const FigureBounds box = {p.X - 6.928f - 4 * ink, p.Y - 8.0f - 4 * ink, p.X + 6.928f + 4 * ink,
                              p.Y + 4.0f + 4 * ink};
    drawer.Draw(buffer.graphics, 2 * i, pelmora::gdi::PolygonFigure(pen, corners, 3), box);
  } else {
    const FigureBounds box = {p.X - 5.5f - ink, p.Y - 5.5f - ink, p.X + 5.5f + ink, p.Y + 5.5f + ink};
    drawer.Draw(buffer.graphics, 2 * i, pelmora::gdi::EllipseFigure(pen, p.X - 5.5f, p.Y - 5.5f, 11.0f, 11.0f), box);
  }
  const float heading = 0.7f * static_cast<float>(i);
  const float length = 20.0f + static_cast<float>(i % 5) * 12.0f;
  const PointF end = {p.X + length * std::sin(heading), p.Y - length * std::cos(heading)};
  const FigureBounds box = {std::fmin(p.X, end.X) - ink, std::fmin(p.Y, end.Y) - ink, std::fmax(p.X, end.X) + ink,
                            std::fmax(p.Y, end.Y) + ink};
  drawer.Draw(buffer.graphics, 2 * i + 1, pelmora::gdi::LineFigure(pen, p, end), box);
  // Ten units from the target towards the centre, so within the element
  // where the target is.
  const float towards = 10.0f / (std::hypot(p.X, p.Y) + 1.0f);
  const PointF dot = {p.X * (1.0f - towards) - 2.0f, p.Y * (1.0f - towards) - 2.0f};
  drawer.Draw(buffer.graphics, 2 * kTargets + i,
              pelmora::gdi::FilledEllipseFigure(&buffer.brushes[i % kBands], dot.X, dot.Y, 4.0f, 4.0f),
              {dot.X, dot.Y, dot.X + 4.0f, dot.Y + 4.0f});
}

// Target i's place in a frame: spread over the element and beyond its edges
// (the outermost reach past them), at fractional positions, plus drift.
PointF PlaceOf(int i, PointF drift) {
  return {static_cast<float>((i * 397) % 1300) - 650.0f + 0.137f * static_cast<float>(i % 7) + drift.X,
          static_cast<float>((i * 211) % 1150) - 575.0f + 0.291f * static_cast<float>(i % 5) + drift.Y};
}

struct FrameCounts {
  long blended = 0;  // figures blended from kept pixels over all frames
  long kept = 0;
};

// Frames of the targets, direct and through the cache, compared frame by
// frame; before each frame `change` may move them or change the pens.
FrameCounts CompareFrames(int32_t width, int32_t height, int frames, const std::function<PointF(int frame)>& drift,
                          const std::function<void(int frame, Buffer& direct, Buffer& cached)>& change = nullptr,
                          const std::function<PointF(int i, PointF drift)>& place = PlaceOf) {
  Buffer direct(width, height);
  Buffer cached(width, height);
  PlainCalls drawn;
  FigureCache cache;
  EXPECT_TRUE(cache.Prepare(3 * kTargets));
  for (int frame = 0; frame < frames; ++frame) {
    if (change) change(frame, direct, cached);
    cache.BeginFrame(cached.Pixels(), width, height, cached.transform, cached.graphics.DpiY());
    direct.Background();
    cached.Background();
    for (int i = 0; i < kTargets; ++i) {
      DrawTarget(drawn, direct, i, place(i, drift(frame)));
      DrawTarget(cache, cached, i, place(i, drift(frame)));
    }
    const PixelDifference d = ComparePixels(direct.Picture(), cached.Picture());
    EXPECT_EQ(d.beyondOne, 0) << width << "x" << height << " frame " << frame << ": " << d.pixels
                              << " pixels differ at all";
    if (d.beyondOne != 0) {
      direct.Save("figurecache-direct.png");
      cached.Save("figurecache-cached.png");
      break;
    }
  }
  const FigureCache::Counts& counts = cache.GetCounts();
  std::printf("%dx%d, %d frames: %lu figures drawn, %lu kept, %lu blended\n", width, height, frames,
              static_cast<unsigned long>(counts.drawn), static_cast<unsigned long>(counts.kept),
              static_cast<unsigned long>(counts.blended));
  return {static_cast<long>(counts.blended), static_cast<long>(counts.kept)};
}

const int32_t kSizes[][2] = {{626, 552}, {1252, 1104}, {313, 276}, {800, 705}};

TEST(FigureCachePixels, StandingFiguresAreBlendedAsDrawn) {
  for (const auto& size : kSizes) {
    const FrameCounts run = CompareFrames(size[0], size[1], 4, [](int) { return PointF{0.0f, 0.0f}; });
    // Figures are kept on their second frame, at any scale (800 x 705 is
    // none that a whole pixel is a whole number of design units of).
    EXPECT_GT(run.kept, kTargets) << size[0] << "x" << size[1] << ": most of the figures within the element";
    EXPECT_EQ(run.blended, 3 * run.kept) << "every kept figure blended in the frames from its second on";
  }
}

TEST(FigureCachePixels, MovingFiguresAreDrawn) {
  // A tenth of a pixel a frame at 626 x 552, as under the own aircraft at 450 kt.
  const FrameCounts run = CompareFrames(626, 552, 6, [](int frame) { return PointF{0.19f * frame, -0.13f * frame}; });
  EXPECT_EQ(run.blended, 0);
  EXPECT_EQ(run.kept, 0);
}

TEST(FigureCachePixels, FiguresThatStopAndPensThatChangeAreDrawnAnew) {
  // Moving for two frames, then standing; on the fifth frame every pen
  // gets another width, on the seventh the first pen goes back.
  const FrameCounts run = CompareFrames(
      1252, 1104, 9,
      [](int frame) {
        return PointF{frame < 2 ? 0.3f * frame : 0.6f, 0.0f};
      },
      [](int frame, Buffer& direct, Buffer& cached) {
        for (int band = 0; band < kBands; ++band) {
          if (frame == 4) {
            direct.pens[band].SetWidth(3.0f);
            cached.pens[band].SetWidth(3.0f);
          }
          if (frame == 6 && band == 0) {
            direct.pens[band].SetWidth(2.0f);
            cached.pens[band].SetWidth(2.0f);
          }
        }
      });
  EXPECT_GT(run.blended, 0);
}

// Targets just within the element's edges, each side in turn, their
// symbols across it: every figure is kept, with the pixels that lie within.
TEST(FigureCachePixels, FiguresAcrossTheEdgesKeepTheirPixelsWithin) {
  const auto onEdge = [](int i, PointF) {
    const float along = static_cast<float>((i * 97) % 1000) - 500.0f + 0.37f * static_cast<float>(i % 3);
    const float inside = 0.21f + static_cast<float>((i / 4) % 4);  // design units within the edge
    switch (i % 4) {
      case 0: return PointF{-626.0f + inside, along};
      case 1: return PointF{626.0f - inside, along};
      case 2: return PointF{along, -552.0f + inside};
      default: return PointF{along, 552.0f - inside};
    }
  };
  for (const auto& size : {kSizes[0], kSizes[1]}) {
    const FrameCounts run = CompareFrames(
        size[0], size[1], 4,
        [](int) {
          return PointF{0.0f, 0.0f};
        },
        nullptr, onEdge);
    EXPECT_EQ(run.kept, 3 * kTargets) << size[0] << "x" << size[1];
    EXPECT_EQ(run.blended, 3 * run.kept) << size[0] << "x" << size[1];
  }
}

}  // namespace
