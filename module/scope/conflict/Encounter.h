// Two aircraft on straight tracks: whether they lose separation within a
// look-ahead, and when they pass closest. Pure arithmetic: no GDI+ calls, no
// host, no state. The pair test is inline: the conflict grid runs it some
// thousands of times a frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "GdiplusFlat.h"

namespace pelmora {

// One aircraft flying on at constant ground speed, track and vertical rate.
// Positions are in NM in one flat frame shared by every mover compared (the
// scope's own frame: x right, y down, turned with the scope); the results do
// not depend on how that frame is turned or where its origin lies.
struct Mover {
  double xNm = 0.0;
  double yNm = 0.0;
  double xNmPerSecond = 0.0;
  double yNmPerSecond = 0.0;
  double altitudeFeet = 0.0;
  double feetPerSecond = 0.0;  // climbing positive
};

// The mover of an aircraft drawn at scopePoint (design units from the scope
// centre, y down) at unitsPerNm, flying trackDegrees clockwise from straight
// up on the scope (its true track minus the scope's turn).
Mover MoverOnScope(gdip::PointF scopePoint, float unitsPerNm, double trackDegrees, double groundSpeedKnots,
                   double altitudeFeet, double feetPerMinute);

// Every field finite: a mover with a NaN or infinite value takes no part.
bool IsFinite(const Mover& mover);

// Separation minima and how far ahead to look. A limit of 0 is never
// broken; negative ones mean nothing (PredictEncounter does not check them,
// the detector finds nothing with them).
struct ConflictLimits {
  double lateralNm = 3.0;
  double verticalFeet = 1000.0;
  double lookAheadSeconds = 120.0;

  bool operator==(const ConflictLimits& other) const {
    return lateralNm == other.lateralNm && verticalFeet == other.verticalFeet &&
           lookAheadSeconds == other.lookAheadSeconds;
  }
  bool operator!=(const ConflictLimits& other) const { return !(*this == other); }
};

struct Encounter {
  bool conflict = false;
  // Seconds from now to the closest lateral approach within the time both
  // limits are broken together; 0 for a pair already inside both limits.
  double cpaSeconds = 0.0;
};

namespace encounter_detail {

// Narrows [from, to] to the times in which |offset + rate t| < limit: a
// distance along one axis that changes at a constant rate. The window is
// empty unless from < to afterwards (NaN makes it empty too).
inline void NarrowToBand(double offset, double rate, double limit, double& from, double& to) {
  if (rate == 0.0) {
    if (!(std::fabs(offset) < limit)) to = from;
    return;
  }
  const double first = (-limit - offset) / rate;
  const double second = (limit - offset) / rate;
  from = std::max(from, std::min(first, second));
  to = std::min(to, std::max(first, second));
}

}  // namespace encounter_detail

// A pair is in conflict when, at some moment within the look-ahead, its
// lateral distance is below lateralNm while its vertical distance is below
// verticalFeet (both strictly). Symmetric in a and b.
//
// The lateral distance |d + w t| of the relative position d and velocity w
// is convex in t: within the times the vertical limit is broken it is least
// at the lateral closest point clamped into them, and the pair conflicts
// exactly when it is below the limit there. That needs neither the roots
// nor a square root.
inline Encounter PredictEncounter(const Mover& a, const Mover& b, const ConflictLimits& limits) {
  // The vertical test first: most pairs in busy airspace are stacked apart.
  const double dz = b.altitudeFeet - a.altitudeFeet;
  double from = 0.0;
  double to = limits.lookAheadSeconds;
  encounter_detail::NarrowToBand(dz, b.feetPerSecond - a.feetPerSecond, limits.verticalFeet, from, to);
  if (!(from < to)) return {};

  const double dx = b.xNm - a.xNm;
  const double dy = b.yNm - a.yNm;
  const double wx = b.xNmPerSecond - a.xNmPerSecond;
  const double wy = b.yNmPerSecond - a.yNmPerSecond;
  const double speedSquared = wx * wx + wy * wy;
  // A pair that keeps its distance is as close as it gets from the start.
  const double closest = speedSquared > 0.0 ? -(dx * wx + dy * wy) / speedSquared : from;
  const double t = std::min(std::max(closest, from), to);
  const double x = dx + wx * t;
  const double y = dy + wy * t;
  const double limitSquared = limits.lateralNm * limits.lateralNm;
  if (!(x * x + y * y < limitSquared)) return {};

  Encounter encounter;
  encounter.conflict = true;
  // Separation lost already reads CPA 0:00.
  const bool insideNow = dx * dx + dy * dy < limitSquared && std::fabs(dz) < limits.verticalFeet;
  encounter.cpaSeconds = insideNow ? 0.0 : t;
  return encounter;
}

// "CPA m:ss": seconds rounded to the nearest whole second; below 0 (or NaN)
// reads 0:00, anything from 100 minutes on 99:59. Never writes past the
// buffer and always terminates it.
void FormatCpaLabel(gdip::Char* label, size_t capacity, double seconds);

}  // namespace pelmora
