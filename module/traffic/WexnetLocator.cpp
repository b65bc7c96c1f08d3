#include "WexnetLocator.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace pelmora {

#if defined(_WIN32)

// GetModuleHandleA finds loaded modules only and adds no reference.
WexnetLookup LocateWexnet() {
  WexnetLookup lookup;
  HMODULE gauge = GetModuleHandleA(kWexnetModuleName);
  if (gauge == nullptr) return lookup;
  lookup.present = true;
  lookup.mainDataFn = reinterpret_cast<WexnetMainDataFn>(
      reinterpret_cast<void*>(GetProcAddress(gauge, "get_main_data_pointer")));
  return lookup;
}

#else

namespace {

// Stops at the first loaded object whose file name is the gauge's; its path
// stays valid while the object is loaded.
int FindByFileName(dl_phdr_info* info, size_t, void* found) {
  const char* path = info->dlpi_name;
  if (path == nullptr || path[0] == '\0') return 0;
  const char* slash = std::strrchr(path, '/');
  const char* fileName = slash != nullptr ? slash + 1 : path;
  if (std::strcmp(fileName, kWexnetModuleName) != 0) return 0;
  *static_cast<const char**>(found) = path;
  return 1;
}

}  // namespace

// RTLD_NOLOAD hands out a reference to an object that is already loaded and
// loads nothing; the reference goes back at once, so the gauge's owner alone
// decides when it is unloaded.
WexnetLookup LocateWexnet() {
  WexnetLookup lookup;
  const char* path = nullptr;
  dl_iterate_phdr(&FindByFileName, &path);
  if (path == nullptr) return lookup;
  void* gauge = dlopen(path, RTLD_NOLOAD | RTLD_NOW);
  if (gauge == nullptr) return lookup;
  lookup.present = true;
  lookup.mainDataFn = reinterpret_cast<WexnetMainDataFn>(dlsym(gauge, "get_main_data_pointer"));
  dlclose(gauge);
  return lookup;
}

#endif

}  // namespace pelmora
