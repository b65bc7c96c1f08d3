// Compiled twice: into the module with PELMORA_BACK_BUFFER=1, and into the
// flavour that draws fast text on the element, for comparisons, with 0.
#include "BackBuffer.h"

namespace pelmora::gdi {

bool BackBufferOn() { return PELMORA_BACK_BUFFER != 0; }

}  // namespace pelmora::gdi
