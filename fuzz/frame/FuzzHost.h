// Everything outside the module that a frame asks, answered from the fuzz
// input: the panel services (named variables, simulator variables, the
// traffic interface), the traffic interface itself and the multiplayer
// gauge with its player table. One world per process, reset per input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/HostInterfaces.h"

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
constexpr int32_t kSimTokens[] = {71, 72, 82, 604};

// The host's traffic interface with scripted answers. Each list is read
// round robin; an empty list gives the quiet answer (nothing written, 0).
class ScriptedTraffic final : public pelmora::host::TrafficInfo {
 public:
  struct Name {
    bool null = false;
    // Exactly these bytes are allocated: no terminator unless they hold one,
    // so a read past them is a heap overflow.
    std::vector<char> bytes;
  };

  void Reset();

  uint32_t idsWritten = 0;    // ids the aircraft query writes (at most 556)
  uint32_t countReported = 0; // what it returns
  std::vector<uint32_t> variableIds;
  std::vector<std::optional<double>> values;  // empty: the host writes nothing
  std::vector<std::string> texts;             // cut to the buffer size, terminated only when shorter
  std::vector<uint32_t> reducedMode;
  std::vector<Name> names;

  void Slot0() override {}
  void Slot1() override {}
  void Slot2() override {}
  void Slot3() override {}
  void Slot4() override {}
  void Slot5() override {}
  void Slot6() override {}
  void Slot7() override {}
  uint32_t GetVariableId(const char* name) override;
  uint32_t GetUnitId(const char* name) override;
  uint32_t QueryAircraft(double radiusMetres, uint32_t maxCount, uint32_t* objectIds) override;
  void Slot11() override {}
  void GetAircraftValue(uint32_t objectId, uint32_t variableId, uint32_t unitId, double* value,
                        uint32_t zero) override;
  void GetAircraftText(uint32_t objectId, uint32_t variableId, char* buffer, uint32_t size,
                       uint32_t zero) override;
  void Slot14() override {}
  uint32_t IsReducedMode() override;
  const char* GetAircraftName(uint32_t objectId) override;

 private:
  size_t nextVariableId_ = 0;
  size_t nextValue_ = 0;
  size_t nextText_ = 0;
  size_t nextReduced_ = 0;
  size_t nextName_ = 0;
  std::unique_ptr<char[]> lastName_;  // the name handed out last, valid until the next
};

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
  std::map<int32_t, double> variables;  // by id, as the host keeps them
  std::map<int32_t, double> simVariables;
  bool offersProvider = true;
  Provider provider;
  ScriptedTraffic traffic;
  Gauge gauge;

  void Reset();
  void SetVariable(NamedVariable variable, double value) { variables[variableIds[variable]] = value; }
};

World& TheWorld();

// The service table the module's ImportTable points to.
const pelmora::host::PanelServiceTable* Services();

}  // namespace fuzzhost
