// What the scope's figures cost, by kind, against whichever GDI+ the
// program is linked with: libgdiplus on Linux, gdiplus.dll in the Windows
// flavour (run under Wine). Every case draws into a premultiplied ARGB
// bitmap of the element's size, as the fast frame's back buffer, through a
// graphics object set up as the scope sets up its own (design units scaled
// to the element, origin at the centre, anti-aliasing), at positions spread
// over the element, and prints the median cost per call, in thread CPU time
// and in wall time (Wine's server works outside the thread).
//
//   pelmora-stroke-cost [--rounds N]
//
// The kinds: the AI triangle and the player circle drawn with the target
// pen, filled when picked, a history dot, and leader lines of the lengths of
// 150 to 500 knots, at both element sizes; then what each cost grows with:
// the pen's width in pixels, the leader's length and direction (its bounding
// box), the element's size (a small bitmap), a clip rectangle about the
// figure, and the world transform against points already in pixels.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "GdiplusFlat.h"
#include "ThreadClock.h"

namespace {

using namespace gdip;
using bench::ThreadSeconds;

constexpr float kDesignWidth = 1252.0f;
constexpr float kDesignHeight = 1104.0f;
constexpr float kTraceWidth = 2.0f;  // the sample gauge's Thickness, design units
constexpr Argb kBandColour = 0xFF00FF00;
constexpr float kPi = 3.14159265f;

double WallSeconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// A premultiplied bitmap in a buffer of our own with a graphics object on
// it, drawing in design units scaled to its size (or in pixels).
struct Target {
  std::vector<uint32_t> pixels;
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  int width;
  int height;
  float scaleX;
  float scaleY;
  Target(int w, int h, float designScale)
      : pixels(static_cast<size_t>(w) * h, 0xFF000000u), width(w), height(h), scaleX(designScale), scaleY(designScale) {
    GdipCreateBitmapFromScan0(w, h, w * 4, kPixelFormat32bppPArgb, reinterpret_cast<unsigned char*>(pixels.data()),
                              &bitmap);
    GdipGetImageGraphicsContext(bitmap, &graphics);
    GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
    DesignTransform();
  }
  // Design units about the element's centre, as the scope draws.
  void DesignTransform() const {
    GdipResetWorldTransform(graphics);
    GdipScaleWorldTransform(graphics, scaleX, scaleY, MatrixOrderPrepend);
    GdipTranslateWorldTransform(graphics, kDesignWidth * 0.5f, kDesignHeight * 0.5f, MatrixOrderPrepend);
  }
  ~Target() {
    if (graphics != nullptr) GdipDeleteGraphics(graphics);
    if (bitmap != nullptr) GdipDisposeImage(bitmap);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
};

// A point of a fixed spread over the design area, the i-th of many, with a
// fraction of a pixel that changes from call to call.
PointF Spread(int i) {
  return {static_cast<float>((i * 397) % 1100) - 550.0f + static_cast<float>(i % 7) * 0.13f,
          static_cast<float>((i * 211) % 1000) - 500.0f + static_cast<float>(i % 5) * 0.17f};
}

struct Cost {
  double cpuMicroseconds;
  double wallMicroseconds;
};

// The medians over rounds of the cost of one call. Each round makes calls
// until it has taken a fifth of a second of thread time (Wine counts it in
// 10 ms ticks).
Cost Median(int rounds, const std::function<void(int)>& call) {
  constexpr double kRoundSeconds = 0.2;
  std::vector<double> cpu;
  std::vector<double> wall;
  int i = 0;
  for (int round = 0; round < rounds; ++round) {
    const double cpuStart = ThreadSeconds();
    const double wallStart = WallSeconds();
    int calls = 0;
    double elapsed = 0.0;
    while (elapsed < kRoundSeconds) {
      for (int batch = 0; batch < 16; ++batch) call(i++);
      calls += 16;
      elapsed = ThreadSeconds() - cpuStart;
    }
    cpu.push_back(elapsed * 1e6 / calls);
    wall.push_back((WallSeconds() - wallStart) * 1e6 / calls);
  }
  std::sort(cpu.begin(), cpu.end());
  std::sort(wall.begin(), wall.end());
  return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

void Row(const std::string& what, const Cost& cost) {
  std::printf("| %-62s | %8.2f | %8.2f |\n", what.c_str(), cost.cpuMicroseconds, cost.wallMicroseconds);
}

void Header(const std::string& title) { std::printf("\n| %-62s | cpu us | wall us |\n|---|---|---|\n", title.c_str()); }

// The objects the figures are drawn with.
struct Inks {
  GpBrush* brush = nullptr;
  GpPen* pen = nullptr;
  Inks() {
    GdipCreateSolidFill(kBandColour, &brush);
    GdipCreatePen2(brush, kTraceWidth, UnitWorld, &pen);
  }
  ~Inks() {
    if (pen != nullptr) GdipDeletePen(pen);
    if (brush != nullptr) GdipDeleteBrush(brush);
  }
  Inks(const Inks&) = delete;
  Inks& operator=(const Inks&) = delete;
};

// The scope's own figures about a target's point, design units.
void Triangle(GpGraphics* g, GpPen* pen, PointF p) {
  const PointF corners[3] = {{p.X, p.Y - 8.0f}, {p.X - 6.928f, p.Y + 4.0f}, {p.X + 6.928f, p.Y + 4.0f}};
  GdipDrawPolygon(g, pen, corners, 3);
}
void FilledTriangle(GpGraphics* g, GpBrush* brush, PointF p) {
  const PointF corners[3] = {{p.X, p.Y - 8.0f}, {p.X - 6.928f, p.Y + 4.0f}, {p.X + 6.928f, p.Y + 4.0f}};
  GdipFillPolygon(g, brush, corners, 3, FillModeAlternate);
}
void Circle(GpGraphics* g, GpPen* pen, PointF p) { GdipDrawEllipse(g, pen, p.X - 5.5f, p.Y - 5.5f, 11.0f, 11.0f); }
// A leader of a length (design units) along a heading that turns from call to call.
void Leader(GpGraphics* g, GpPen* pen, PointF p, float length, int i) {
  const float heading = static_cast<float>((i * 37) % 360) * kPi / 180.0f;
  GdipDrawLine(g, pen, p.X, p.Y, p.X + length * std::sin(heading), p.Y - length * std::cos(heading));
}

// At 0.2 design units a knot.
float LeaderUnits(int knots) { return static_cast<float>(knots) * 0.2f; }

void FigureCosts(int width, int height, int rounds) {
  Target t(width, height, static_cast<float>(width) / kDesignWidth);
  Inks inks;
  Header("At " + std::to_string(width) + "x" + std::to_string(height) + ", pen " +
         std::to_string(kTraceWidth * t.scaleX).substr(0, 4) + " px");
  Row("AI triangle, drawn", Median(rounds, [&](int i) { Triangle(t.graphics, inks.pen, Spread(i)); }));
  Row("player circle, drawn", Median(rounds, [&](int i) { Circle(t.graphics, inks.pen, Spread(i)); }));
  Row("triangle, filled (picked)", Median(rounds, [&](int i) { FilledTriangle(t.graphics, inks.brush, Spread(i)); }));
  Row("history dot (filled circle of radius 2)", Median(rounds, [&](int i) {
        const PointF p = Spread(i);
        GdipFillEllipse(t.graphics, inks.brush, p.X - 2.0f, p.Y - 2.0f, 4.0f, 4.0f);
      }));
  for (int knots : {150, 250, 500}) {
    Row("leader of " + std::to_string(knots) + " kt, turning",
        Median(rounds, [&](int i) { Leader(t.graphics, inks.pen, Spread(i), LeaderUnits(knots), i); }));
  }
  Row("leader of 250 kt, wholly outside the element", Median(rounds, [&](int i) {
        Leader(t.graphics, inks.pen, {2000.0f, 2000.0f}, LeaderUnits(250), i);
      }));
}

// The same leader in pixels at 1252 x 1104 with a pen of each width: the
// thin pens against the wide.
void WidthCosts(int rounds) {
  Target t(1252, 1104, 1.0f);
  Inks inks;
  Header("Leader of 250 kt at 1252x1104 by pen width");
  for (float width : {1.0f, 1.4f, 1.5f, 2.0f, 3.0f}) {
    GdipSetPenWidth(inks.pen, width);
    char what[80];
    std::snprintf(what, sizeof what, "pen %.1f px", static_cast<double>(width));
    Row(what, Median(rounds, [&](int i) { Leader(t.graphics, inks.pen, Spread(i), LeaderUnits(250), i); }));
  }
}

// A 2-pixel line by its bounding box: the same length level, vertical and
// diagonal, and longer.
void BoxCosts(int rounds) {
  Target t(1252, 1104, 1.0f);
  Inks inks;
  Header("A line of a 2-pixel pen at 1252x1104 by its box");
  for (float length : {25.0f, 50.0f, 100.0f, 200.0f}) {
    for (int degrees : {0, 45}) {
      const float a = static_cast<float>(degrees) * kPi / 180.0f;
      char what[80];
      std::snprintf(what, sizeof what, "%.0f px at %d degrees (box %.0f px)", static_cast<double>(length), degrees,
                    static_cast<double>((2.0f + length * std::sin(a)) * (2.0f + length * std::cos(a))));
      Row(what, Median(rounds, [&](int i) {
            const PointF p = Spread(i);
            GdipDrawLine(t.graphics, inks.pen, p.X, p.Y, p.X + length * std::sin(a), p.Y - length * std::cos(a));
          }));
    }
  }
}

// The same figures on a small bitmap, in pixels, and with a clip about them.
void ElementCosts(int rounds) {
  Inks inks;
  Header("A 2-pixel leader of 250 kt and a circle by element and clip");
  for (int side : {64, 256, 1252}) {
    Target t(side, side, 1.0f);
    GdipResetWorldTransform(t.graphics);
    const float c = static_cast<float>(side) * 0.5f;
    Row("on a " + std::to_string(side) + "x" + std::to_string(side) + " bitmap, leader", Median(rounds, [&](int i) {
          Leader(t.graphics, inks.pen, {c, c}, LeaderUnits(250), i);
        }));
    Row("on a " + std::to_string(side) + "x" + std::to_string(side) + " bitmap, circle", Median(rounds, [&](int) {
          Circle(t.graphics, inks.pen, {c, c});
        }));
  }
  Target t(1252, 1104, 1.0f);
  GdipResetWorldTransform(t.graphics);
  Row("1252x1104, clipped to the leader's box (clip set per call)", Median(rounds, [&](int i) {
        const float length = LeaderUnits(250);
        GdipSetClipRect(t.graphics, 600.0f - length - 2.0f, 500.0f - length - 2.0f, 2.0f * length + 4.0f,
                        2.0f * length + 4.0f, CombineModeReplace);
        Leader(t.graphics, inks.pen, {600.0f, 500.0f}, length, i);
        GdipResetClip(t.graphics);
      }));
  Row("1252x1104, no transform, leader", Median(rounds, [&](int i) {
        Leader(t.graphics, inks.pen, {600.0f, 500.0f}, LeaderUnits(250), i);
      }));
  t.DesignTransform();
  Row("1252x1104, design transform (translation), leader", Median(rounds, [&](int i) {
        Leader(t.graphics, inks.pen, {-26.0f, -52.0f}, LeaderUnits(250), i);
      }));
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--rounds" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      rounds = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N]\n", argv[0]);
      return 2;
    }
  }
  // The canvas starts GDI+ for the process.
  std::string error;
  const auto canvas = sim::Canvas::Create(16, 16, error);
  if (!canvas) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("The scope's figures into a premultiplied bitmap, medians of %d rounds\n", rounds);
  FigureCosts(626, 552, rounds);
  FigureCosts(1252, 1104, rounds);
  WidthCosts(rounds);
  BoxCosts(rounds);
  ElementCosts(rounds);
  return 0;
}
