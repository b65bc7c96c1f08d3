// The simulator's panel system: the service table a module reaches the host
// through, named panel variables, simulator variables and the named-callback
// registry. The table holds plain functions, so they find their host through
// the one PanelHost that is alive (there is one panel system per process).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "HostSlots.h"

#if defined(_WIN32)
#define SIM_HOSTCALL __stdcall
#else
#define SIM_HOSTCALL
#endif

namespace sim {

// 28 bytes, value at offset 12, on every platform. The host fills the two
// fields at offsets 4 to 11 when a module initializes the record: the number
// of the cell that holds the token's value, and the cell's type.
#pragma pack(push, 4)
struct SimVariableRecord {
  int32_t token;
  int32_t cell;
  int32_t cellType;
  double value;
  int32_t reserved20;
  int32_t reserved24;
};
#pragma pack(pop)
static_assert(sizeof(SimVariableRecord) == 28, "28-byte record");

enum ServicePosition : int {
  kInitializeSimVariable = 38,
  kReadSimVariable = 40,
  kGetNamedVariableId = 52,
  kGetNamedVariable = 53,
  kSetNamedVariable = 55,
  kRegisterNamedCallback = 76,
  kQueryHostInterface = 77,
  kServiceCount = 80,
};

class PanelHost {
 public:
  PanelHost();
  ~PanelHost();
  PanelHost(const PanelHost&) = delete;
  PanelHost& operator=(const PanelHost&) = delete;

  // What the host stores in the module's Panels export.
  void* ServiceTable() { return services_; }

  // Named panel variables: one id per name, created on first mention.
  int32_t VariableId(const std::string& name);
  double Variable(const std::string& name);
  void SetVariable(const std::string& name, double value);
  // Writes made by the module through the table, per variable id.
  int WritesTo(const std::string& name);

  // Simulator variables by token (unknown tokens read 0).
  void SetSimVariable(int32_t token, double value) { simVariables_[token] = value; }
  double SimVariable(int32_t token) const;

  // The host clock, simulator variable 604.
  void AdvanceClock(double seconds) { SetSimVariable(604, SimVariable(604) + seconds); }

  // The callback registered under a name (case as registered), or null.
  PanelCallbackSlots* RegisteredCallback(const std::string& name) const;

  // Interfaces QueryHostInterface can hand out, by name.
  void OfferInterface(const std::string& name, InterfaceProviderSlots* provider);

  // How often each service position was called.
  int ServiceCalls(int position) const { return serviceCalls_[position]; }
  // Reads of a record that was never initialized, or whose cell fields no
  // longer name its token's cell; such a read writes nothing.
  int UninitializedReads() const { return uninitializedReads_; }

 private:
  static PanelHost& Current();
  static void SIM_HOSTCALL InitializeSimVariable(SimVariableRecord* record);
  static void SIM_HOSTCALL ReadSimVariable(SimVariableRecord* record);
  bool Initialized(const SimVariableRecord& record) const;
  static int32_t SIM_HOSTCALL GetNamedVariableId(const char* name);
  static double SIM_HOSTCALL GetNamedVariable(int32_t id);
  static void SIM_HOSTCALL SetNamedVariable(int32_t id, double value);
  static void SIM_HOSTCALL RegisterNamedCallback(const char* name, void* callback);
  static void* SIM_HOSTCALL QueryHostInterface(const char* name);

  void* services_[kServiceCount] = {};
  int serviceCalls_[kServiceCount] = {};
  // The tokens of the initialized records; a record's cell is its token's
  // place here plus one, so 0 is never a cell.
  std::vector<int32_t> cellTokens_;
  int uninitializedReads_ = 0;
  std::unordered_map<std::string, int32_t> variableIds_;
  std::vector<double> variableValues_;
  std::vector<int> variableWrites_;
  std::map<int32_t, double> simVariables_;
  std::map<std::string, PanelCallbackSlots*> callbacks_;
  std::map<std::string, InterfaceProviderSlots*> interfaces_;
};

}  // namespace sim
