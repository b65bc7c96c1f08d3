#include "TrackStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/Units.h"

namespace pelmora {

namespace {

// FNV-1a over the call sign, then the source.
uint32_t KeyHash(const char* callsign, TrafficSource source) {
  uint32_t hash = 2166136261u;
  for (const char* c = callsign; *c != '\0'; ++c) hash = (hash ^ static_cast<uint8_t>(*c)) * 16777619u;
  return (hash ^ static_cast<uint32_t>(source)) * 16777619u;
}

// The angle between two fixes from the chord between their points on the
// unit sphere, which stays accurate for fixes close together.
double AngleBetween(const GeoFix& a, const GeoFix& b) {
  const double dx = a.cosLatitude * a.cosLongitude - b.cosLatitude * b.cosLongitude;
  const double dy = a.cosLatitude * a.sinLongitude - b.cosLatitude * b.sinLongitude;
  const double dz = a.sinLatitude - b.sinLatitude;
  const double halfChord = 0.5 * std::sqrt(dx * dx + dy * dy + dz * dz);
  return 2.0 * std::asin(std::min(halfChord, 1.0));
}

}  // namespace

VerticalTrend TrendOf(double feetPerMinute) {
  if (feetPerMinute > kTrendFeetPerMinute) return VerticalTrend::Climbing;
  if (feetPerMinute < -kTrendFeetPerMinute) return VerticalTrend::Descending;
  return VerticalTrend::Level;
}

double Track::RateFromSamples() const {
  for (int age = 0; age < sampleCount; ++age) {
    const TrackSample& sample = Sample(age);
    const double seconds = valuesTimeSeconds - sample.timeSeconds;
    if (seconds >= TrackStore::kSampleSeconds) {
      // In doubles: a host may hand altitudes whose 32-bit difference overflows.
      const double climbFeet = static_cast<double>(altitudeFeet) - sample.altitudeFeet;
      return climbFeet * kSecondsPerMinute / seconds;
    }
  }
  return 0.0;
}

double Track::SpreadFromSamples() const {
  double widest = 0.0;
  for (int age = 1; age < sampleCount; ++age) {
    widest = std::max(widest, AngleBetween(Sample(0).position, Sample(age).position));
  }
  return widest;
}

TrackStore::TrackStore() { Clear(); }

void TrackStore::Clear() {
  for (Track& track : tracks) track = Track();
  std::fill(std::begin(index), std::end(index), int16_t{0});
  // Handed out from the end: id 0 first.
  freeCount = kCapacity;
  for (uint32_t i = 0; i < kCapacity; ++i) freeIds[i] = static_cast<int16_t>(kCapacity - 1 - i);
  std::fill(std::begin(slotTracks), std::end(slotTracks), int16_t{-1});
  started = false;
}

void TrackStore::BeginFrame(double now) {
  if (started && now < nowSeconds) Clear();
  ++frame;
  nowSeconds = now;
  std::fill(std::begin(slotTracks), std::end(slotTracks), int16_t{-1});
  sampling = !started || now >= nextSampleSeconds;
  if (sampling) {
    // On a fixed 4-second beat; after a long gap the beat starts again now.
    nextSampleSeconds = started ? nextSampleSeconds + kSampleSeconds : now + kSampleSeconds;
    if (nextSampleSeconds <= now) nextSampleSeconds = now + kSampleSeconds;
  }
  started = true;
  ExpireAbsent();
}

void TrackStore::Observe(uint32_t slot, const TrafficTarget& target) {
  if (slot >= kTrafficSlots) return;
  const uint32_t hash = KeyHash(target.Callsign(), target.Source());
  int32_t id = Find(target.Callsign(), target.Source(), hash);
  const bool isNew = id < 0;
  if (isNew) {
    if (freeCount == 0) {
      const int32_t oldest = LeastRecentlySeen();
      if (oldest < 0) return;
      Remove(oldest);
    }
    id = Add(target.Callsign(), target.Source(), hash);
  } else if (tracks[id].lastFrame == frame) {
    return;  // the same call sign twice in one frame
  }
  Track& track = tracks[id];
  track.lastFrame = frame;
  track.lastSeenSeconds = nowSeconds;
  Update(track, target, isNew);
  slotTracks[slot] = static_cast<int16_t>(id);
}

void TrackStore::Update(Track& track, const TrafficTarget& target, bool isNew) {
  const bool changed = isNew || target.Latitude() != track.latitude || target.Longitude() != track.longitude ||
                       target.AltitudeFeet() != track.altitudeFeet;
  if (changed) {
    track.latitude = target.Latitude();
    track.longitude = target.Longitude();
    track.altitudeFeet = target.AltitudeFeet();
    track.valuesTimeSeconds = nowSeconds;
  }
  if (sampling) {
    track.newestSample = (track.newestSample + 1) % Track::kMaxSamples;
    track.samples[track.newestSample] = {GeoFix::At(track.latitude, track.longitude), track.altitudeFeet,
                                         track.valuesTimeSeconds};
    track.sampleCount = std::min(track.sampleCount + 1, Track::kMaxSamples);
    track.spreadRadians = track.SpreadFromSamples();
  }
  if (changed || sampling) track.verticalRate = track.RateFromSamples();
}

Track* TrackStore::TrackOf(uint32_t slot) {
  const int32_t id = slot < kTrafficSlots ? slotTracks[slot] : -1;
  return id >= 0 ? &tracks[id] : nullptr;
}

const Track* TrackStore::TrackOf(uint32_t slot) const {
  const int32_t id = slot < kTrafficSlots ? slotTracks[slot] : -1;
  return id >= 0 ? &tracks[id] : nullptr;
}

double TrackStore::VerticalRateFeetPerMinute(uint32_t slot) const {
  const Track* track = TrackOf(slot);
  return track != nullptr ? track->VerticalRateFeetPerMinute() : 0.0;
}

int32_t TrackStore::Find(const char* callsign, TrafficSource source, uint32_t hash) const {
  for (uint32_t cell = hash & (kIndexSize - 1);; cell = (cell + 1) & (kIndexSize - 1)) {
    const int32_t id = index[cell] - 1;
    if (id < 0) return -1;
    const Track& track = tracks[id];
    if (track.keyHash == hash && track.source == source && std::strcmp(track.callsign, callsign) == 0) return id;
  }
}

int32_t TrackStore::Add(const char* callsign, TrafficSource source, uint32_t hash) {
  const int32_t id = freeIds[--freeCount];
  Track& track = tracks[id];
  track = Track();
  std::strncpy(track.callsign, callsign, kCallsignCapacity - 1);
  track.source = source;
  track.keyHash = hash;
  track.live = true;
  uint32_t cell = hash & (kIndexSize - 1);
  while (index[cell] != 0) cell = (cell + 1) & (kIndexSize - 1);
  index[cell] = static_cast<int16_t>(id + 1);
  return id;
}

// Deletion from linear probing without tombstones: later entries of the
// probe run move back into the hole unless that would put them before their
// home cell.
void TrackStore::Remove(int32_t id) {
  const uint32_t mask = kIndexSize - 1;
  uint32_t hole = tracks[id].keyHash & mask;
  while (index[hole] != id + 1) hole = (hole + 1) & mask;
  for (uint32_t cell = (hole + 1) & mask; index[cell] != 0; cell = (cell + 1) & mask) {
    const uint32_t home = tracks[index[cell] - 1].keyHash & mask;
    // Distances along the probe run, wrapping at the end of the table.
    if (((cell - home) & mask) >= ((cell - hole) & mask)) {
      index[hole] = index[cell];
      hole = cell;
    }
  }
  index[hole] = 0;
  tracks[id] = Track();
  freeIds[freeCount++] = static_cast<int16_t>(id);
}

// The target not seen in this frame that was seen longest ago, or -1.
int32_t TrackStore::LeastRecentlySeen() const {
  int32_t oldest = -1;
  for (uint32_t id = 0; id < kCapacity; ++id) {
    const Track& track = tracks[id];
    if (!track.live || track.lastFrame == frame) continue;
    if (oldest < 0 || track.lastSeenSeconds < tracks[oldest].lastSeenSeconds) oldest = static_cast<int32_t>(id);
  }
  return oldest;
}

void TrackStore::ExpireAbsent() {
  for (uint32_t id = 0; id < kCapacity; ++id) {
    const Track& track = tracks[id];
    if (track.live && nowSeconds - track.lastSeenSeconds >= kExpirySeconds) Remove(static_cast<int32_t>(id));
  }
}

}  // namespace pelmora
