/*
 * Carries each target's history across frames in a fixed pool of tracks, found through a hash
 * index on call sign and source. BeginFrame must come first in a frame: it sets the clock, the
 * sampling flag and the frame number that Observe relies on, and clears the slot bindings. Observe
 * then finds or adds the track, updates it and binds it to the slot, after which the lookups by
 * slot return it. Tracks, free ids and index cells change together in Add, Remove and Clear.
 */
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
  // The cast keeps characters above 127 from being sign-extended where char is signed, which would
  // change the hash.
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
  // Rounding can push the half chord of opposite points just above 1, where asin would give NaN.
  return 2.0 * std::asin(std::min(halfChord, 1.0));
}

}  // namespace

VerticalTrend TrendOf(double feetPerMinute) {
  // Both tests are strict, so exactly 300 or -300 feet per minute is still level.
  if (feetPerMinute > kTrendFeetPerMinute) return VerticalTrend::Climbing;
  if (feetPerMinute < -kTrendFeetPerMinute) return VerticalTrend::Descending;
  return VerticalTrend::Level;
}

double Track::RateFromSamples() const {
  // Walks from newest to oldest and stops at the first sample old enough. With 5200 ft dated 12 s,
  // a sample also dated 12 s is passed over; one of 5000 ft at 8 s gives 200 * 60 / 4 = 3000 feet
  // per minute.
  for (int age = 0; age < sampleCount_; ++age) {
    const TrackSample& sample = Sample(age);
    // Measured from when the values last changed, not from now, so the rate does not sink while a
    // target's values stand still between updates.
    const double seconds = valuesTimeSeconds_ - sample.timeSeconds;
    if (seconds >= TrackStore::kSampleSeconds) {
      // In doubles: a host may hand altitudes whose 32-bit difference overflows.
      const double climbFeet = static_cast<double>(altitudeFeet_) - sample.altitudeFeet;
      return climbFeet * kSecondsPerMinute / seconds;
    }
  }
  return 0.0;
}

double Track::SpreadFromSamples() const {
  double widest = 0.0;
  for (int age = 1; age < sampleCount_; ++age) {
    widest = std::max(widest, AngleBetween(Sample(0).position, Sample(age).position));
  }
  return widest;
}

TrackStore::TrackStore() { Clear(); }

void TrackStore::Clear() {
  for (Track& track : tracks_) track = Track();
  std::fill(std::begin(index_), std::end(index_), int16_t{0});
  // Handed out from the end: id 0 first.
  freeCount_ = kCapacity;
  for (uint32_t i = 0; i < kCapacity; ++i) freeIds_[i] = static_cast<int16_t>(kCapacity - 1 - i);
  std::fill(std::begin(slotTracks_), std::end(slotTracks_), int16_t{-1});
  started_ = false;
}

void TrackStore::BeginFrame(double now) {
  // Must run before nowSeconds_ is overwritten, as it compares the new time with the last frame's.
  if (started_ && now < nowSeconds_) Clear();
  ++frame_;
  nowSeconds_ = now;
  std::fill(std::begin(slotTracks_), std::end(slotTracks_), int16_t{-1});
  sampling_ = !started_ || now >= nextSampleSeconds_;
  if (sampling_) {
    // On a fixed 4-second beat; after a long gap the beat starts again now.
    nextSampleSeconds_ = started_ ? nextSampleSeconds_ + kSampleSeconds : now + kSampleSeconds;
    // If a tick was due at 8 s, a frame at 9.5 s sets the next to 12 s and keeps the beat; a frame
    // at 20 s would also get 12 s, already past, so it becomes 24 s.
    if (nextSampleSeconds_ <= now) nextSampleSeconds_ = now + kSampleSeconds;
  }
  started_ = true;
  ExpireAbsent();
}

void TrackStore::Observe(uint32_t slot, const TrafficTarget& target) {
  if (slot >= kTrafficSlots) return;
  const uint32_t hash = KeyHash(target.Callsign(), target.Source());
  int32_t id = Find(target.Callsign(), target.Source(), hash);
  const bool isNew = id < 0;
  if (isNew) {
    if (freeCount_ == 0) {
      const int32_t oldest = LeastRecentlySeen();
      // Every track already belongs to this frame, so the target goes without one and its slot
      // stays unbound.
      if (oldest < 0) return;
      Remove(oldest);
    }
    id = Add(target.Callsign(), target.Source(), hash);
  } else if (tracks_[id].lastFrame_ == frame_) {
    // The slot keeps its -1, so one track is not updated twice or bound to two slots.
    return;  // the same call sign twice in one frame
  }
  Track& track = tracks_[id];
  track.lastFrame_ = frame_;
  track.lastSeenSeconds_ = nowSeconds_;
  Update(track, target, isNew);
  slotTracks_[slot] = static_cast<int16_t>(id);
}

void TrackStore::Update(Track& track, const TrafficTarget& target, bool isNew) {
  // isNew is needed because a new target whose values are all zero would equal the track's
  // defaults and its values would never get a time.
  const bool changed = isNew || target.Latitude() != track.latitude_ || target.Longitude() != track.longitude_ ||
                       target.AltitudeFeet() != track.altitudeFeet_;
  if (changed) {
    track.latitude_ = target.Latitude();
    track.longitude_ = target.Longitude();
    track.altitudeFeet_ = target.AltitudeFeet();
    track.valuesTimeSeconds_ = nowSeconds_;
  }
  if (sampling_) {
    // Advances the ring before writing, so the first sample lands in index 1 and the tenth in
    // index 0; from the eleventh on, the oldest is overwritten.
    track.newestSample_ = (track.newestSample_ + 1) % Track::kMaxSamples;
    track.samples_[track.newestSample_] = {GeoFix::At(track.latitude_, track.longitude_), track.altitudeFeet_,
                                           track.valuesTimeSeconds_};
    track.sampleCount_ = std::min(track.sampleCount_ + 1, Track::kMaxSamples);
    track.spreadRadians_ = track.SpreadFromSamples();
  }
  // Comes after the sample is stored, so the rate is taken from the updated ring.
  if (changed || sampling_) track.verticalRate_ = track.RateFromSamples();
}

Track* TrackStore::TrackOf(uint32_t slot) {
  const int32_t id = slot < kTrafficSlots ? slotTracks_[slot] : -1;
  return id >= 0 ? &tracks_[id] : nullptr;
}

const Track* TrackStore::TrackOf(uint32_t slot) const {
  const int32_t id = slot < kTrafficSlots ? slotTracks_[slot] : -1;
  return id >= 0 ? &tracks_[id] : nullptr;
}

double TrackStore::VerticalRateFeetPerMinute(uint32_t slot) const {
  const Track* track = TrackOf(slot);
  return track != nullptr ? track->VerticalRateFeetPerMinute() : 0.0;
}

int32_t TrackStore::Find(const char* callsign, TrafficSource source, uint32_t hash) const {
  for (uint32_t cell = hash & (kIndexSize - 1);; cell = (cell + 1) & (kIndexSize - 1)) {
    const int32_t id = index_[cell] - 1;
    // An empty cell ends the probe run. The table has more cells than there are tracks, so the
    // loop always meets one.
    if (id < 0) return -1;
    const Track& track = tracks_[id];
    if (track.keyHash_ == hash && track.source_ == source && std::strcmp(track.callsign_, callsign) == 0) return id;
  }
}

int32_t TrackStore::Add(const char* callsign, TrafficSource source, uint32_t hash) {
  // Needs a free id: Observe evicts a track first when none is left.
  const int32_t id = freeIds_[--freeCount_];
  Track& track = tracks_[id];
  track = Track();
  // Copies at most capacity - 1 characters; the track was just reset, so the last byte stays zero
  // and ends the string.
  std::strncpy(track.callsign_, callsign, kCallsignCapacity - 1);
  track.source_ = source;
  track.keyHash_ = hash;
  track.live_ = true;
  uint32_t cell = hash & (kIndexSize - 1);
  while (index_[cell] != 0) cell = (cell + 1) & (kIndexSize - 1);
  index_[cell] = static_cast<int16_t>(id + 1);
  return id;
}

// Deletion from linear probing without tombstones: later entries of the
// probe run move back into the hole unless that would put them before their
// home cell.
void TrackStore::Remove(int32_t id) {
  const uint32_t mask = kIndexSize - 1;
  uint32_t hole = tracks_[id].keyHash_ & mask;
  while (index_[hole] != id + 1) hole = (hole + 1) & mask;
  for (uint32_t cell = (hole + 1) & mask; index_[cell] != 0; cell = (cell + 1) & mask) {
    // With the hole at cell 5 and an entry at cell 7, home 5 gives 2 >= 2 and the entry moves;
    // home 6 gives 1 < 2 and it stays, since a search starting at 6 would not see cell 5.
    const uint32_t home = tracks_[index_[cell] - 1].keyHash_ & mask;
    // Distances along the probe run, wrapping at the end of the table.
    if (((cell - home) & mask) >= ((cell - hole) & mask)) {
      index_[hole] = index_[cell];
      hole = cell;
    }
  }
  index_[hole] = 0;
  // Reset last, because the stored hash was needed to find the index cell.
  tracks_[id] = Track();
  freeIds_[freeCount_++] = static_cast<int16_t>(id);
}

// The target not seen in this frame that was seen longest ago, or -1.
int32_t TrackStore::LeastRecentlySeen() const {
  int32_t oldest = -1;
  for (uint32_t id = 0; id < kCapacity; ++id) {
    const Track& track = tracks_[id];
    // Tracks seen in this frame are passed over, as a slot may already be bound to them.
    if (!track.live_ || track.lastFrame_ == frame_) continue;
    if (oldest < 0 || track.lastSeenSeconds_ < tracks_[oldest].lastSeenSeconds_) oldest = static_cast<int32_t>(id);
  }
  return oldest;
}

void TrackStore::ExpireAbsent() {
  for (uint32_t id = 0; id < kCapacity; ++id) {
    const Track& track = tracks_[id];
    // Remove leaves other tracks under their ids, so the walk can go on after it.
    if (track.live_ && nowSeconds_ - track.lastSeenSeconds_ >= kExpirySeconds) Remove(static_cast<int32_t>(id));
  }
}

}  // namespace pelmora
