/*
 * Loads a panel module, looks up its exports, and runs it against a PanelHost. The calls have an
 * order: Load, then Start, which gives the module the service table, then Callback, whose result a
 * ScopeChain uses to create aircraft, gauge and drawable. Those objects come from the module, so a
 * chain has to be destroyed before the module is stopped and unloaded.
 */
#include "HostedModule.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace sim {

std::unique_ptr<Library> Library::Open(const std::string& path, std::string& error) {
#if defined(_WIN32)
  HMODULE handle = LoadLibraryA(path.c_str());
  if (handle == nullptr) {
    error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
#else
  // RTLD_NOW makes a missing symbol fail here instead of at some later call; RTLD_LOCAL keeps the
  // module's symbols from resolving those of libraries loaded later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Kept in a variable because dlerror clears the message: a second call would return null.
    const char* reason = dlerror();
    error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown error");
    return nullptr;
  }
#endif
  return std::unique_ptr<Library>(new Library(reinterpret_cast<void*>(handle)));
}

Library::~Library() {
#if defined(_WIN32)
  FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
}

void* Library::Find(const char* name) const {
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
#else
  return dlsym(handle_, name);
#endif
}

std::unique_ptr<HostedModule> HostedModule::Load(PanelHost& host, const std::string& path, std::string& error) {
  auto library = Library::Open(path, error);
  if (!library) return nullptr;
  // The module owns the library from here on, so the early return below also unloads it.
  std::unique_ptr<HostedModule> module(new HostedModule(host, std::move(library)));
  module->linkage_ = module->library_->Find("Linkage");
  module->importTable_ = module->library_->Find("ImportTable");
  // The export is itself a pointer variable, so its address is kept and Start writes the table
  // through it.
  module->panels_ = static_cast<void**>(module->library_->Find("Panels"));
  module->init_ = reinterpret_cast<void (*)()>(module->library_->Find("module_init"));
  module->deinit_ = reinterpret_cast<void (*)()>(module->library_->Find("module_deinit"));
  if (!module->linkage_ || !module->importTable_ || !module->panels_ || !module->init_ || !module->deinit_) {
    error = path + " is not a panel module: it lacks one of Linkage, ImportTable, Panels, module_init, module_deinit";
    return nullptr;
  }
  return module;
}

HostedModule::~HostedModule() {
  // Runs before library_ is destroyed, while the code of module_deinit is still loaded.
  if (running_) Stop();
}

// The table is stored first, so module_init can already call the host's services.
void HostedModule::Start() {
  *panels_ = host_.ServiceTable();
  init_();
  running_ = true;
}

void HostedModule::Stop() {
  deinit_();
  running_ = false;
}

PanelCallbackSlots* HostedModule::Callback() const { return host_.RegisteredCallback("PELMORA"); }

// A null at any stage leaves the later members null, which is why Complete needs to look only at
// drawable, and the destructor still releases what was created.
ScopeChain::ScopeChain(PanelCallbackSlots* panel) {
  if (panel == nullptr) return;
  aircraft = panel->CreateAircraftCallback(0);
  if (aircraft == nullptr) return;
  gauge = aircraft->CreateGaugeCallback();
  if (gauge == nullptr) return;
  drawable = gauge->CreateDrawable(0, &declarer);
}

ScopeChain::~ScopeChain() {
  if (drawable != nullptr) drawable->Release();
  if (gauge != nullptr) gauge->Release();
  if (aircraft != nullptr) aircraft->Release();
}

bool ScopeChain::Draw(DeviceContext dc, int32_t width, int32_t height, const DrawParameters* parameters) {
  if (drawable == nullptr) return false;
  if (parameters == nullptr) return drawable->Draw(nullptr, width, height, dc, nullptr);
  // Lives on the stack for this one call, so the drawable must not keep the pointer.
  ParameterReader reader(*parameters);
  return drawable->Draw(&reader, width, height, dc, nullptr);
}

}  // namespace sim
