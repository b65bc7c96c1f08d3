// How far two pictures of the same size differ, pixel by pixel, for the
// comparisons that allow a premultiplied copy to round a channel by a level.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

struct PixelDifference {
  long pixels = 0;     // any channel differs
  long beyondOne = 0;  // a channel differs by more than one level
};

inline PixelDifference ComparePixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  PixelDifference d;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      largest = std::max(largest, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    }
    d.pixels += largest > 0 ? 1 : 0;
    d.beyondOne += largest > 1 ? 1 : 0;
  }
  return d;
}
