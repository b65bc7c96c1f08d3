/*
 * Forwards each panel call to the host's function table, looking the pointer up afresh every time,
 * so a table written into ImportTable later serves the next call.
 */
#include "PanelServices.h"

#include "ImportTable.h"

extern "C" {
pelmora::host::ImportTableRecord ImportTable = {{0x0F, nullptr}, {0, nullptr}};
}

namespace pelmora::host {

const PanelServiceTable* Services() { return ImportTable.panels.services; }

void InitializeSimVariable(SimVariableRecord& record) {
  if (const auto* table = Services()) table->initializeSimVariable(&record);
}

void ReadSimVariable(SimVariableRecord& record) {
  // Without a table the record keeps its earlier value, which is 0.0 only if nothing was stored
  // before.
  if (const auto* table = Services()) table->readSimVariable(&record);
}

int32_t GetNamedVariableId(const char* name) {
  const auto* table = Services();
  // This 0 does not come from the host, so an id fetched before the table is set must be fetched
  // again.
  return table ? table->getNamedVariableId(name) : 0;
}

double GetNamedVariable(int32_t id) {
  const auto* table = Services();
  return table ? table->getNamedVariable(id) : 0.0;
}

void SetNamedVariable(int32_t id, double value) {
  if (const auto* table = Services()) table->setNamedVariable(id, value);
}

void RegisterNamedCallback(const char* name, void* callback) {
  if (const auto* table = Services()) table->registerNamedCallback(name, callback);
}

HostInterfaceProvider* QueryHostInterface(const char* name) {
  const auto* table = Services();
  // Null without a table, so check the result before calling through it.
  return table ? table->queryHostInterface(name) : nullptr;
}

}  // namespace pelmora::host
