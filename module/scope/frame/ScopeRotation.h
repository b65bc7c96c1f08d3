// Heading-up: the scope turned about its centre so that the own aircraft's
// true heading points up. Everything placed by bearing turns with it; the
// measuring tools turn mouse positions back first, so they keep measuring
// true bearings.
#pragma once

#include "GdiplusFlat.h"
#include "core/Numeric.h"

namespace pelmora {

class ScopeRotation {
 public:
  // North up: nothing turns.
  ScopeRotation() = default;
  // upDegrees: the true bearing drawn straight up.
  explicit ScopeRotation(double upDegrees);

  bool Turns() const { return upDegrees_ != 0.0; }
  double UpDegrees() const { return upDegrees_; }

  // A true bearing or heading as drawn: degrees clockwise from straight up.
  double ScreenDegrees(double trueDegrees) const { return trueDegrees - upDegrees_; }
  // The true bearing, in [0, 360), of a direction drawn screenDegrees
  // clockwise from straight up.
  double TrueDegrees(double screenDegrees) const;

  // A point placed north up (design units, y down) where the turned scope
  // draws it: turned about the centre by minus the up bearing.
  gdip::PointF ToScreen(gdip::PointF northUp) const {
    return {static_cast<float>(northUp.X * cos_ + northUp.Y * sin_),
            static_cast<float>(-northUp.X * sin_ + northUp.Y * cos_)};
  }
  // The inverse: a point on the turned scope (a mouse position) as it lies
  // north up.
  gdip::PointF ToNorthUp(gdip::PointF screen) const;

  // What the scope draws with. North up, angles and points pass as they are,
  // so that the picture stays what it was without the option, to the last
  // bit.
  float DrawnDegrees(double trueDegrees) const { return ToFloat(Turns() ? ScreenDegrees(trueDegrees) : trueDegrees); }
  gdip::PointF Turned(gdip::PointF northUp) const { return Turns() ? ToScreen(northUp) : northUp; }
  gdip::PointF Unturned(gdip::PointF screen) const { return Turns() ? ToNorthUp(screen) : screen; }

 private:
  double upDegrees_ = 0.0;
  double cos_ = 1.0;
  double sin_ = 0.0;
};

}  // namespace pelmora
