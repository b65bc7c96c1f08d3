// Stand-in for the multiplayer gauge "WexnetPlayer.gau": it keeps the
// player table in its own memory and hands its address out through
// get_main_data_pointer. The simulator fills the table through the other
// exports; the scope module only ever reads it.
#include "WexnetTable.h"

#if defined(_WIN32)
#define WEXNET_EXPORT __declspec(dllexport)
#else
#define WEXNET_EXPORT __attribute__((visibility("default")))
#endif

namespace {

sim::WexnetRecord records[sim::kWexnetRecordCount];
int32_t result = 1;
int32_t writesAddress = 1;
int32_t mainDataCalls = 0;

}  // namespace

extern "C" {

// Writes the table's address only when it reports success (and, for tests
// of a misbehaving gauge, only when told to).
WEXNET_EXPORT int32_t get_main_data_pointer(void** data) {
  ++mainDataCalls;
  if (result == 1 && writesAddress != 0) *data = records;
  return result;
}

WEXNET_EXPORT sim::WexnetRecord* wexnet_records(void) { return records; }

WEXNET_EXPORT void wexnet_set_result(int32_t value) { result = value; }

WEXNET_EXPORT void wexnet_set_writes_address(int32_t value) { writesAddress = value; }

WEXNET_EXPORT int32_t wexnet_main_data_calls(void) { return mainDataCalls; }

}  // extern "C"
