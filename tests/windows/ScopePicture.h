// Pictures of the scope read back from PNG files, and the checks that hold
// the Windows build's picture (drawn by Wine's GDI+) against the scope's
// geometry and against the Linux picture (libgdiplus) of the same scene.
//
// The two GDI+ implementations differ in anti-aliasing (Wine draws ellipses
// without it) and in fonts, so nothing here compares pixel for pixel: rings
// are looked for within a pixel or two of where the zoom step puts them,
// target colours are told apart by hue, and whole pictures are compared by
// the mean colour of square cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace picture {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // row after row from the top

  // The pixel, or 0 (transparent black) outside the picture.
  uint32_t At(int x, int y) const;
};

// Reads a PNG file through GDI+ (libgdiplus here).
bool LoadPng(const std::string& path, Picture& picture, std::string& error);

int Red(uint32_t argb);
int Green(uint32_t argb);
int Blue(uint32_t argb);

// Ink of the rings, azimuth lines and their labels: a neutral grey, at
// least partly covering the pixel.
bool IsGreyInk(uint32_t argb);

// The altitude band (0-4) whose colour has this pixel's hue, or -1. Hue
// alone decides, so an anti-aliased edge over black, which darkens all
// channels alike, keeps its band; greys and mixtures with grey have none.
int BandOf(uint32_t argb);

// Ink of the measuring tools' overlay: the lines' cyan (0, 255, 255),
// green and blue alike and well above red; or the heading wedge's faint
// green (alpha 50: (10, 50, 10) over black), green well above red and
// blue, which are alike. Also anti-aliased over black or laid over the grey
// of a ring or an azimuth line, but no grey and no band colour.
bool IsMeasureInk(uint32_t argb);

// Pixels of measuring ink in the whole picture.
int MeasurePixels(const Picture& picture);

// The share of pixels that are exactly opaque black.
double BlackFraction(const Picture& picture);

// Pixels per altitude band, BandOf over the whole picture.
std::array<int, 5> BandPixels(const Picture& picture);

// The radii, in design units, of the rings that a zoom step 6-20 draws;
// empty for any other step.
std::vector<double> RingRadii(int zoomStep);

// The scope's design area is 1252 x 1104 units centred on the own aircraft
// and stretched over the whole picture. Of the twelve bearings halfway
// between the azimuth lines (15, 45, ... 345 degrees), counts those where
// grey ink lies within `tolerancePx` pixels (across and down) of the point
// where the circle of `radius` units crosses the bearing.
int GreyBearingsOnCircle(const Picture& picture, double radius, double tolerancePx);

struct RegionDifference {
  double meanLevels = 0;      // mean over cells of the largest channel difference
  int worstLevels = 0;        // the largest of them
  double differingShare = 0;  // share of cells that differ by more than the limit
};

// Compares the mean colours of cellPx x cellPx cells of two pictures of one
// size; a cell differs when a channel's means are more than limitLevels
// apart.
RegionDifference CompareRegions(const Picture& a, const Picture& b, int cellPx, int limitLevels);

}  // namespace picture
