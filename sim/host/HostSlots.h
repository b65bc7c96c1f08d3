// The simulator's own view of the objects a module hands to its host, and of
// the objects the host hands back. Written from the host's side of the
// protocol, independently of the module's classes, so that a slot-order
// mistake on either side shows up as a failing call.
// Slot order is declaration order; no virtual destructors (they add slots).
#pragma once

#include <cstdint>

namespace sim {

using DeviceContext = void*;

class AircraftCallbackSlots;
class GaugeCallbackSlots;
class DrawableSlots;
class ParameterDeclarerSlots;
class ParameterReaderSlots;

class PanelCallbackSlots {
 public:
  virtual uint32_t Retain() = 0;
  virtual uint32_t Release() = 0;
  virtual void* QueryByName(const char* name) = 0;
  virtual int32_t Slot3() = 0;
  virtual AircraftCallbackSlots* CreateAircraftCallback(uint32_t reserved) = 0;
  virtual bool PropertyIdFromName(const char* name, int32_t* id) = 0;
  virtual bool PropertyNameFromId(int32_t id, const char** name) = 0;
  virtual bool PropertyUnits(int32_t id, int32_t* units) = 0;
};

class AircraftCallbackSlots {
 public:
  virtual uint32_t Retain() = 0;
  virtual uint32_t Release() = 0;
  virtual void* QueryByName(const char* name) = 0;
  virtual GaugeCallbackSlots* CreateGaugeCallback() = 0;
  virtual void Slot4() = 0;
};

class GaugeCallbackSlots {
 public:
  virtual uint32_t Retain() = 0;
  virtual uint32_t Release() = 0;
  virtual void* QueryByName(const char* name) = 0;
  virtual void Slot3() = 0;
  virtual bool GetStringProperty(int32_t id, const char** text) = 0;
  virtual bool GetFloatProperty(int32_t id, double* value) = 0;
  virtual bool SetStringProperty(int32_t id, const char* text) = 0;
  virtual bool SetFloatProperty(int32_t id, double value) = 0;
  virtual DrawableSlots* CreateDrawable(uint32_t reserved, ParameterDeclarerSlots* declarer) = 0;
};

class DrawableSlots {
 public:
  virtual uint32_t Retain() = 0;
  virtual uint32_t Release() = 0;
  virtual int32_t Slot2() = 0;
  virtual void Slot3() = 0;
  virtual void Slot4(uint32_t value) = 0;
  virtual bool Draw(ParameterReaderSlots* reader, int32_t width, int32_t height, DeviceContext dc,
                    void* reserved) = 0;
  virtual bool Slot6(uint32_t a, uint32_t b, uint32_t c, uint32_t d) = 0;
  virtual bool Slot7(uint32_t value) = 0;
};

// Host objects handed to the module.
class ParameterDeclarerSlots {
 public:
  virtual void Slot0() {}
  virtual void Slot1() {}
  virtual void Slot2() {}
  virtual void Slot3() {}
  virtual void DeclareParameter(const char* name, int32_t id, int32_t type) = 0;
};

class ParameterReaderSlots {
 public:
  virtual bool ReadBool(int32_t id, bool* value) = 0;
  virtual bool ReadInt(int32_t id, int32_t* value) = 0;
  virtual bool ReadDouble(int32_t id, double* value) = 0;
};

// What QueryHostInterface hands out: slot 2 resolves the interface by name.
class InterfaceProviderSlots {
 public:
  virtual uint32_t Retain() { return 1; }
  virtual uint32_t Release() { return 1; }
  virtual void* QueryInterface(const char* name) = 0;
};

}  // namespace sim
