/*
 * Pairs each GDI+ start-up with a shut-down and counts live sessions in the shared ModuleState,
 * whose cached generic family is dropped when the count returns to zero.
 */
#include "GdiplusSession.h"

#include "core/ModuleState.h"

namespace pelmora::gdi {

using namespace gdip;

GdiplusSession::GdiplusSession() {
  const StartupInput input = {1, nullptr, 0, 0};
  startupStatus_ = GdiplusStartup(&token_, &input, nullptr);
  // Counted even when start-up fails, because the destructor counts down regardless.
  ++Module().liveGdiplusSessions;
}

GdiplusSession::~GdiplusSession() {
  GdiplusShutdown(token_);
  ModuleState& module = Module();
  if (--module.liveGdiplusSessions == 0) module.genericFamily = GenericFamilyCache();
}

GenericFamily GenericSansSerifFamily() {
  GenericFamilyCache& cache = Module().genericFamily;
  if (!cache.fetched) {
    cache.fetched = true;
    cache.family = nullptr;
    cache.status = GdipGetGenericFontFamilySansSerif(&cache.family);
    if (cache.status != Ok) cache.family = nullptr;
  }
  return {cache.family, cache.status};
}

}  // namespace pelmora::gdi
