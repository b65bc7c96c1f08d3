/*
 * Answers the module's host calls from one shared World, so a fuzz input decides what each call
 * returns. Services hands out a table of plain functions that look their state up through
 * TheWorld, and LocateWexnet passes on the gauge's data function in the same way. World::Reset has
 * to run before a frame: it assigns the variable ids and allocates the gauge table.
 */
#include "FuzzHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "traffic/WexnetLocator.h"

namespace fuzzhost {

namespace {

// Same order as the NamedVariable enum, since the index picks the id: "User_Action" is at index 3,
// as kUserAction is, and gets variableIds[3], which Reset sets to 4.
const char* const kVariableNames[kNamedVariableCount] = {
    "ZoomStep0", "SourceFSAI", "SourceWEXNET", "User_Action", "Action_Step", "Mouse_Move_X", "Mouse_Move_Y",
};

constexpr int32_t kUnknownVariableId = 999;

// A host keeps where a record's value lives in the two fields at offsets 4
// to 11 from the record's initialization on; this one keeps the token's
// place among the known ones and a type. A read of a record without them is
// the module's fault, and a finding.
constexpr int32_t kNumberCell = 2;

// Counts from 1 so that 0 is left for a token outside kSimTokens.
int32_t CellOf(int32_t token) {
  for (size_t i = 0; i < std::size(kSimTokens); ++i) {
    if (kSimTokens[i] == token) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

void InitializeSimVariable(pelmora::host::SimVariableRecord* record) {
  record->reserved4 = CellOf(record->token);
  record->reserved8 = kNumberCell;
}

// Both fields must match, so a zeroed record aborts, and so does one whose token was changed to
// another known one after initialization. An unknown token that was initialized passes with cell
// 0, and its value stays as the caller left it.
void ReadSimVariable(pelmora::host::SimVariableRecord* record) {
  if (record->reserved8 != kNumberCell || record->reserved4 != CellOf(record->token)) {
    std::fprintf(stderr, "frame_fuzzer: token %d read before it was initialized\n", record->token);
    std::abort();
  }
  const auto& values = TheWorld().simVariables;
  const auto found = values.find(record->token);
  if (found != values.end()) record->value = found->second;  // unknown tokens: nothing written
}

int32_t GetNamedVariableId(const char* name) {
  const World& world = TheWorld();
  for (int i = 0; i < kNamedVariableCount; ++i) {
    if (std::strcmp(name, kVariableNames[i]) == 0) return world.variableIds[i];
  }
  for (int32_t i = 0; i < pelmora::kOptionVariableCount; ++i) {
    if (std::strcmp(name, pelmora::kOptions[i].name) == 0) return world.optionIds[i];
  }
  return kUnknownVariableId;
}

double GetNamedVariable(int32_t id) {
  const auto& values = TheWorld().variables;
  const auto found = values.find(id);
  return found != values.end() ? found->second : 0.0;
}

void SetNamedVariable(int32_t id, double value) { TheWorld().variables[id] = value; }

void RegisterNamedCallback(const char*, void*) {}

pelmora::host::HostInterfaceProvider* QueryHostInterface(const char* name) {
  World& world = TheWorld();
  if (!world.offersProvider || std::strcmp(name, "ITrafficInfo") != 0) return nullptr;
  return &world.provider;
}

pelmora::host::PanelServiceTable MakeServices() {
  pelmora::host::PanelServiceTable table = {};
  table.initializeSimVariable = &InitializeSimVariable;
  table.readSimVariable = &ReadSimVariable;
  table.getNamedVariableId = &GetNamedVariableId;
  table.getNamedVariable = &GetNamedVariable;
  table.setNamedVariable = &SetNamedVariable;
  table.registerNamedCallback = &RegisterNamedCallback;
  table.queryHostInterface = &QueryHostInterface;
  return table;
}

// The result code is independent of the pointer, so a call can report its usual result with a null
// pointer. With Data::Untouched, *data keeps what the caller put there.
int32_t GetMainDataPointer(void** data) {
  Gauge& gauge = TheWorld().gauge;
  if (gauge.data == Gauge::Data::Table) *data = gauge.table;
  if (gauge.data == Gauge::Data::Null) *data = nullptr;
  return gauge.result;
}

}  // namespace

void* Provider::QueryInterface(const char* name) {
  if (!offersTraffic || std::strcmp(name, "ITrafficInfo") != 0) return nullptr;
  return static_cast<pelmora::host::TrafficInfo*>(&TheWorld().traffic);
}

void World::Reset() {
  for (int i = 0; i < kNamedVariableCount; ++i) variableIds[i] = i + 1;
  // Option ids follow on from the named ones, 1 to 7, so the first option gets 8 and both kinds
  // can share the variables map.
  for (int32_t i = 0; i < pelmora::kOptionVariableCount; ++i) optionIds[i] = kNamedVariableCount + 1 + i;
  variables.clear();
  simVariables.clear();
  offersProvider = true;
  provider.offersTraffic = true;
  traffic.Reset();
  // The table outlives the reset: assigning a fresh Gauge would lose the pointer, so it is saved,
  // zeroed and put back.
  unsigned char* table = gauge.table;
  if (table == nullptr) table = new unsigned char[kPlayerRecords * kPlayerRecordBytes];
  std::memset(table, 0, kPlayerRecords * kPlayerRecordBytes);
  gauge = Gauge();
  gauge.table = table;
}

World& TheWorld() {
  static World* world = new World();
  return *world;
}

const pelmora::host::PanelServiceTable* Services() {
  static const pelmora::host::PanelServiceTable table = MakeServices();
  return &table;
}

}  // namespace fuzzhost

// The module's search for the gauge among the loaded files, answered by the
// world: loaded or not, with or without its export.
namespace pelmora {

WexnetLookup LocateWexnet() {
  const fuzzhost::Gauge& gauge = fuzzhost::TheWorld().gauge;
  WexnetLookup lookup;
  lookup.present = gauge.loaded;
  lookup.mainDataFn = gauge.loaded && gauge.exported ? &fuzzhost::GetMainDataPointer : nullptr;
  return lookup;
}

}  // namespace pelmora
