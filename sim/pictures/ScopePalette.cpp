/*
 * Builds the fixed colour table once and maps pixels to it by the smallest squared RGB distance.
 * Each answer is remembered, so a repeated colour is searched for only once.
 */
#include "ScopePalette.h"

#include <cstddef>

namespace sim {

namespace {

constexpr uint32_t kBases[] = {
    0xB4B4B4,  // rings, azimuth lines, sweep
    0xFFFFFF,
    0xFF6E00, 0xFF9600, 0xFFC800, 0xFFFF00, 0xC8FF00,  // altitude bands, lowest first
    0x00FFFF,  // measuring line and labels
    0x32FF32,  // heading wedge
};
constexpr int kLevels = 15;

int Red(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
int Green(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

// Adding half the divisor rounds to nearest: 255 at level 8 gives (2040 + 7) / 15 = 136.
uint32_t Scaled(uint32_t rgb, int level) {
  const auto scale = [level](int channel) { return static_cast<uint32_t>((channel * level + kLevels / 2) / kLevels); };
  return scale(Red(rgb)) << 16 | scale(Green(rgb)) << 8 | scale(Blue(rgb));
}

}  // namespace

ScopePalette::ScopePalette() {
  colours_.push_back(0x000000);
  for (uint32_t base : kBases) {
    // Level 0 is left out, as black already stands at index 0. Base b at a level lies at 1 + 15b +
    // (15 - level).
    for (int level = kLevels; level >= 1; --level) colours_.push_back(Scaled(base, level));
  }
}

uint8_t ScopePalette::IndexOf(uint32_t argb) {
  const uint32_t rgb = argb & 0xFFFFFF;
  const auto cached = nearest_.find(rgb);
  if (cached != nearest_.end()) return cached->second;
  std::size_t best = 0;
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so entry 0 is always taken first.
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    const int dr = Red(rgb) - Red(colours_[i]);
    const int dg = Green(rgb) - Green(colours_[i]);
    const int db = Blue(rgb) - Blue(colours_[i]);
    const int distance = dr * dr + dg * dg + db * db;
    // Strictly less, so a tie goes to the lower index.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  const auto index = static_cast<uint8_t>(best);
  nearest_.emplace(rgb, index);
  return index;
}

}  // namespace sim
