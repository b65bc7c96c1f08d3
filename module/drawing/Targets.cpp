// Placeholder until target drawing lands.
#include "scope/ScopeView.h"

namespace pelmora {

void ScopeView::DrawTargets() {}
void ScopeView::DrawDataBlock(int32_t) {}

}  // namespace pelmora
