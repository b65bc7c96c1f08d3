// The exported records and the start and stop entry points. They only bind
// the host to the one panel callback; the scope lives elsewhere.
#include "Exports.h"

#include <memory>

#include "Callbacks.h"
#include "core/ModuleState.h"
#include "host/PanelServices.h"
#include "scope/map/MapSource.h"
#include "sectors/MapLoad.h"

using pelmora::exports::kCallbackName;
using pelmora::exports::ScopePanelCallback;

extern "C" {

pelmora::exports::LinkageRecord Linkage = {0x13, module_init, module_deinit, 0, 0, 0x900, {nullptr}};
const pelmora::host::PanelServiceTable* Panels = nullptr;

}  // extern "C"

namespace {
ScopePanelCallback* panelCallback = nullptr;
// The map from the folder beside the module, read once at start.
std::unique_ptr<pelmora::sectors::LoadedMap> sectorMap;
}  // namespace

extern "C" void module_init(void) {
  if (Panels == nullptr) return;
  pelmora::BindPanelServices(Panels);
  if (panelCallback != nullptr) return;
  panelCallback = ScopePanelCallback::Create();
  if (panelCallback == nullptr) return;
  pelmora::host::RegisterNamedCallback(kCallbackName, panelCallback);
  if (!sectorMap) sectorMap = pelmora::sectors::LoadMapBesideModule(reinterpret_cast<const void*>(&module_init));
  pelmora::UseSectorMap(sectorMap.get());
}

// The module's reference goes first; references the host still holds keep
// the callback alive until the host lets go of them.
extern "C" void module_deinit(void) {
  if (panelCallback != nullptr) {
    panelCallback->Release();
    panelCallback = nullptr;
  }
  if (pelmora::host::Services() != nullptr) pelmora::host::RegisterNamedCallback(kCallbackName, nullptr);
  pelmora::UseSectorMap(nullptr);
  sectorMap.reset();
}

#if defined(_WIN32)
#include <windows.h>
// Loading and unloading do no work of their own.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
