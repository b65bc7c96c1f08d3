#include "OwnClimb.h"

#include <cmath>

#include "core/Units.h"

namespace pelmora {

double OwnClimb::Update(double nowSeconds, double altitudeFeet) {
  if (!std::isfinite(nowSeconds) || !std::isfinite(altitudeFeet)) {
    count_ = 0;
    return 0.0;
  }
  if (count_ > 0 && nowSeconds < newest_.seconds) count_ = 0;  // the clock went back: start over from here
  if (count_ == 0 || nowSeconds - newest_.seconds >= kSampleSeconds) {
    older_ = newest_;
    newest_ = {nowSeconds, altitudeFeet};
    if (count_ < 2) ++count_;
  }
  // Samples are 4 s apart: the newest is old enough, or else the one before.
  const Sample* base = nullptr;
  if (nowSeconds - newest_.seconds >= kSampleSeconds) {
    base = &newest_;
  } else if (count_ == 2) {
    base = &older_;
  }
  if (base == nullptr) return 0.0;
  return (altitudeFeet - base->feet) * kSecondsPerMinute / (nowSeconds - base->seconds);
}

}  // namespace pelmora
