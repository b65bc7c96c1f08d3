// The exported ImportTable record: the host (or module_init) writes the
// address of its panel service table into it, and the module reaches every
// panel service through it. It is declared here, beside the services that
// read it, so that nothing below the exports needs the exports.
#pragma once

#include <cstdint>

#include "HostInterfaces.h"

#if defined(_WIN32)
#define PELMORA_EXPORT __declspec(dllexport)
#else
#define PELMORA_EXPORT __attribute__((visibility("default")))
#endif

namespace pelmora::host {

struct ImportEntry {
  uint32_t identifier;
  const PanelServiceTable* services;
};

struct ImportTableRecord {
  ImportEntry panels;      // identifier 0xF, filled by the host or module_init
  ImportEntry terminator;  // 0, null
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(ImportTableRecord) == 16, "ImportTable is 16 bytes on 32-bit Windows");
#endif

}  // namespace pelmora::host

extern "C" {
extern PELMORA_EXPORT pelmora::host::ImportTableRecord ImportTable;
}
