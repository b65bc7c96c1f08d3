/*
 * Converts a drawn aircraft into NM and per-second rates for the pair test, and writes a time in
 * seconds as label text.
 */
#include "Encounter.h"

#include <algorithm>
#include <cmath>

#include "core/Units.h"

namespace pelmora {

namespace {

constexpr double kSecondsPerHour = 3600.0;

}  // namespace

Mover MoverOnScope(gdip::PointF scopePoint, float unitsPerNm, double trackDegrees, double groundSpeedKnots,
                   double altitudeFeet, double feetPerMinute) {
  const double track = trackDegrees * kRadiansPerDegree;
  const double nmPerSecond = groundSpeedKnots / kSecondsPerHour;
  Mover mover;
  mover.xNm = scopePoint.X / unitsPerNm;
  mover.yNm = scopePoint.Y / unitsPerNm;
  mover.xNmPerSecond = nmPerSecond * std::sin(track);
  // At 360 knots, track 0 gives x 0 and y -0.1 NM per second, and track 90 gives x 0.1.
  mover.yNmPerSecond = -nmPerSecond * std::cos(track);  // y grows downwards
  mover.altitudeFeet = altitudeFeet;
  mover.feetPerSecond = feetPerMinute / kSecondsPerMinute;
  return mover;
}

bool IsFinite(const Mover& m) {
  return std::isfinite(m.xNm) && std::isfinite(m.yNm) && std::isfinite(m.xNmPerSecond) &&
         std::isfinite(m.yNmPerSecond) && std::isfinite(m.altitudeFeet) && std::isfinite(m.feetPerSecond);
}

void FormatCpaLabel(gdip::Char* label, size_t capacity, double seconds) {
  if (capacity == 0) return;
  constexpr long kLongest = 99 * 60 + 59;
  long whole = 0;
  // NaN fails the first test and stays 0. The cap is tested before the cast, so no huge value
  // reaches long; 59.6 becomes 60 and reads 1:00.
  if (seconds > 0.0) whole = seconds < kLongest ? static_cast<long>(std::floor(seconds + 0.5)) : kLongest;
  const long minutes = whole / 60;
  const long rest = whole % 60;
  char text[12] = "CPA ";
  int length = 4;
  // Minutes below 10 get no leading zero: 65 reads 1:05, 754 reads 12:34.
  if (minutes >= 10) text[length++] = static_cast<char>('0' + minutes / 10);
  text[length++] = static_cast<char>('0' + minutes % 10);
  text[length++] = ':';
  text[length++] = static_cast<char>('0' + rest / 10);
  text[length++] = static_cast<char>('0' + rest % 10);
  size_t written = 0;
  // One place is kept for the terminator: a capacity of 4 yields just CPA.
  for (int i = 0; i < length && written + 1 < capacity; ++i) label[written++] = static_cast<gdip::Char>(text[i]);
  label[written] = 0;
}

}  // namespace pelmora
