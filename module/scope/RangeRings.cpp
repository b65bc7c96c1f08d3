// The fixed geometry of the scope: range rings with their labels, twelve
// azimuth lines, the sweep line and, heading-up, the own aircraft's mark,
// all in the background grey.
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "ScopeView.h"
#include "core/ModuleState.h"
#include "scope/frame/ZoomSteps.h"

namespace pelmora {

using namespace gdip;

namespace {

constexpr float kAzimuthStepDegrees = 30.0f;
constexpr int kAzimuthLines = 12;
// One sweep drawing turns the line this far counterclockwise.
constexpr float kSweepStepDegrees = 4.0f;
// The own aircraft's mark: a slim triangle about the centre, apex up.
constexpr PointF kOwnMark[3] = {{0.0f, -12.0f}, {-7.0f, 8.0f}, {7.0f, 8.0f}};

// "0.5", "1", "350": whole miles without a decimal, others with one. The
// text is formatted narrow and widened, since the platform's wide printf
// does not produce GDI+'s 16-bit characters everywhere.
template <size_t N>
void FormatRingLabel(double rangeNm, Char (&label)[N]) {
  char narrow[N];
  const char* format = rangeNm == std::trunc(rangeNm) ? "%.0f" : "%.1f";
  int length = std::snprintf(narrow, N, format, rangeNm);
  if (length < 0) length = 0;
  if (length > static_cast<int>(N) - 1) length = static_cast<int>(N) - 1;
  for (int i = 0; i < length; ++i) label[i] = static_cast<Char>(static_cast<unsigned char>(narrow[i]));
  label[length] = 0;
}

}  // namespace

// Rings at whole multiples of the step's spacing up to its range, each
// labelled just right of its east point, the text hanging below the centre
// line.
void ScopeView::DrawRangeRings(gdi::GraphicsRecord& graphics) {
  const int32_t step = inputs_.zoomStep;
  const ZoomStep* zoom = ZoomStepOf(step);
  if (zoom == nullptr) return;
  const double rangeNm = zoom->rangeNm;
  const double spacingNm = zoom->ringSpacingNm;
  auto& label = Module().ringLabel;
  for (double ringNm = spacingNm; ringNm <= rangeNm; ringNm += spacingNm) {
    const float radius = static_cast<float>(static_cast<double>(viewport_.UnitsPerNm()) * ringNm);
    graphics.DrawEllipse(resources_.backgroundPen.get(), -radius, -radius, 2.0f * radius, 2.0f * radius);
    FormatRingLabel(ringNm, label);
    graphics.DrawText(label, resources_.rangeFont.get(), {radius, 0.0f}, resources_.backgroundBrush.get());
  }
}

// Lines from the centre every 30 degrees, north, east, south and west among
// them, turned with the scope. At the design width they run past every
// corner of the scope.
void ScopeView::DrawAzimuthLines(gdi::GraphicsRecord& graphics) {
  gdi::MatrixRecord rotation;
  rotation.RotateAt(kAzimuthStepDegrees, Viewport::kCentre, MatrixOrderPrepend);
  PointF end = Turned({Viewport::kDesignWidth, 0.0f});
  for (int line = 0; line < kAzimuthLines; ++line) {
    rotation.TransformPoints(&end, 1);
    graphics.DrawLine(resources_.backgroundPen.get(), Viewport::kCentre, end);
  }
}

// One line at the module-wide sweep angle, which then turns 4 degrees
// counterclockwise. Every scope that draws a sweep advances the same angle.
void ScopeView::DrawSweep() {
  float& angleDegrees = Module().sweepAngleDegrees;
  gdi::MatrixRecord rotation;
  rotation.RotateAt(angleDegrees, Viewport::kCentre, MatrixOrderPrepend);
  PointF end = {Viewport::kDesignWidth, 0.0f};
  rotation.TransformPoints(&end, 1);
  Graphics()->DrawLine(resources_.backgroundPen.get(), Viewport::kCentre, end);

  angleDegrees -= kSweepStepDegrees;
  if (angleDegrees < 0.0f) angleDegrees += 360.0f;
}

// Heading-up: the own aircraft at the centre, pointing up along its heading.
void ScopeView::DrawOwnMark() { Graphics()->DrawPolygon(resources_.backgroundPen.get(), kOwnMark, 3); }

}  // namespace pelmora
