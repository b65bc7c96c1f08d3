// The multiplayer gauge's player table as the gauge itself keeps it, and the
// exports of the stand-in gauge. Shared by the stand-in library and the
// simulator that fills it; the scope module reads the table by offsets of
// its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

constexpr int kWexnetRecordCount = 256;
constexpr size_t kWexnetRecordSize = 7088;
constexpr size_t kWexnetNameSize = 128;

// One player. Positions are in the simulator's raw units: latitude in
// metres north of the equator (40,007,000 m to 360 degrees), longitude in
// 2^48 units per turn, east positive.
struct WexnetRecord {
  char name[kWexnetNameSize];  // NUL-terminated unless all 128 bytes are used
  int32_t active;              // 0: the record is unused
  int32_t unused132;
  double latitudeRaw;
  double longitudeRaw;
  double altitudeMetres;
  float velocityEastKmh;   // first horizontal velocity component
  float velocityNorthKmh;  // second horizontal velocity component
  float verticalSpeed;     // metres per second
  uint8_t unused172[8];
  float headingDegrees;  // true
  uint8_t unused184[kWexnetRecordSize - 184];
};
static_assert(sizeof(WexnetRecord) == kWexnetRecordSize, "records are 7,088 bytes");
static_assert(offsetof(WexnetRecord, active) == 128, "active flag at 128");
static_assert(offsetof(WexnetRecord, latitudeRaw) == 136, "latitude at 136");
static_assert(offsetof(WexnetRecord, longitudeRaw) == 144, "longitude at 144");
static_assert(offsetof(WexnetRecord, altitudeMetres) == 152, "altitude at 152");
static_assert(offsetof(WexnetRecord, velocityEastKmh) == 160, "velocity at 160");
static_assert(offsetof(WexnetRecord, velocityNorthKmh) == 164, "velocity at 164");
static_assert(offsetof(WexnetRecord, verticalSpeed) == 168, "vertical speed at 168");
static_assert(offsetof(WexnetRecord, headingDegrees) == 180, "heading at 180");

// The file name the gauge must have: the scope looks for exactly this.
constexpr const char* kWexnetFileName = "WexnetPlayer.gau";

// Exports of the stand-in gauge (all plain C functions):
//   int32_t get_main_data_pointer(void** data)  the gauge's own export
//   WexnetRecord* wexnet_records(void)          the table, for the simulator to fill
//   void wexnet_set_result(int32_t result)      what get_main_data_pointer returns from now on
//   int32_t wexnet_main_data_calls(void)        how often get_main_data_pointer ran
using WexnetMainDataFn = int32_t (*)(void** data);
using WexnetRecordsFn = WexnetRecord* (*)();
using WexnetSetResultFn = void (*)(int32_t result);
using WexnetCallsFn = int32_t (*)();

}  // namespace sim
