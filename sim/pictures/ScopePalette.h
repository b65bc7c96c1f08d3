// A fixed palette for pictures of the scope: black, and each colour the
// module paints with (the module's own list, drawing/ScopeColours.h: the
// grey of rings and sweep, the five altitude bands, the measuring cyan, the
// wedge green, the alert red) and a neutral white at 15 brightness levels,
// which covers the anti-aliased edges that fade them into the black
// background. Fixed, so that the same frames always give the same file.
//
// A colour that is not an entry gets the nearest one (by the squared
// distance of its red, green and blue); the entries themselves stay exact.
// That is how the map comes out: its colours are the sector files' own (at
// half brightness), any of 16 million, and cannot all have an entry of
// their own, so a GIF shows each in the nearest of the scope's colours
// and their levels. PNGs keep every colour as it is.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sim {

class ScopePalette {
 public:
  ScopePalette();

  // 0xRRGGBB entries, black first; at most 256.
  const std::vector<uint32_t>& Colours() const { return colours_; }
  // The nearest entry to an ARGB pixel (alpha ignored: the scope is opaque).
  uint8_t IndexOf(uint32_t argb);

 private:
  std::vector<uint32_t> colours_;
  std::unordered_map<uint32_t, uint8_t> nearest_;
};

}  // namespace sim
