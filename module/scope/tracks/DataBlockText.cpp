/*
 * Picks the value, unit and trailing sign for one data block line; line numbers outside 0 to 2
 * give the ground speed.
 */
#include "DataBlockText.h"

#include "drawing/LabelText.h"

namespace pelmora {

const gdip::Char* BlockLineText(int line, const TrafficTarget& target, const gdip::Char* arrow, gdip::Char* buffer,
                                size_t capacity) {
  switch (line) {
    // Leaves buffer untouched, so callers must use the returned pointer.
    case 0: return target.CallsignWide();
    case 1: FormatWholeNumber(buffer, capacity, target.AltitudeFeet(), "FT", arrow); break;
    case 2: FormatWholeNumber(buffer, capacity, target.Heading(), nullptr, kDegreeSign); break;
    default: FormatWholeNumber(buffer, capacity, target.GroundSpeed(), "KTS", nullptr); break;
  }
  return buffer;
}

}  // namespace pelmora
