// The host's traffic interface ("ITrafficInfo", as the module declares it)
// with scripted answers, for tests and the frame fuzzer: a host that may
// break every promise the simulator keeps. Each list of answers is read
// round robin; an empty list gives the quiet answer (nothing written, 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/HostInterfaces.h"

namespace fake {

class ScriptedTraffic final : public pelmora::host::TrafficInfo {
 public:
  struct Name {
    bool null = false;
    // Exactly these bytes are allocated: no terminator unless they hold one,
    // so a read past them is a heap overflow.
    std::vector<char> bytes;
  };

  static constexpr uint32_t kFirstObjectId = 100;

  // Back to no answers and nothing asked.
  void Reset();

  uint32_t idsWritten = 0;                    // ids the aircraft query writes, from kFirstObjectId (at most 556)
  uint32_t countReported = 0;                 // what it returns
  std::vector<uint32_t> variableIds;          // for variable and unit names alike
  std::vector<std::optional<double>> values;  // empty: the host writes nothing
  std::vector<std::string> texts;             // cut to the buffer size, terminated only when shorter
  bool textsNameTheObject = false;            // instead of texts: "ID" and the object id asked for
  std::vector<uint32_t> reducedMode;
  std::vector<Name> names;  // empty: ""

  // What the module asked.
  double lastRadiusMetres = std::numeric_limits<double>::quiet_NaN();
  uint32_t lastMaxCount = 0;
  uint32_t highestIdRead = 0;  // by GetAircraftValue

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
  void GetAircraftValue(uint32_t objectId, uint32_t variableId, uint32_t unitId, double* value, uint32_t zero) override;
  void GetAircraftText(uint32_t objectId, uint32_t variableId, char* buffer, uint32_t size, uint32_t zero) override;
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

}  // namespace fake
