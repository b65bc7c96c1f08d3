// The module's only way to the host's panel services: through the pointer
// field of the exported ImportTable. With no table yet every call is a no-op
// that reads as 0.
#pragma once

#include "HostInterfaces.h"

namespace pelmora::host {

const PanelServiceTable* Services();

// A token record is initialized once, before its first read.
void InitializeSimVariable(SimVariableRecord& record);
void ReadSimVariable(SimVariableRecord& record);
int32_t GetNamedVariableId(const char* name);
double GetNamedVariable(int32_t id);
void SetNamedVariable(int32_t id, double value);
void RegisterNamedCallback(const char* name, void* callback);
HostInterfaceProvider* QueryHostInterface(const char* name);

}  // namespace pelmora::host
