// FSX's part towards one module file: load it, hand it the service table,
// start and stop it, and walk panel callback -> aircraft -> gauge ->
// drawable the way the panel system does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HostSlots.h"
#include "Parameters.h"
#include "PanelHost.h"

namespace sim {

// A loaded library; unloaded when it goes.
class Library {
 public:
  static std::unique_ptr<Library> Open(const std::string& path, std::string& error);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  void* Find(const char* name) const;

 private:
  explicit Library(void* handle) : handle_(handle) {}
  void* handle_;
};

class HostedModule {
 public:
  // Loads the file and checks its five exports; null with a message otherwise.
  static std::unique_ptr<HostedModule> Load(PanelHost& host, const std::string& path, std::string& error);
  ~HostedModule();  // stops the module if it runs, then unloads it

  // Stores the service table in Panels and calls module_init.
  void Start();
  // Calls module_deinit.
  void Stop();
  bool Running() const { return running_; }

  // The callback registered under "PELMORA", or null.
  PanelCallbackSlots* Callback() const;

  // The exported records as the host sees them.
  const void* LinkageRecord() const { return linkage_; }
  const void* ImportTableRecord() const { return importTable_; }
  void** PanelsVariable() const { return panels_; }

 private:
  HostedModule(PanelHost& host, std::unique_ptr<Library> library) : host_(host), library_(std::move(library)) {}
  PanelHost& host_;
  std::unique_ptr<Library> library_;
  void* linkage_ = nullptr;
  void* importTable_ = nullptr;
  void** panels_ = nullptr;
  void (*init_)() = nullptr;
  void (*deinit_)() = nullptr;
  bool running_ = false;
};

// One aircraft with one gauge and one custom-draw element, released in the
// host's order: drawable, gauge, aircraft.
class ScopeChain {
 public:
  explicit ScopeChain(PanelCallbackSlots* panel);
  ~ScopeChain();
  ScopeChain(const ScopeChain&) = delete;
  ScopeChain& operator=(const ScopeChain&) = delete;

  bool Complete() const { return drawable != nullptr; }
  // One panel redraw of the element; with no parameters the reader is null.
  bool Draw(DeviceContext dc, int32_t width, int32_t height, const DrawParameters* parameters);

  ParameterDeclarer declarer;
  AircraftCallbackSlots* aircraft = nullptr;
  GaugeCallbackSlots* gauge = nullptr;
  DrawableSlots* drawable = nullptr;
};

}  // namespace sim
