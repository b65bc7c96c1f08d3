#include "ScopePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "GdiplusFlat.h"

namespace picture {

using namespace gdip;

namespace {

// The design size, pi and the zoom steps' rings are written out here again,
// not taken from the module: the checks hold the picture against an
// independent statement of the geometry.
constexpr double kDesignWidth = 1252.0;
constexpr double kDesignHeight = 1104.0;
constexpr double kPi = 3.14159265358979323846;

// Display range and ring spacing, in NM, of zoom steps 6 to 20.
struct RingRow {
  double rangeNm;
  double spacingNm;
};
constexpr RingRow kRingRows[] = {
    {1, 0.5}, {1.5, 0.5}, {2, 0.5},  {3.5, 1},  {5, 1},    {10, 2},   {15, 5},    {20, 5},
    {35, 10}, {50, 10},   {100, 20}, {150, 50}, {200, 50}, {350, 50}, {500, 100},
};

// Hue of each band's colour on the scale of Hue() below.
constexpr double kBandHue[5] = {110.0 / 255, 150.0 / 255, 200.0 / 255, 1.0, 2.0 - 200.0 / 255};
// Half the distance between the two closest band hues, less a margin.
constexpr double kBandHueTolerance = 0.06;

// 0 for pure red through 1 for yellow (red = green) to 2 for pure green;
// blue is not part of any band colour.
double Hue(int red, int green) {
  return red >= green ? static_cast<double>(green) / red : 2.0 - static_cast<double>(red) / green;
}

void EnsureGdiplus() {
  static uintptr_t token = 0;
  if (token != 0) return;
  const StartupInput input = {1, nullptr, 0, 0};
  GdiplusStartup(&token, &input, nullptr);
}

}  // namespace

uint32_t Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return argb[static_cast<size_t>(y) * width + x];
}

bool LoadPng(const std::string& path, Picture& picture, std::string& error) {
  EnsureGdiplus();
  const std::basic_string<Char> wide(path.begin(), path.end());
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromFile(wide.c_str(), &bitmap) != Ok) {
    error = "cannot read " + path;
    return false;
  }
  uint32_t width = 0;
  uint32_t height = 0;
  GdipGetImageWidth(bitmap, &width);
  GdipGetImageHeight(bitmap, &height);
  BitmapData data;
  std::memset(&data, 0, sizeof(data));
  const Rect all = {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  if (width == 0 || height == 0 ||
      GdipBitmapLockBits(bitmap, &all, kImageLockModeRead, kPixelFormat32bppArgb, &data) != Ok) {
    GdipDisposeImage(bitmap);
    error = "cannot read the pixels of " + path;
    return false;
  }
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.argb.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    const auto* row = static_cast<const unsigned char*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
    std::memcpy(&picture.argb[static_cast<size_t>(y) * width], row, static_cast<size_t>(width) * 4);
  }
  GdipBitmapUnlockBits(bitmap, &data);
  GdipDisposeImage(bitmap);
  return true;
}

int Red(uint32_t argb) { return (argb >> 16) & 0xFF; }
int Green(uint32_t argb) { return (argb >> 8) & 0xFF; }
int Blue(uint32_t argb) { return argb & 0xFF; }

// The rings' grey is (180, 180, 180); partial cover over black keeps the
// channels equal, rounding aside.
bool IsGreyInk(uint32_t argb) {
  const int r = Red(argb), g = Green(argb), b = Blue(argb);
  const int high = std::max({r, g, b});
  const int low = std::min({r, g, b});
  return high >= 60 && high - low <= 12;
}

int BandOf(uint32_t argb) {
  const int r = Red(argb), g = Green(argb), b = Blue(argb);
  const int high = std::max(r, g);
  // Too dark to judge the hue, or blue enough to be a mixture with grey.
  if (high < 80 || b * 4 > high) return -1;
  const double hue = Hue(r, g);
  for (int band = 0; band < 5; ++band) {
    if (std::fabs(hue - kBandHue[band]) <= kBandHueTolerance) return band;
  }
  return -1;
}

bool IsMeasureInk(uint32_t argb) {
  const int r = Red(argb), g = Green(argb), b = Blue(argb);
  const bool cyan = g - r >= 40 && std::abs(g - b) <= 8;
  const bool wedge = g - r >= 30 && g - b >= 30 && std::abs(r - b) <= 8;
  return cyan || wedge;
}

int MeasurePixels(const Picture& picture) {
  return static_cast<int>(std::count_if(picture.argb.begin(), picture.argb.end(), IsMeasureInk));
}

double BlackFraction(const Picture& picture) {
  if (picture.argb.empty()) return 0.0;
  const auto black = std::count(picture.argb.begin(), picture.argb.end(), 0xFF000000u);
  return static_cast<double>(black) / static_cast<double>(picture.argb.size());
}

std::array<int, 5> BandPixels(const Picture& picture) {
  std::array<int, 5> counts = {};
  for (const uint32_t pixel : picture.argb) {
    const int band = BandOf(pixel);
    if (band >= 0) ++counts[band];
  }
  return counts;
}

std::vector<double> RingRadii(int zoomStep) {
  std::vector<double> radii;
  if (zoomStep < 6 || zoomStep > 20) return radii;
  const RingRow& row = kRingRows[zoomStep - 6];
  const double unitsPerNm = kDesignHeight * 0.5 / row.rangeNm;
  for (double nm = row.spacingNm; nm <= row.rangeNm; nm += row.spacingNm) radii.push_back(unitsPerNm * nm);
  return radii;
}

int GreyBearingsOnCircle(const Picture& picture, double radius, double tolerancePx) {
  const double scaleX = picture.width / kDesignWidth;
  const double scaleY = picture.height / kDesignHeight;
  int found = 0;
  for (int i = 0; i < 12; ++i) {
    const double angle = (15.0 + 30.0 * i) * kPi / 180.0;
    const double x = picture.width * 0.5 + radius * std::cos(angle) * scaleX;
    const double y = picture.height * 0.5 + radius * std::sin(angle) * scaleY;
    // A square around the point rather than a walk along the ray: a ring
    // drawn without anti-aliasing is a chain of pixels that touch only at
    // their corners on the diagonals, and a ray slips between them there.
    // Pixel (i, j) has its centre at (i + 0.5, j + 0.5).
    bool hit = false;
    for (int py = static_cast<int>(std::ceil(y - tolerancePx - 0.5)); py + 0.5 <= y + tolerancePx && !hit; ++py) {
      for (int px = static_cast<int>(std::ceil(x - tolerancePx - 0.5)); px + 0.5 <= x + tolerancePx && !hit; ++px) {
        hit = IsGreyInk(picture.At(px, py));
      }
    }
    if (hit) ++found;
  }
  return found;
}

RegionDifference CompareRegions(const Picture& a, const Picture& b, int cellPx, int limitLevels) {
  RegionDifference result;
  if (a.width != b.width || a.height != b.height || cellPx <= 0) {
    result.meanLevels = result.worstLevels = 255;
    result.differingShare = 1.0;
    return result;
  }
  int cells = 0;
  int differing = 0;
  double total = 0;
  for (int top = 0; top < a.height; top += cellPx) {
    for (int left = 0; left < a.width; left += cellPx) {
      long sumA[3] = {0, 0, 0};
      long sumB[3] = {0, 0, 0};
      int count = 0;
      for (int y = top; y < std::min(top + cellPx, a.height); ++y) {
        for (int x = left; x < std::min(left + cellPx, a.width); ++x) {
          const uint32_t pa = a.At(x, y);
          const uint32_t pb = b.At(x, y);
          sumA[0] += Red(pa), sumA[1] += Green(pa), sumA[2] += Blue(pa);
          sumB[0] += Red(pb), sumB[1] += Green(pb), sumB[2] += Blue(pb);
          ++count;
        }
      }
      int difference = 0;
      for (int c = 0; c < 3; ++c) {
        difference = std::max(difference,
                              static_cast<int>(std::lround(std::labs(sumA[c] - sumB[c]) / static_cast<double>(count))));
      }
      ++cells;
      total += difference;
      result.worstLevels = std::max(result.worstLevels, difference);
      if (difference > limitLevels) ++differing;
    }
  }
  result.meanLevels = total / cells;
  result.differingShare = static_cast<double>(differing) / cells;
  return result;
}

}  // namespace picture
