/*
 * Holds the single ModuleState that Module() hands out by mutable reference.
 */
#include "ModuleState.h"

namespace pelmora {

namespace {
ModuleState state;
}

ModuleState& Module() { return state; }

void ResetModuleState() { state = ModuleState(); }

}  // namespace pelmora
