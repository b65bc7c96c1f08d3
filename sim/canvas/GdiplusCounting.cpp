// Linux only, compiled into each simulator executable. libgdiplus starts and
// shuts down process-wide without counting: one scope's shut-down would tear
// GDI+ down under every other scope and under the simulator's own canvas.
// Windows counts start-ups; these two definitions give the module the same
// behaviour here. The executable exports them, so a module loaded later
// binds to them before libgdiplus. The real start-up happens once and is
// never undone: the process' end cleans up, and libgdiplus aborts when fonts
// outlive its shut-down.
#include <dlfcn.h>

#include "Canvas.h"
#include "GdiplusFlat.h"

namespace {

int startups = 0;
int shutdowns = 0;
bool started = false;
gdip::Status startStatus = gdip::Ok;

}  // namespace

extern "C" gdip::Status GdiplusStartup(uintptr_t* token, const gdip::StartupInput* input, void* output) {
  using StartupFn = gdip::Status (*)(uintptr_t*, const gdip::StartupInput*, void*);
  if (!started) {
    static auto real = reinterpret_cast<StartupFn>(dlsym(RTLD_NEXT, "GdiplusStartup"));
    uintptr_t realToken = 0;
    startStatus = real != nullptr ? real(&realToken, input, output) : gdip::GenericError;
    started = true;
  }
  ++startups;
  if (token != nullptr) *token = static_cast<uintptr_t>(startups);
  return startStatus;
}

extern "C" void GdiplusShutdown(uintptr_t) { ++shutdowns; }

namespace sim {
GdiplusStartups CountedGdiplusStartups() { return {startups, shutdowns}; }
}  // namespace sim
