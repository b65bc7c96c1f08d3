// The module's view of what the simulator host hands it: the panel service
// table, the simulator-variable record, and the host objects it calls.
// Host objects are C++ objects whose first member is the address of their
// operation table; slot order is declaration order, so these classes declare
// every slot up to the last one used, in order, and no virtual destructor.
//
// The stand-in simulator declares the same tables, records, tokens, draw
// parameters and tool codes for itself (sim/host/, sim/traffic/TrafficInfo.h,
// sim/gauge/GaugeInput.h), as the real host does, and tests keep their own
// reference copies of the numbers. That is on purpose: two independent
// declarations of one protocol catch a slot or id that one side gets wrong,
// which a shared header would hide. Do not merge them.
#pragma once

#include <cstddef>
#include <cstdint>

// The service table holds plain functions with the Windows standard calling
// convention (meaningful on 32-bit x86 only).
#if defined(_WIN32)
#define PELMORA_HOSTCALL __stdcall
#else
#define PELMORA_HOSTCALL
#endif

namespace pelmora::host {

// Exchanged with InitializeSimVariable and ReadSimVariable: 28 bytes with
// 4-byte packing on every platform, the value at offset 12. The two fields at
// offsets 4 to 11 are the host's: it fills them when the record is
// initialized (where it keeps the value, and its type) and may rely on them
// in every read, so the module writes nothing there.
#pragma pack(push, 4)
struct SimVariableRecord {
  int32_t token;
  int32_t reserved4 = 0;
  int32_t reserved8 = 0;
  double value = 0.0;
  int32_t reserved20 = 0;
  int32_t reserved24 = 0;
};
#pragma pack(pop)
static_assert(sizeof(SimVariableRecord) == 28, "SimVariableRecord is 28 bytes");
static_assert(offsetof(SimVariableRecord, value) == 12, "value at offset 12");

// Simulator variable tokens the module reads.
enum SimToken : int32_t {
  kTokenOwnLatitude = 71,
  kTokenOwnLongitude = 72,
  kTokenMagneticVariation = 82,
  kTokenHostClockSeconds = 604,
};

class HostInterfaceProvider;

using InitializeSimVariableFn = void(PELMORA_HOSTCALL*)(SimVariableRecord* record);
using ReadSimVariableFn = void(PELMORA_HOSTCALL*)(SimVariableRecord* record);
using GetNamedVariableIdFn = int32_t(PELMORA_HOSTCALL*)(const char* name);
using GetNamedVariableFn = double(PELMORA_HOSTCALL*)(int32_t id);
using SetNamedVariableFn = void(PELMORA_HOSTCALL*)(int32_t id, double value);
using RegisterNamedCallbackFn = void(PELMORA_HOSTCALL*)(const char* name, void* callback);
using QueryHostInterfaceFn = HostInterfaceProvider*(PELMORA_HOSTCALL*)(const char* name);

// Positions count pointer-sized entries from 0; only the used ones are named.
struct PanelServiceTable {
  void* unused0[38];
  InitializeSimVariableFn initializeSimVariable;  // 38
  void* unused39;
  ReadSimVariableFn readSimVariable;  // 40
  void* unused41[11];
  GetNamedVariableIdFn getNamedVariableId;  // 52
  GetNamedVariableFn getNamedVariable;      // 53
  void* unused54;
  SetNamedVariableFn setNamedVariable;  // 55
  void* unused56[20];
  RegisterNamedCallbackFn registerNamedCallback;  // 76
  QueryHostInterfaceFn queryHostInterface;        // 77
};
static_assert(offsetof(PanelServiceTable, initializeSimVariable) == 38 * sizeof(void*), "slot 38");
static_assert(offsetof(PanelServiceTable, readSimVariable) == 40 * sizeof(void*), "slot 40");
static_assert(offsetof(PanelServiceTable, getNamedVariableId) == 52 * sizeof(void*), "slot 52");
static_assert(offsetof(PanelServiceTable, setNamedVariable) == 55 * sizeof(void*), "slot 55");
static_assert(offsetof(PanelServiceTable, registerNamedCallback) == 76 * sizeof(void*), "slot 76");
static_assert(offsetof(PanelServiceTable, queryHostInterface) == 77 * sizeof(void*), "slot 77");

// Draw-parameter type codes.
enum ParameterType : int32_t { kParamBool = 1, kParamDouble = 2, kParamInt = 3 };

// Handed to CreateDrawable; only slot 4 is called.
class ParameterDeclarer {
 public:
  virtual void Slot0() = 0;
  virtual void Slot1() = 0;
  virtual void Slot2() = 0;
  virtual void Slot3() = 0;
  virtual void DeclareParameter(const char* name, int32_t id, int32_t type) = 0;  // 4
};

// Handed to Draw. A read that supplies nothing leaves the output as it was.
class ParameterReader {
 public:
  virtual bool ReadBoolParameter(int32_t id, bool* value) = 0;      // 0
  virtual bool ReadIntParameter(int32_t id, int32_t* value) = 0;    // 1
  virtual bool ReadDoubleParameter(int32_t id, double* value) = 0;  // 2
};

// What QueryHostInterface returns: slot 2, given the same name, yields the
// interface itself.
class HostInterfaceProvider {
 public:
  virtual void Slot0() = 0;
  virtual void Slot1() = 0;
  virtual void* QueryInterface(const char* name) = 0;  // 2
};

// The host's traffic interface, "ITrafficInfo".
class TrafficInfo {
 public:
  virtual void Slot0() = 0;
  virtual void Slot1() = 0;
  virtual void Slot2() = 0;
  virtual void Slot3() = 0;
  virtual void Slot4() = 0;
  virtual void Slot5() = 0;
  virtual void Slot6() = 0;
  virtual void Slot7() = 0;
  virtual uint32_t GetVariableId(const char* name) = 0;  // 8
  virtual uint32_t GetUnitId(const char* name) = 0;      // 9
  virtual uint32_t QueryAircraft(double radiusMetres, uint32_t maxCount,
                                 uint32_t* objectIds) = 0;  // 10
  virtual void Slot11() = 0;
  virtual void GetAircraftValue(uint32_t objectId, uint32_t variableId, uint32_t unitId, double* value,
                                uint32_t zero) = 0;  // 12
  virtual void GetAircraftText(uint32_t objectId, uint32_t variableId, char* buffer, uint32_t size,
                               uint32_t zero) = 0;  // 13
  virtual void Slot14() = 0;
  virtual uint32_t IsReducedMode() = 0;                        // 15
  virtual const char* GetAircraftName(uint32_t objectId) = 0;  // 16
};

}  // namespace pelmora::host
