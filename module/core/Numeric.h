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

// std::fmod(x, y) for y > 0, to the last bit, with the usual case of x in
// [0, 2y) inline: there the remainder is x or x - y, and x - y is exact
// as x lies within a factor of two of y. fmod is a library call, and the
// scope wraps bearings for every target of every frame.
inline double WrappedFmod(double x, double y) {
  if (x >= 0.0 && x < 2.0 * y) return x >= y ? x - y : x;
  return std::fmod(x, y);
}

// Degrees into [0, 360): fmod's remainder, made positive; a tiny negative
// remainder plus 360 rounds to 360, which is 0.
inline double WrapDegrees(double degrees) {
  const double wrapped = std::fmod(degrees, 360.0);
  const double positive = wrapped < 0.0 ? wrapped + 360.0 : wrapped;
  return positive >= 360.0 ? 0.0 : positive;
}

}  // namespace pelmora
