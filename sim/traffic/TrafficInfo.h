// The simulator's traffic interface "ITrafficInfo", as the host declares it
// for itself (independently of any module's view), and its implementation
// over the traffic model. Reached through QueryHostInterface: the provider's
// slot 2, given "ITrafficInfo", returns the interface.
#pragma once

#include <cstdint>

#include "HostSlots.h"
#include "TrafficModel.h"

namespace sim {

// Slot order is declaration order. Slots that no module is meant to call
// are placeholders; calling one is counted like any other call, so tests
// see a module that calls the wrong slot.
class TrafficInfoSlots {
 public:
  virtual void Slot0() = 0;
  virtual void Slot1() = 0;
  virtual void Slot2() = 0;
  virtual void Slot3() = 0;
  virtual void Slot4() = 0;
  virtual void Slot5() = 0;
  virtual void Slot6() = 0;
  virtual void Slot7() = 0;
  // 8: the id of a simulation variable by name; 0 for names it does not know.
  virtual uint32_t VariableIdByName(const char* name) = 0;
  // 9: the id of a unit by name; 0 for names it does not know.
  virtual uint32_t UnitIdByName(const char* name) = 0;
  // 10: writes the object ids of at most maxCount aircraft within the radius
  // of the own aircraft; returns how many it wrote.
  virtual uint32_t AircraftWithin(double radiusMetres, uint32_t maxCount, uint32_t* objectIds) = 0;
  virtual void Slot11() = 0;
  // 12: writes one numeric variable of an aircraft in a unit; writes nothing
  // for an unknown aircraft, a text variable or a unit that does not fit.
  virtual void AircraftNumber(uint32_t objectId, uint32_t variableId, uint32_t unitId, double* value,
                              uint32_t reserved) = 0;
  // 13: writes one text variable, cut to size - 1 bytes and terminated.
  virtual void AircraftText(uint32_t objectId, uint32_t variableId, char* buffer, uint32_t size,
                            uint32_t reserved) = 0;
  virtual void Slot14() = 0;
  // 15: non-zero in reduced mode.
  virtual uint32_t ReducedMode() = 0;
  // 16: the aircraft's name text, never null ("" for unknown ids); valid
  // until the traffic changes.
  virtual const char* AircraftName(uint32_t objectId) = 0;
};

constexpr int kTrafficInfoSlotCount = 17;

class TrafficInfo final : public TrafficInfoSlots {
 public:
  explicit TrafficInfo(const TrafficModel& model) : model_(model) {}

  void SetReducedMode(bool reduced) { reduced_ = reduced; }
  // Calls made through each slot since construction or the last reset.
  int Calls(int slot) const { return slot >= 0 && slot < kTrafficInfoSlotCount ? calls_[slot] : 0; }
  void ResetCalls();

  void Slot0() override { ++calls_[0]; }
  void Slot1() override { ++calls_[1]; }
  void Slot2() override { ++calls_[2]; }
  void Slot3() override { ++calls_[3]; }
  void Slot4() override { ++calls_[4]; }
  void Slot5() override { ++calls_[5]; }
  void Slot6() override { ++calls_[6]; }
  void Slot7() override { ++calls_[7]; }
  uint32_t VariableIdByName(const char* name) override;
  uint32_t UnitIdByName(const char* name) override;
  uint32_t AircraftWithin(double radiusMetres, uint32_t maxCount, uint32_t* objectIds) override;
  void Slot11() override { ++calls_[11]; }
  void AircraftNumber(uint32_t objectId, uint32_t variableId, uint32_t unitId, double* value,
                      uint32_t reserved) override;
  void AircraftText(uint32_t objectId, uint32_t variableId, char* buffer, uint32_t size, uint32_t reserved) override;
  void Slot14() override { ++calls_[14]; }
  uint32_t ReducedMode() override;
  const char* AircraftName(uint32_t objectId) override;

 private:
  const TrafficModel& model_;
  bool reduced_ = false;
  int calls_[kTrafficInfoSlotCount] = {};
};

// What QueryHostInterface hands out for "ITrafficInfo".
class TrafficInfoProvider final : public InterfaceProviderSlots {
 public:
  explicit TrafficInfoProvider(TrafficInfo& info) : info_(info) {}
  void* QueryInterface(const char* name) override;

 private:
  TrafficInfo& info_;
};

}  // namespace sim
