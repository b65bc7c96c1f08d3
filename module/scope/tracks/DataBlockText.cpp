#include "DataBlockText.h"

#include "drawing/LabelText.h"

namespace pelmora {

namespace {

constexpr gdip::Char kUpArrow[] = {0x2191, 0};
constexpr gdip::Char kDownArrow[] = {0x2193, 0};

}  // namespace

const gdip::Char* BlockLineText(int line, const TrafficTarget& target, const gdip::Char* arrow, gdip::Char* buffer,
                                size_t capacity) {
  switch (line) {
    case 0: return target.CallsignWide();
    case 1: FormatWholeNumber(buffer, capacity, target.AltitudeFeet(), "FT", arrow); break;
    case 2: FormatWholeNumber(buffer, capacity, target.Heading(), nullptr, kDegreeSign); break;
    default: FormatWholeNumber(buffer, capacity, target.GroundSpeed(), "KTS", nullptr); break;
  }
  return buffer;
}

const gdip::Char* TrendArrow(const TrackStore& tracks, uint32_t slot, bool verticalTrend) {
  if (!verticalTrend) return nullptr;
  switch (TrendOf(tracks.VerticalRateFeetPerMinute(slot))) {
    case VerticalTrend::Climbing: return kUpArrow;
    case VerticalTrend::Descending: return kDownArrow;
    default: return nullptr;
  }
}

}  // namespace pelmora
