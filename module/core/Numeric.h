// Conversions of values that come from outside (named variables, draw
// parameters, the host) where plain C++ casts would be undefined.
#pragma once

#include <cmath>
#include <cstdint>

namespace pelmora {

// Truncates towards zero; NaN reads as 0 and values beyond the 32-bit range
// saturate, where a plain cast would be undefined.
inline int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The same for the 32-bit float range: out-of-range doubles become
// infinities instead of undefined behaviour.
inline float ToFloat(double value) {
  if (value > 3.4028234663852886e38) return INFINITY;
  if (value < -3.4028234663852886e38) return -INFINITY;
  return static_cast<float>(value);
}

}  // namespace pelmora
