/*
 * Looks up a zoom step's range and ring spacing in a constant table, checking the bounds before it
 * indexes.
 */
#include "ZoomSteps.h"

namespace pelmora {

namespace {

constexpr ZoomStep kZoomSteps[kMaxZoomStep - kMinZoomStep + 1] = {
    {1.0, 0.5},    {1.5, 0.5},    {2.0, 0.5},    {3.5, 1.0},    {5.0, 1.0},      // 6 to 10
    {10.0, 2.0},   {15.0, 5.0},   {20.0, 5.0},   {35.0, 10.0},  {50.0, 10.0},    // 11 to 15
    {100.0, 20.0}, {150.0, 50.0}, {200.0, 50.0}, {350.0, 50.0}, {500.0, 100.0},  // 16 to 20
};

}  // namespace

const ZoomStep* ZoomStepOf(int32_t step) {
  if (step < kMinZoomStep || step > kMaxZoomStep) return nullptr;
  // Step 6 is row 0, step 20 row 14.
  return &kZoomSteps[step - kMinZoomStep];
}

}  // namespace pelmora
