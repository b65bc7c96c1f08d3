// Placeholder until the drawing resources land.
#include "ScopeResources.h"

#include "scope/ScopeView.h"

namespace pelmora {

int AltitudeBand(int32_t) { return 0; }
void ScopeView::CreateResources(float, float) {}
void ScopeView::ReleaseResources() {}

}  // namespace pelmora
