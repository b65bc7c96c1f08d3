// The zoom steps the gauge chooses from, 6 (1 NM) to 20 (500 NM): each
// step's display range and the distance between its range rings.
#pragma once

#include <cstdint>

namespace pelmora {

constexpr int32_t kMinZoomStep = 6;
constexpr int32_t kMaxZoomStep = 20;

struct ZoomStep {
  double rangeNm;        // centre to the top or bottom edge
  double ringSpacingNm;  // where the range is no multiple of it (steps 9 and 14), the outermost ring falls short
};

// Null for a step outside the table, which draws the black background only.
const ZoomStep* ZoomStepOf(int32_t step);

}  // namespace pelmora
