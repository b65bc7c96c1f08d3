// The conflict alert's red: the pen and brush that targets in conflict are
// drawn with, and the thin pen of the lines between pairs.
#pragma once

#include "drawing/GdiObjects.h"
#include "scope/tracks/ShownTargets.h"

namespace pelmora {

class AlertInk {
 public:
  static constexpr float kPairWidth = 1.0f;

  AlertInk() = default;
  ~AlertInk() { Release(); }
  AlertInk(const AlertInk&) = delete;
  AlertInk& operator=(const AlertInk&) = delete;

  // Made on the first frame that shows the alert, once: a member that
  // cannot be had stays empty, and drawing with it is refused by GDI+. A
  // scope that never shows the alert makes and deletes nothing more than
  // one without it. The target pen takes the trace width.
  void Create(float traceWidth);
  // A new trace width for the target pen, once it is made.
  void SetTraceWidth(float width);
  // The target pen, the pair pen, then the brush: the scope deletes them
  // after its other resources, in this order.
  void Release();

  Ink TargetInk() const { return {pen_.get(), brush_.get()}; }
  const gdi::PenRecord* PairPen() const { return pairPen_.get(); }

 private:
  gdi::RecordPtr<gdi::PenRecord> pen_;
  gdi::RecordPtr<gdi::PenRecord> pairPen_;
  gdi::RecordPtr<gdi::BrushRecord> brush_;
  bool created_ = false;
};

}  // namespace pelmora
