// Compiled twice: into the module with PELMORA_CULLING=1, and into the
// flavour that draws everything, for comparisons, with 0.
#include "Culling.h"

namespace pelmora {

bool CullingOn() { return PELMORA_CULLING != 0; }

}  // namespace pelmora
