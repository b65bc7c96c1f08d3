// Everything outside the module that a frame asks, answered from the fuzz
// input: the panel services (named variables, simulator variables, the
// traffic interface), the traffic interface itself and the multiplayer
// gauge with its player table. One world per process, reset per input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "ScriptedTraffic.h"
#include "host/HostInterfaces.h"
#include "scope/frame/ScopeOptions.h"

namespace fuzzhost {

// The named variables the module uses, in a fixed order.
enum NamedVariable {
  kZoomStep,
  kSourceFsAi,
  kSourceWexnet,
  kUserAction,
  kActionStep,
  kMouseX,
  kMouseY,
  kNamedVariableCount,
};

// The simulator-variable tokens the module reads.
constexpr int32_t kSimTokens[] = {pelmora::host::kTokenOwnLatitude, pelmora::host::kTokenOwnLongitude,
                                  pelmora::host::kTokenMagneticVariation, pelmora::host::kTokenHostClockSeconds};

class Provider final : public pelmora::host::HostInterfaceProvider {
 public:
  void Slot0() override {}
  void Slot1() override {}
  void* QueryInterface(const char* name) override;
  bool offersTraffic = true;
};

// The multiplayer gauge's table as the module reads it.
constexpr size_t kPlayerRecords = 256;
constexpr size_t kPlayerRecordBytes = 7088;

struct Gauge {
  enum class Data { Table, Null, Untouched };
  bool loaded = true;
  bool exported = true;
  int32_t result = 1;
  Data data = Data::Table;
  unsigned char* table = nullptr;  // exactly 256 x 7088 bytes
};

struct World {
  int32_t variableIds[kNamedVariableCount] = {};
  // The ids of the scope's option variables ("Pelmora_..."), by
  // pelmora::OptionVariable.
  int32_t optionIds[pelmora::kOptionVariableCount] = {};
  std::map<int32_t, double> variables;  // by id, as the host keeps them
  std::map<int32_t, double> simVariables;
  bool offersProvider = true;
  Provider provider;
  fake::ScriptedTraffic traffic;
  Gauge gauge;

  void Reset();
  void SetVariable(NamedVariable variable, double value) { variables[variableIds[variable]] = value; }
  void SetOption(int32_t option, double value) { variables[optionIds[option]] = value; }
};

World& TheWorld();

// The service table the module's ImportTable points to.
const pelmora::host::PanelServiceTable* Services();

}  // namespace fuzzhost
