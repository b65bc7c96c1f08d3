/*
 * Holds the module's one shared state and binds the host's service table, which is kept outside
 * that state and so survives a reset.
 */
#include "ModuleState.h"

#include "host/ImportTable.h"
#include "host/PanelServices.h"

namespace pelmora {

namespace {
ModuleState state;
}

ModuleState& Module() { return state; }

void BindPanelServices(const host::PanelServiceTable* services) {
  ImportTable.panels.services = services;
  // A null table leaves the records to a later call that brings one.
  if (services == nullptr || state.simVariableRecordsInitialized) return;
  host::InitializeSimVariable(state.ownLatitudeRecord);
  host::InitializeSimVariable(state.ownLongitudeRecord);
  host::InitializeSimVariable(state.hostClockRecord);
  host::InitializeSimVariable(state.magneticVariationRecord);
  state.simVariableRecordsInitialized = true;
}

void ResetModuleState() { state = ModuleState(); }

}  // namespace pelmora
