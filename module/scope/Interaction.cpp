// Placeholder until the measuring tools land.
#include "ScopeView.h"

namespace pelmora {

void ScopeView::DrawInteraction() {}
void ScopeView::ResetAction() {}
gdip::PointF ScopeView::ReadMouse() { return {0.0f, 0.0f}; }
int32_t ScopeView::FindTargetAt(gdip::PointF) { return -1; }
void ScopeView::DrawRangeBearingLine(gdip::PointF, gdip::PointF) {}
void ScopeView::DrawHeadingWedge(int32_t) {}

}  // namespace pelmora
