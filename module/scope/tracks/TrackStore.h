// What the scope remembers about each target from frame to frame: past
// positions for its history dots, the altitudes that give its climb or
// descent, and where its data block was placed.
//
// Slots are rebuilt in any order at every refresh, so a track belongs to a
// target's call sign and source, not to a slot. Storage is fixed at
// construction for as many targets as a traffic list has slots; nothing is
// allocated afterwards. The clock is the host's, in seconds.
#pragma once

#include <cstdint>

#include "scope/frame/GeoProjection.h"
#include "traffic/TrafficList.h"

namespace pelmora {

// A target is climbing or descending when its vertical rate is faster than
// this; anything slower is level.
constexpr double kTrendFeetPerMinute = 300.0;

enum class VerticalTrend { Level, Climbing, Descending };
VerticalTrend TrendOf(double feetPerMinute);

struct TrackSample {
  GeoFix position;
  int32_t altitudeFeet = 0;
  double timeSeconds = 0.0;  // host clock when the target's values last changed
};

class Track {
 public:
  static constexpr int kMaxSamples = 10;

  const char* Callsign() const { return callsign_; }
  TrafficSource Source() const { return source_; }

  // Past positions, one per sampling tick: age 0 is the newest, up to
  // SampleCount() - 1 the oldest.
  int SampleCount() const { return sampleCount_; }
  const TrackSample& Sample(int age) const {
    const int index = newestSample_ - age;  // no division: asked for every dot of every frame
    return samples_[index < 0 ? index + kMaxSamples : index];
  }

  // The widest angle, in radians, between the newest sample and any other:
  // how far from the newest the history dots can lie.
  double SpreadRadians() const { return spreadRadians_; }

  // Feet per minute, positive climbing, from the newest sample at least 4 s
  // older than the target's latest values; 0 until there is one.
  double VerticalRateFeetPerMinute() const { return verticalRate_; }

  // Where the target's data block was last placed (a label place, or -1
  // for none yet); kept for the data-block placement.
  int32_t LabelPlace() const { return labelPlace_; }
  void SetLabelPlace(int32_t place) { labelPlace_ = place; }

 private:
  friend class TrackStore;

  char callsign_[kCallsignCapacity] = {};
  TrafficSource source_ = TrafficSource::FsAi;
  uint32_t keyHash_ = 0;
  bool live_ = false;
  uint32_t lastFrame_ = 0;
  double lastSeenSeconds_ = 0.0;
  // The values seen most recently, timed by when they last changed: AI
  // slots change once a second while frames come many times a second.
  double latitude_ = 0.0;
  double longitude_ = 0.0;
  int32_t altitudeFeet_ = 0;
  double valuesTimeSeconds_ = 0.0;
  TrackSample samples_[kMaxSamples];
  int newestSample_ = 0;
  int sampleCount_ = 0;
  double spreadRadians_ = 0.0;
  int32_t labelPlace_ = -1;
  // Worked out whenever the values or the samples change: asked for
  // several times a frame, by the trend and the conflict alert.
  double verticalRate_ = 0.0;

  double RateFromSamples() const;
  double SpreadFromSamples() const;
};

class TrackStore {
 public:
  static constexpr uint32_t kCapacity = kTrafficSlots;
  static constexpr double kSampleSeconds = 4.0;
  static constexpr double kExpirySeconds = 60.0;

  TrackStore();
  TrackStore(const TrackStore&) = delete;
  TrackStore& operator=(const TrackStore&) = delete;

  // Starts a frame at host time now: forgets targets absent for 60 s (and
  // every target when the clock has gone back, as when another flight is
  // loaded), decides whether this frame takes samples (every 4 s of host
  // clock, the same ticks for every target) and unbinds every slot.
  void BeginFrame(double nowSeconds);

  // The target in slot this frame. A second slot with the same call sign
  // and source in one frame gets no track. When the store is full, the
  // target seen longest ago makes room.
  void Observe(uint32_t slot, const TrafficTarget& target);

  // The track of the target observed in slot this frame, or null.
  Track* TrackOf(uint32_t slot);
  const Track* TrackOf(uint32_t slot) const;

  // The vertical rate of the target in slot (Track's rule); 0 without one.
  double VerticalRateFeetPerMinute(uint32_t slot) const;

  void Clear();

 private:
  static constexpr uint32_t kIndexSize = 1024;  // a power of two, about twice the capacity

  int32_t Find(const char* callsign, TrafficSource source, uint32_t hash) const;
  int32_t Add(const char* callsign, TrafficSource source, uint32_t hash);
  void Remove(int32_t id);
  int32_t LeastRecentlySeen() const;
  void ExpireAbsent();
  void Update(Track& track, const TrafficTarget& target, bool isNew);

  Track tracks_[kCapacity];
  // Open addressing with linear probing: track id + 1, 0 for an empty cell.
  int16_t index_[kIndexSize] = {};
  int16_t freeIds_[kCapacity] = {};
  uint32_t freeCount_ = 0;
  int16_t slotTracks_[kTrafficSlots] = {};
  uint32_t frame_ = 0;
  bool started_ = false;
  double nowSeconds_ = 0.0;
  double nextSampleSeconds_ = 0.0;
  bool sampling_ = false;
};

}  // namespace pelmora
