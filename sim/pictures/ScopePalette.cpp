#include "ScopePalette.h"

#include <cstddef>

#include "drawing/ScopeColours.h"

namespace sim {

namespace {

constexpr int kLevels = 15;

int Red(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
int Green(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

// Adding half the divisor rounds to nearest: 255 at level 8 gives (2040 + 7) / 15 = 136.
uint32_t Scaled(uint32_t rgb, int level) {
  const auto scale = [level](int channel) { return static_cast<uint32_t>((channel * level + kLevels / 2) / kLevels); };
  return scale(Red(rgb)) << 16 | scale(Green(rgb)) << 8 | scale(Blue(rgb));
}

// Not a colour of the module: the levels of white lie between those of the
// grey and give the grey text's anti-aliased edges and the mixes of colours
// where shapes overlap a near neutral entry.
constexpr uint32_t kNeutralWhite = 0xFFFFFF;

}  // namespace

// Black (the clear colour) first, then the module's colours in its order
// with the neutral white after the grey. The order decides between two
// entries equally near a pixel; this one is the order the palette had
// before the alert's red joined it, so pictures without red stay the same.
ScopePalette::ScopePalette() {
  colours_.push_back(0x000000);
  const auto addLevels = [this](uint32_t rgb) {
    for (int level = kLevels; level >= 1; --level) colours_.push_back(Scaled(rgb, level));
  };
  for (const uint32_t argb : pelmora::colours::kScopeColours) {
    const uint32_t rgb = argb & 0xFFFFFF;
    if (rgb == 0) continue;  // black's levels are black
    addLevels(rgb);
    if (argb == pelmora::colours::kBackgroundGrey) addLevels(kNeutralWhite);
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
