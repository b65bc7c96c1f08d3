/*
 * Holds one red brush and the two pens made from it, built once and rebuilt only after Release.
 */
#include "AlertInk.h"

#include "drawing/ScopeColours.h"

namespace pelmora {

void AlertInk::Create(float traceWidth) {
  if (created_) return;
  created_ = true;
  brush_ = gdi::MakeSolidBrush(colours::kAlertRed);
  pen_ = gdi::MakePen(brush_.get(), traceWidth);
  pairPen_ = gdi::MakePen(brush_.get(), kPairWidth);
}

void AlertInk::SetTraceWidth(float width) {
  // A width set before Create is dropped; Create brings its own.
  if (pen_) pen_->SetWidth(width);
}

void AlertInk::Release() {
  pen_.reset();
  pairPen_.reset();
  brush_.reset();
  created_ = false;
}

}  // namespace pelmora
