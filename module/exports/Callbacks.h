// The reference-counted objects the host asks for, from the one named panel
// callback down to the drawables. They translate the host's protocol into
// calls on the aircraft's ScopeView and hold no scope logic themselves.
// Each begins with its operation table; slot order is declaration order.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"
#include "host/HostInterfaces.h"

namespace pelmora {
class ScopeView;
}

namespace pelmora::exports {

using host::ParameterDeclarer;
using host::ParameterReader;

// The name the panel callback is registered under and answers to.
constexpr const char* kCallbackName = "PELMORA";

class ScopeAircraftCallback;
class ScopeGaugeCallback;
class ScopeDrawable;

class ScopePanelCallback final {
 public:
  static ScopePanelCallback* Create() noexcept;

  virtual uint32_t Retain() noexcept;                                        // 0
  virtual uint32_t Release() noexcept;                                       // 1
  virtual void* QueryByName(const char* name) noexcept;                      // 2
  virtual int32_t Constant3() noexcept;                                      // 3
  virtual ScopeAircraftCallback* CreateAircraftCallback(uint32_t) noexcept;  // 4
  virtual bool PropertyIdFromName(const char* name, int32_t* id) noexcept;   // 5
  virtual bool PropertyNameFromId(int32_t id, const char** name) noexcept;   // 6
  virtual bool PropertyUnits(int32_t id, int32_t* units) noexcept;           // 7

 private:
  ScopePanelCallback() = default;
  uint32_t refCount_ = 1;
};

class ScopeAircraftCallback final {
 public:
  static ScopeAircraftCallback* Create() noexcept;
  ~ScopeAircraftCallback();  // tears the scope down with it

  virtual uint32_t Retain() noexcept;                          // 0
  virtual uint32_t Release() noexcept;                         // 1
  virtual void* QueryByName(const char* name) noexcept;        // 2
  virtual ScopeGaugeCallback* CreateGaugeCallback() noexcept;  // 3
  virtual void Notify4() noexcept;                             // 4

 private:
  explicit ScopeAircraftCallback(ScopeView* view) : view_(view) {}
  uint32_t refCount_ = 1;
  ScopeView* view_;  // owned; null when it could not be allocated
};

class ScopeGaugeCallback final {
 public:
  static constexpr int kTextCapacity = 100;

  static ScopeGaugeCallback* Create(ScopeView* view) noexcept;

  virtual uint32_t Retain() noexcept;                                                     // 0
  virtual uint32_t Release() noexcept;                                                    // 1
  virtual void* QueryByName(const char* name) noexcept;                                   // 2
  virtual void Notify3() noexcept;                                                        // 3
  virtual bool GetStringProperty(int32_t id, const char** text) noexcept;                 // 4
  virtual bool GetFloatProperty(int32_t id, double* value) noexcept;                      // 5
  virtual bool SetStringProperty(int32_t id, const char* text) noexcept;                  // 6
  virtual bool SetFloatProperty(int32_t id, double value) noexcept;                       // 7
  virtual ScopeDrawable* CreateDrawable(uint32_t, ParameterDeclarer* declarer) noexcept;  // 8

 private:
  explicit ScopeGaugeCallback(ScopeView* view);
  double floatValue_ = 0.0;
  char text_[kTextCapacity + 1];
  uint32_t refCount_ = 1;
  ScopeView* view_;  // borrowed from the aircraft callback
};

class ScopeDrawable final {
 public:
  static ScopeDrawable* Create(ScopeView* view) noexcept;

  virtual uint32_t Retain() noexcept;       // 0
  virtual uint32_t Release() noexcept;      // 1
  virtual int32_t Constant2() noexcept;     // 2
  virtual void Notify3() noexcept;          // 3
  virtual void Notify4(uint32_t) noexcept;  // 4
  virtual bool Draw(ParameterReader* reader, int32_t width, int32_t height, gdip::DeviceContext dc,
                    void* unused) noexcept;                              // 5
  virtual bool Query6(uint32_t, uint32_t, uint32_t, uint32_t) noexcept;  // 6
  virtual bool Query7(uint32_t) noexcept;                                // 7

 private:
  explicit ScopeDrawable(ScopeView* view) : view_(view) {}
  uint32_t refCount_ = 1;
  ScopeView* view_;  // borrowed
};

// ASCII letters compare without case; every other byte exactly.
bool EqualsIgnoreAsciiCase(const char* a, const char* b);

}  // namespace pelmora::exports
