#include "MapPlacement.h"

#include <cmath>
#include <cstdint>

#include "core/Units.h"

namespace pelmora {

namespace {

// Radians a unit, by the targets' own degrees-to-radians factor.
constexpr double kRadiansPerUnit = 360.0 / 4294967296.0 * kRadiansPerDegreeRounded;
// The table steps 2^20 units (about 0.09 degrees) over half a turn; the
// rest of an angle is below 1.6e-3 radians, where the series' next terms
// are below 1e-19.
constexpr int kStepShift = 20;
constexpr int kSteps = (1 << (31 - kStepShift)) + 1;

struct Table {
  double sine[kSteps];
  double cosine[kSteps];
  Table() {
    for (int i = 0; i < kSteps; ++i) {
      const double radians = static_cast<double>(static_cast<uint64_t>(i) << kStepShift) * kRadiansPerUnit;
      sine[i] = std::sin(radians);
      cosine[i] = std::cos(radians);
    }
  }
};

const Table& TableOnce() {
  static const Table table;
  return table;
}

}  // namespace

// sin(a + b) and cos(a + b) from the table's a and the series of the small
// rest b; a negative angle by the symmetries, never by adding a turn (the
// factor above makes a turn not quite 2 pi).
SineCosine SineCosineOf(int32_t angle) {
  const Table& table = TableOnce();
  const uint32_t magnitude = angle < 0 ? 0u - static_cast<uint32_t>(angle) : static_cast<uint32_t>(angle);
  const uint32_t step = magnitude >> kStepShift;
  const double b = static_cast<double>(magnitude & ((1u << kStepShift) - 1)) * kRadiansPerUnit;
  const double b2 = b * b;
  const double sinB = b * (1.0 - b2 / 6.0 * (1.0 - b2 / 20.0));
  const double cosB = 1.0 - b2 / 2.0 * (1.0 - b2 / 12.0 * (1.0 - b2 / 30.0));
  const double sine = table.sine[step] * cosB + table.cosine[step] * sinB;
  const double cosine = table.cosine[step] * cosB - table.sine[step] * sinB;
  return {angle < 0 ? -sine : sine, cosine};
}

}  // namespace pelmora
