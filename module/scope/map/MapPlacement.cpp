/*
 * Builds the sine and cosine table on first use and shares that one instance afterwards.
 */
#include "MapPlacement.h"

#include <cmath>

namespace pelmora {

SineCosineTable::SineCosineTable() {
  for (int i = 0; i < kSteps; ++i) {
    // Widened before the shift because the last step, 2048 << 20 = 2^31, needed for angle
    // INT32_MIN, exceeds int.
    const double radians = static_cast<double>(static_cast<uint64_t>(i) << kStepShift) * kRadiansPerUnit;
    sine_[i] = std::sin(radians);
    cosine_[i] = std::cos(radians);
  }
}

const SineCosineTable& SineCosineTable::Once() {
  static const SineCosineTable table;
  return table;
}

}  // namespace pelmora
