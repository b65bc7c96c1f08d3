/*
 * Serves a module's calls through a table of plain functions. The constructor fills the positions
 * in use, and each function finds its host through `current`, counts the call and works on that
 * host's containers, so the table may be used only while the host lives. Named variables go from
 * name to id to a place in two parallel vectors. Simulator variables travel in records, which must
 * pass InitializeSimVariable before ReadSimVariable supplies a value. Registered callbacks are
 * retained, offered interfaces are not.
 */
#include "PanelHost.h"

#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {
PanelHost* current = nullptr;
// The type the host gives every cell: a number.
constexpr int32_t kNumberCell = 2;
}  // namespace

// A second live host would take over `current`, and with it the calls made through the first one's
// table, hence the abort. Positions not assigned here stay null.
PanelHost::PanelHost() {
  if (current != nullptr) {
    std::fprintf(stderr, "pelmora-sim: only one panel host may exist at a time\n");
    std::abort();
  }
  current = this;
  services_[kInitializeSimVariable] = reinterpret_cast<void*>(&PanelHost::InitializeSimVariable);
  services_[kReadSimVariable] = reinterpret_cast<void*>(&PanelHost::ReadSimVariable);
  services_[kGetNamedVariableId] = reinterpret_cast<void*>(&PanelHost::GetNamedVariableId);
  services_[kGetNamedVariable] = reinterpret_cast<void*>(&PanelHost::GetNamedVariable);
  services_[kSetNamedVariable] = reinterpret_cast<void*>(&PanelHost::SetNamedVariable);
  services_[kRegisterNamedCallback] = reinterpret_cast<void*>(&PanelHost::RegisterNamedCallback);
  services_[kQueryHostInterface] = reinterpret_cast<void*>(&PanelHost::QueryHostInterface);
  // Room for the ids a scope looks up, so reading and writing variables
  // during frames never allocates on the host's side.
  variableValues_.reserve(256);
  variableWrites_.reserve(256);
  cellTokens_.reserve(16);
}

// Without this reset, the next host built in the process would abort.
PanelHost::~PanelHost() { current = nullptr; }

PanelHost& PanelHost::Current() { return *current; }

int32_t PanelHost::VariableId(const std::string& name) {
  auto found = variableIds_.find(name);
  if (found != variableIds_.end()) return found->second;
  // The id is the index the new entries are about to get (0 for the first name, 2 for the third),
  // so it is taken before the push, and both vectors must grow together.
  const auto id = static_cast<int32_t>(variableValues_.size());
  variableIds_.emplace(name, id);
  variableValues_.push_back(0.0);
  variableWrites_.push_back(0);
  return id;
}

double PanelHost::Variable(const std::string& name) { return variableValues_[VariableId(name)]; }
// A write from the host's side; it does not count in WritesTo.
void PanelHost::SetVariable(const std::string& name, double value) { variableValues_[VariableId(name)] = value; }
int PanelHost::WritesTo(const std::string& name) { return variableWrites_[VariableId(name)]; }

double PanelHost::SimVariable(int32_t token) const {
  auto found = simVariables_.find(token);
  return found != simVariables_.end() ? found->second : 0.0;
}

PanelCallbackSlots* PanelHost::RegisteredCallback(const std::string& name) const {
  auto found = callbacks_.find(name);
  return found != callbacks_.end() ? found->second : nullptr;
}

// Keeps the bare pointer, so the provider must outlive its use here; a repeated name replaces the
// earlier one.
void PanelHost::OfferInterface(const std::string& name, InterfaceProviderSlots* provider) {
  interfaces_[name] = provider;
}

// One cell per token, shared by every record of that token.
void PanelHost::InitializeSimVariable(SimVariableRecord* record) {
  PanelHost& host = Current();
  ++host.serviceCalls_[kInitializeSimVariable];
  size_t place = 0;
  while (place < host.cellTokens_.size() && host.cellTokens_[place] != record->token) ++place;
  if (place == host.cellTokens_.size()) host.cellTokens_.push_back(record->token);
  // With cellTokens_ {604, 12}, a record for 12 stops at place 1 and gets cell 2; a new token is
  // appended at place 2 and gets cell 3.
  record->cell = static_cast<int32_t>(place + 1);
  record->cellType = kNumberCell;
}

bool PanelHost::Initialized(const SimVariableRecord& record) const {
  if (record.cellType != kNumberCell || record.cell < 1) return false;
  const auto place = static_cast<size_t>(record.cell - 1);
  // Comparing the token catches a record whose token was changed after it was initialized: its
  // cell still names the old one.
  return place < cellTokens_.size() && cellTokens_[place] == record.token;
}

void PanelHost::ReadSimVariable(SimVariableRecord* record) {
  PanelHost& host = Current();
  ++host.serviceCalls_[kReadSimVariable];
  if (!host.Initialized(*record)) {
    ++host.uninitializedReads_;
    return;
  }
  record->value = host.SimVariable(record->token);
}

int32_t PanelHost::GetNamedVariableId(const char* name) {
  ++Current().serviceCalls_[kGetNamedVariableId];
  // The name becomes a std::string, so it must not be null.
  return Current().VariableId(name);
}

// Unknown ids read 0, as a variable that no gauge declared.
double PanelHost::GetNamedVariable(int32_t id) {
  PanelHost& host = Current();
  ++host.serviceCalls_[kGetNamedVariable];
  if (id < 0 || static_cast<size_t>(id) >= host.variableValues_.size()) return 0.0;
  return host.variableValues_[id];
}

void PanelHost::SetNamedVariable(int32_t id, double value) {
  PanelHost& host = Current();
  ++host.serviceCalls_[kSetNamedVariable];
  // A write to an unknown id is dropped, though the service call has been counted.
  if (id < 0 || static_cast<size_t>(id) >= host.variableValues_.size()) return;
  host.variableValues_[id] = value;
  ++host.variableWrites_[id];
}

// The registry holds a reference of its own while a callback is registered.
void PanelHost::RegisterNamedCallback(const char* name, void* callback) {
  PanelHost& host = Current();
  ++host.serviceCalls_[kRegisterNamedCallback];
  auto* panel = static_cast<PanelCallbackSlots*>(callback);
  if (panel != nullptr) panel->Retain();  // before letting go of a previous one: it may be the same
  // A null callback just removes the name. Release comes last, when the registry is already up to
  // date, so a callback that goes away then is no longer found in it.
  auto* previous = host.RegisteredCallback(name);
  host.callbacks_.erase(name);
  if (panel != nullptr) host.callbacks_[name] = panel;
  if (previous != nullptr) previous->Release();
}

void* PanelHost::QueryHostInterface(const char* name) {
  PanelHost& host = Current();
  ++host.serviceCalls_[kQueryHostInterface];
  auto found = host.interfaces_.find(name);
  return found != host.interfaces_.end() ? found->second : nullptr;
}

}  // namespace sim
