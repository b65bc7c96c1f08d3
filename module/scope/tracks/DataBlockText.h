// The texts of a data block's lines, as the targets part draws them and
// declutter measures them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "GdiplusFlat.h"
#include "TrackStore.h"
#include "traffic/TrafficTarget.h"

namespace pelmora {

// Room for the longest number line of a data block and its arrow.
constexpr size_t kBlockLineCapacity = 50;

// Line `line` of a target's data block: call sign, altitude (with the trend
// arrow when there is one), heading, ground speed. Numbers are made in
// buffer.
const gdip::Char* BlockLineText(int line, const TrafficTarget& target, const gdip::Char* arrow, gdip::Char* buffer,
                                size_t capacity);

inline constexpr gdip::Char kUpArrow[] = {0x2191, 0};
inline constexpr gdip::Char kDownArrow[] = {0x2193, 0};

// An arrow after the altitude while the target climbs or descends faster
// than the trend's threshold; none when it is level or the option is off.
inline const gdip::Char* TrendArrow(const TrackStore& tracks, uint32_t slot, bool verticalTrend) {
  if (!verticalTrend) return nullptr;
  switch (TrendOf(tracks.VerticalRateFeetPerMinute(slot))) {
    case VerticalTrend::Climbing: return kUpArrow;
    case VerticalTrend::Descending: return kDownArrow;
    default: return nullptr;
  }
}

}  // namespace pelmora
