// The element sizes a scope draws at. A host may report any size; these
// are the ones the module draws a scope for.
#pragma once

#include <cstdint>

namespace pelmora::gdi {

// The longest side, in pixels, of an element the scope is drawn on: more
// than an 8K monitor's width, and pelmora-sim's largest. Far beyond it
// libgdiplus lays the design's text out at sizes FreeType refuses (at
// 626 x 80,000 pixels it did; 626 x 70,000 and 16,384 x 16,384 still drew
// right), and from then on the process draws no text and aborts in its
// next image copy. A frame of a larger element shows the black clear only.
constexpr int32_t kLargestElementSidePixels = 8192;

// An element of fewer than one pixel a side has nothing to draw.
inline bool HasPixels(int32_t width, int32_t height) { return width >= 1 && height >= 1; }

inline bool ScopeFits(int32_t width, int32_t height) {
  return HasPixels(width, height) && width <= kLargestElementSidePixels && height <= kLargestElementSidePixels;
}

}  // namespace pelmora::gdi
