// Where the scope's text time goes, measured against whichever GDI+ the
// program is linked with: libgdiplus on Linux, gdiplus.dll in the Windows
// flavour (run under Wine). Every case draws into a device context of the
// element's size through a graphics object set up as the scope sets up its
// own (world transform, anti-aliasing, the label font and format), at
// positions spread over the element, and prints the median cost per call.
//
//   pelmora-text-cost [--size WxH] [--rounds N]
//
// The cases: GdipDrawString by string length and by font, with and without
// the string format; a data block as one call with line breaks against four
// calls (and whether the two give the same pixels); the alignment call made
// before each block; a string wholly outside the element; and the pieces of
// a bitmap cache (clearing a small premultiplied bitmap, drawing a string
// into it, copying it onto the element). Last, how libgdiplus places text:
// for how many sub-pixel offsets a string gives the same pixels as at a
// whole pixel.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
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
constexpr float kLabelPoints = 6.0f;   // the data blocks' default size
constexpr float kRangePoints = 10.0f;  // ring and measurement labels
constexpr Argb kBandColour = 0xFFFF9600;

std::basic_string<Char> Text(const char* narrow) {
  std::basic_string<Char> text;
  for (const char* c = narrow; *c != '\0'; ++c) text.push_back(static_cast<Char>(static_cast<unsigned char>(*c)));
  return text;
}

// The GDI+ objects of one measuring run, made as the scope makes its own.
struct Scene {
  std::unique_ptr<sim::Canvas> canvas;
  GpGraphics* graphics = nullptr;
  GpFontFamily* family = nullptr;
  GpFont* labelFont = nullptr;
  GpFont* rangeFont = nullptr;
  GpBrush* brush = nullptr;
  GpStringFormat* format = nullptr;
  float scaleX = 1.0f;
  float scaleY = 1.0f;

  bool Make(int width, int height, std::string& error) {
    canvas = sim::Canvas::Create(width, height, error);
    if (!canvas) return false;
    if (GdipCreateFromHDC(canvas->Dc(), &graphics) != Ok) {
      error = "no graphics object for the canvas";
      return false;
    }
    scaleX = static_cast<float>(width / kDesignWidth);
    scaleY = static_cast<float>(height / kDesignHeight);
    SetDesignTransform(graphics);
    GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
    GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
    GdipGraphicsClear(graphics, 0xFF000000);
    GdipCreateFontFamilyFromName(Text("Tahoma").c_str(), nullptr, &family);
    GdipCreateFont(family, kLabelPoints, FontStyleRegular, UnitPoint, &labelFont);
    GdipCreateFont(family, kRangePoints, FontStyleRegular, UnitPoint, &rangeFont);
    GdipCreateSolidFill(kBandColour, &brush);
    GdipCreateStringFormat(0, 0, &format);
    GdipSetStringFormatAlign(format, StringAlignmentCenter);
    return true;
  }
  void SetDesignTransform(GpGraphics* target) const {
    GdipResetWorldTransform(target);
    GdipScaleWorldTransform(target, scaleX, scaleY, MatrixOrderPrepend);
    GdipTranslateWorldTransform(target, kDesignWidth * 0.5f, kDesignHeight * 0.5f, MatrixOrderPrepend);
  }
  ~Scene() {
    // libgdiplus aborts when fonts outlive GDI+, which the canvas never shuts down.
    if (format != nullptr) GdipDeleteStringFormat(format);
    if (brush != nullptr) GdipDeleteBrush(brush);
    if (rangeFont != nullptr) GdipDeleteFont(rangeFont);
    if (labelFont != nullptr) GdipDeleteFont(labelFont);
    if (family != nullptr) GdipDeleteFontFamily(family);
    if (graphics != nullptr) GdipDeleteGraphics(graphics);
  }
};

// A point of a fixed spread over the design area, the i-th of many.
PointF Spread(int i) {
  return {static_cast<float>((i * 397) % 1100) - 550.0f, static_cast<float>((i * 211) % 1000) - 500.0f};
}

// The median over rounds of the cost of one call, in microseconds. Each
// round makes calls until it has taken a quarter of a second.
double MedianMicroseconds(int rounds, const std::function<void(int)>& call) {
  constexpr double kRoundSeconds = 0.25;
  std::vector<double> perCall;
  int i = 0;
  for (int round = 0; round < rounds; ++round) {
    const double start = ThreadSeconds();
    int calls = 0;
    double elapsed = 0.0;
    while (elapsed < kRoundSeconds) {
      for (int batch = 0; batch < 16; ++batch) call(i++);
      calls += 16;
      elapsed = ThreadSeconds() - start;
    }
    perCall.push_back(elapsed * 1e6 / calls);
  }
  std::sort(perCall.begin(), perCall.end());
  return perCall[perCall.size() / 2];
}

void Row(const std::string& what, double microseconds) {
  std::printf("| %-58s | %9.2f |\n", what.c_str(), microseconds);
}

void StringCosts(Scene& s, int rounds) {
  std::printf("\n| GdipDrawString, one call | us per call |\n|---|---|\n");
  const char* byLength[] = {"A", "AAX", "AAX100", "12500FT", "PLAYER001", "ABCDEFGHIJKL", "ABCDEFGHIJKLMNOP"};
  for (const char* narrow : byLength) {
    const auto text = Text(narrow);
    Row(std::to_string(text.size()) + " characters, label font (6 pt), centred", MedianMicroseconds(rounds, [&](int i) {
          const PointF p = Spread(i);
          const RectF layout = {p.X, p.Y, 0.0f, 0.0f};
          GdipDrawString(s.graphics, text.c_str(), -1, s.labelFont, &layout, s.format, s.brush);
        }));
  }
  const auto callsign = Text("AAX100");
  struct FontCase {
    const char* name;
    GpFont* font;
    GpStringFormat* format;
  } fonts[] = {{"6 characters, label font (6 pt), no format", s.labelFont, nullptr},
               {"6 characters, range font (10 pt), no format", s.rangeFont, nullptr},
               {"6 characters, range font (10 pt), centred", s.rangeFont, s.format}};
  for (const FontCase& f : fonts) {
    Row(f.name, MedianMicroseconds(rounds, [&](int i) {
          const PointF p = Spread(i);
          const RectF layout = {p.X, p.Y, 0.0f, 0.0f};
          GdipDrawString(s.graphics, callsign.c_str(), -1, f.font, &layout, f.format, s.brush);
        }));
  }
  Row("6 characters wholly outside the element", MedianMicroseconds(rounds, [&](int i) {
        const RectF layout = {2000.0f + static_cast<float>(i % 7), 1500.0f, 0.0f, 0.0f};
        GdipDrawString(s.graphics, callsign.c_str(), -1, s.labelFont, &layout, s.format, s.brush);
      }));
  Row("GdipSetStringFormatAlign (made before every block)",
      MedianMicroseconds(rounds, [&](int) { GdipSetStringFormatAlign(s.format, StringAlignmentCenter); }));
}

// A data block's four lines, 1.2 line heights apart, as the scope draws them.
const char* const kBlockLines[] = {"AAX100", "12500FT", "270", "350KTS"};

void DrawBlockAsFourCalls(Scene& s, PointF origin, float lineHeight) {
  for (int k = 0; k < 4; ++k) {
    const auto text = Text(kBlockLines[k]);
    const RectF layout = {origin.X, origin.Y + static_cast<float>(k) * lineHeight, 0.0f, 0.0f};
    GdipDrawString(s.graphics, text.c_str(), -1, s.labelFont, &layout, s.format, s.brush);
  }
}

void DrawBlockAsOneCall(Scene& s, PointF origin) {
  std::string joined =
      std::string(kBlockLines[0]) + "\n" + kBlockLines[1] + "\n" + kBlockLines[2] + "\n" + kBlockLines[3];
  const auto text = Text(joined.c_str());
  const RectF layout = {origin.X, origin.Y, 0.0f, 0.0f};
  GdipDrawString(s.graphics, text.c_str(), -1, s.labelFont, &layout, s.format, s.brush);
}

long DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  long differing = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) differing += a[i] != b[i] ? 1 : 0;
  return differing;
}

void BlockCosts(Scene& s, int rounds) {
  float points = 0.0f;
  GdipGetFontSize(s.labelFont, &points);
  const float lineHeight = points * 1.2f;
  std::printf("\n| A data block of four lines | us per block |\n|---|---|\n");
  Row("four calls, one per line",
      MedianMicroseconds(rounds, [&](int i) { DrawBlockAsFourCalls(s, Spread(i), lineHeight); }));
  Row("one call with line breaks", MedianMicroseconds(rounds, [&](int i) { DrawBlockAsOneCall(s, Spread(i)); }));

  GdipGraphicsClear(s.graphics, 0xFF000000);
  DrawBlockAsFourCalls(s, {0.0f, 0.0f}, lineHeight);
  const std::vector<uint32_t> four = s.canvas->ReadPixels();
  GdipGraphicsClear(s.graphics, 0xFF000000);
  DrawBlockAsOneCall(s, {0.0f, 0.0f});
  std::printf("one call with line breaks against four calls: %ld pixels differ (line height %.2f design units)\n",
              DifferingPixels(four, s.canvas->ReadPixels()), lineHeight);
}

// A small premultiplied bitmap in a buffer of our own, with a graphics
// object drawing into it at the element's scale.
struct SmallBitmap {
  std::vector<uint32_t> pixels;
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  int width;
  int height;
  SmallBitmap(int w, int h) : pixels(static_cast<size_t>(w) * h, 0), width(w), height(h) {
    GdipCreateBitmapFromScan0(w, h, w * 4, kPixelFormat32bppPArgb, reinterpret_cast<unsigned char*>(pixels.data()),
                              &bitmap);
    GdipGetImageGraphicsContext(bitmap, &graphics);
    GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
  }
  ~SmallBitmap() {
    if (graphics != nullptr) GdipDeleteGraphics(graphics);
    if (bitmap != nullptr) GdipDisposeImage(bitmap);
  }
  SmallBitmap(const SmallBitmap&) = delete;
  SmallBitmap& operator=(const SmallBitmap&) = delete;
};

void CacheCosts(Scene& s, int rounds) {
  SmallBitmap small(64, 24);
  GdipScaleWorldTransform(small.graphics, s.scaleX, s.scaleY, MatrixOrderPrepend);
  const auto callsign = Text("AAX100");
  const RectF layout = {32.0f / s.scaleX, 4.0f / s.scaleY, 0.0f, 0.0f};
  std::printf("\n| Pieces of a bitmap cache (64 x 24 pixels) | us per call |\n|---|---|\n");
  Row("clear the bitmap", MedianMicroseconds(rounds, [&](int) { GdipGraphicsClear(small.graphics, 0); }));
  Row("clear, then draw the string into it", MedianMicroseconds(rounds, [&](int) {
        GdipGraphicsClear(small.graphics, 0);
        GdipDrawString(small.graphics, callsign.c_str(), -1, s.labelFont, &layout, s.format, s.brush);
      }));
  GdipResetWorldTransform(s.graphics);
  Row("copy it onto the element (GdipDrawImageRectI, whole pixels)", MedianMicroseconds(rounds, [&](int i) {
        const PointF p = Spread(i);
        GdipDrawImageRectI(s.graphics, small.bitmap, static_cast<int32_t>(p.X * s.scaleX) + s.canvas->Width() / 2,
                           static_cast<int32_t>(p.Y * s.scaleY) + s.canvas->Height() / 2, small.width, small.height);
      }));
  // The ink of six characters at 6 pt: about a third of the bitmap's width
  // and half its height.
  Row("copy only its ink (GdipDrawImagePointRectI, 24 x 10 of it)", MedianMicroseconds(rounds, [&](int i) {
        const PointF p = Spread(i);
        GdipDrawImagePointRectI(s.graphics, small.bitmap, static_cast<int32_t>(p.X * s.scaleX) + s.canvas->Width() / 2,
                                static_cast<int32_t>(p.Y * s.scaleY) + s.canvas->Height() / 2, 20, 7, 24, 10,
                                UnitPixel);
      }));
  Row("world transform to pixels and back (four calls)", MedianMicroseconds(rounds, [&](int) {
        s.SetDesignTransform(s.graphics);
        GdipResetWorldTransform(s.graphics);
      }));
  s.SetDesignTransform(s.graphics);

  // The whole frame drawn into a bitmap of our own, copied once.
  SmallBitmap frame(s.canvas->Width(), s.canvas->Height());
  s.SetDesignTransform(frame.graphics);
  GdipSetSmoothingMode(frame.graphics, SmoothingModeAntiAlias);
  Row("6 characters, into an element-sized bitmap instead", MedianMicroseconds(rounds, [&](int i) {
        const PointF p = Spread(i);
        const RectF at = {p.X, p.Y, 0.0f, 0.0f};
        GdipDrawString(frame.graphics, callsign.c_str(), -1, s.labelFont, &at, s.format, s.brush);
      }));
  GdipResetWorldTransform(s.graphics);
  Row("copy the element-sized bitmap onto the element", MedianMicroseconds(rounds, [&](int) {
        GdipDrawImageRectI(s.graphics, frame.bitmap, 0, 0, frame.width, frame.height);
      }));
  s.SetDesignTransform(s.graphics);
}

// Draws text at a whole pixel plus (dx, dy) into a small bitmap.
std::vector<uint32_t> RenderAt(Scene& s, SmallBitmap& small, const std::basic_string<Char>& text, float dx, float dy) {
  GdipResetWorldTransform(small.graphics);
  GdipScaleWorldTransform(small.graphics, s.scaleX, s.scaleY, MatrixOrderPrepend);
  GdipGraphicsClear(small.graphics, 0);
  const RectF layout = {(40.0f + dx) / s.scaleX, (8.0f + dy) / s.scaleY, 0.0f, 0.0f};
  GdipDrawString(small.graphics, text.c_str(), -1, s.labelFont, &layout, s.format, s.brush);
  return small.pixels;
}

// For how many of 32 sub-pixel offsets along x (then y) a string's pixels
// equal those at the whole pixel, or those one pixel further on: text placed
// on whole pixels shows up as 32 of 32.
void Placement(Scene& s) {
  constexpr int kSteps = 32;
  SmallBitmap small(80, 24);
  std::printf(
      "\n| Sub-pixel placement of a string (of %d offsets) | x: same or whole-pixel shift | y: same or shift |\n"
      "|---|---|---|\n",
      kSteps);
  for (const char* narrow : {"AAX100", "12500FT", "PLAYER001"}) {
    const auto text = Text(narrow);
    const std::vector<uint32_t> base = RenderAt(s, small, text, 0.0f, 0.0f);
    const std::vector<uint32_t> nextX = RenderAt(s, small, text, 1.0f, 0.0f);
    const std::vector<uint32_t> nextY = RenderAt(s, small, text, 0.0f, 1.0f);
    int sameX = 0;
    int sameY = 0;
    for (int step = 0; step < kSteps; ++step) {
      const float offset = static_cast<float>(step) / kSteps;
      const auto atX = RenderAt(s, small, text, offset, 0.0f);
      sameX += atX == base || atX == nextX ? 1 : 0;
      const auto atY = RenderAt(s, small, text, 0.0f, offset);
      sameY += atY == base || atY == nextY ? 1 : 0;
    }
    std::printf("| %-20s | %d | %d |\n", narrow, sameX, sameY);
  }
}

bool ParseSize(const char* text, int& width, int& height) {
  return std::sscanf(text, "%dx%d", &width, &height) == 2 && width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 626;
  int height = 552;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool hasValue = i + 1 < argc;
    if (flag == "--size" && hasValue && ParseSize(argv[i + 1], width, height)) {
      ++i;
    } else if (flag == "--rounds" && hasValue && std::atoi(argv[i + 1]) > 0) {
      rounds = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--size WxH] [--rounds N]\n", argv[0]);
      return 2;
    }
  }
  std::string error;
  Scene scene;
  if (!scene.Make(width, height, error)) {
    std::fprintf(stderr, "pelmora-text-cost: %s\n", error.c_str());
    return 1;
  }
  std::printf("Text on a %dx%d element, medians of %d rounds\n", width, height, rounds);
  StringCosts(scene, rounds);
  BlockCosts(scene, rounds);
  CacheCosts(scene, rounds);
  Placement(scene);
  std::fflush(stdout);
  return 0;
}
