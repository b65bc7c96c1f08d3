// Placeholder until range rings and sweep land.
#include "ScopeView.h"

namespace pelmora {

void ScopeView::DrawRangeRings() {}
void ScopeView::DrawAzimuthLines() {}
void ScopeView::DrawSweep() {}

}  // namespace pelmora
