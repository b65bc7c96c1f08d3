// The names the host finds the module by, besides ImportTable (declared with
// the panel services, host/ImportTable.h). Records are read and written by
// the host in place; on 32-bit Windows every field is 32 bits wide.
#pragma once

#include <cstdint>

#include "host/HostInterfaces.h"
#include "host/ImportTable.h"

namespace pelmora::exports {

using ModuleEntry = void (*)();

struct LinkageRecord {
  uint32_t identifier;  // 0x13
  ModuleEntry moduleInit;
  ModuleEntry moduleDeinit;
  uint32_t reserved12;
  uint32_t reserved16;
  uint32_t fixedValue;    // 0x900
  void* gaugeHeaders[1];  // null-terminated, empty: the module has no gauges
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(LinkageRecord) == 28, "Linkage is 28 bytes on 32-bit Windows");
#endif

}  // namespace pelmora::exports

extern "C" {
// Entry points take no arguments, so cdecl and stdcall are the same call;
// cdecl keeps the exported names undecorated.
PELMORA_EXPORT void module_init(void);
PELMORA_EXPORT void module_deinit(void);
extern PELMORA_EXPORT pelmora::exports::LinkageRecord Linkage;
extern PELMORA_EXPORT const pelmora::host::PanelServiceTable* Panels;
}
