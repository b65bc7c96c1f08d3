/*
 * Fills a player table that lives in a loaded library's own memory, reached through exports looked
 * up by name. Load comes first: until it succeeds, Publish and SetWritesAddress do nothing,
 * MainDataCalls gives 0, and SetResult only remembers its value. The table and function pointers
 * point into the library, so Unload clears them together with it.
 */
#include "WexnetGauge.h"

#include <cmath>
#include <cstring>

namespace sim {

std::string WexnetGauge::DefaultPath() { return PELMORA_WEXNET_GAUGE; }

bool WexnetGauge::Load(std::string& error) {
  if (library_) return true;
  std::unique_ptr<Library> library = Library::Open(path_, error);
  if (!library) return false;
  auto records = reinterpret_cast<WexnetRecordsFn>(library->Find("wexnet_records"));
  auto setResult = reinterpret_cast<WexnetSetResultFn>(library->Find("wexnet_set_result"));
  auto calls = reinterpret_cast<WexnetCallsFn>(library->Find("wexnet_main_data_calls"));
  // Checked before any member changes: a failed Load leaves the object unloaded, and the local
  // pointer releases the library.
  if (records == nullptr || setResult == nullptr || calls == nullptr) {
    error = path_ + " is not the stand-in multiplayer gauge: it lacks wexnet_records, wexnet_set_result or "
                    "wexnet_main_data_calls";
    return false;
  }
  library_ = std::move(library);
  records_ = records();
  setResult_ = setResult;
  calls_ = calls;
  // A result chosen while unloaded reaches the new library here.
  setResult_(result_);
  return true;
}

void WexnetGauge::Unload() {
  records_ = nullptr;
  setResult_ = nullptr;
  calls_ = nullptr;
  library_.reset();
}

void WexnetGauge::Publish(const std::vector<ScenarioPlayer>& players) {
  if (records_ == nullptr) return;
  for (int i = 0; i < kWexnetRecordCount; ++i) {
    if (static_cast<size_t>(i) < players.size()) {
      records_[i] = MakeRecord(players[i]);
    } else {
      // Only the flag is cleared; the record's other fields keep their old values. With 3 players,
      // records 3 to 255 end up inactive; players past 256 are dropped.
      records_[i].active = 0;
    }
  }
}

void WexnetGauge::SetWritesAddress(bool writes) {
  if (!library_) return;
  using SetFn = void (*)(int32_t);
  if (auto set = reinterpret_cast<SetFn>(library_->Find("wexnet_set_writes_address"))) set(writes ? 1 : 0);
}

void WexnetGauge::SetResult(int32_t result) {
  result_ = result;
  if (setResult_ != nullptr) setResult_(result);
}

int32_t WexnetGauge::MainDataCalls() const { return calls_ != nullptr ? calls_() : 0; }

WexnetRecord MakeRecord(const ScenarioPlayer& player) {
  WexnetRecord record = {};
  // A name of exactly 128 bytes fills the field with no NUL, as the gauge
  // allows.
  std::memcpy(record.name, player.name.data(),
              player.name.size() < kWexnetNameSize ? player.name.size() : kWexnetNameSize);
  record.active = 1;
  record.latitudeRaw = LatitudeToRaw(player.position.latitude);
  record.longitudeRaw = LongitudeToRaw(player.position.longitude);
  record.altitudeMetres = player.altitudeFeet * kMetresPerFoot;
  const double speedKmh = player.groundSpeedKnots * kKmhPerKnot;
  // Heading runs clockwise from north, so sine gives east: 100 knots at 90 degrees is about 185.2
  // km/h east and 0 north.
  record.velocityEastKmh = static_cast<float>(speedKmh * std::sin(Radians(player.headingTrue)));
  record.velocityNorthKmh = static_cast<float>(speedKmh * std::cos(Radians(player.headingTrue)));
  record.verticalSpeed = 0.0f;
  record.headingDegrees = static_cast<float>(player.headingTrue);
  return record;
}

}  // namespace sim
