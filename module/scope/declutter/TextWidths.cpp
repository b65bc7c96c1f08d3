#include "TextWidths.h"

#include <algorithm>

namespace pelmora {

float TextWidths::WidthOf(const gdip::Char* text, TextMeasurer& measurer) {
  float advance = 0.0f;
  for (const gdip::Char* c = text; *c != 0; ++c) advance += Advance(*c, measurer);
  return advance > 0.0f ? padding_ + advance : 0.0f;
}

float TextWidths::Advance(gdip::Char c, TextMeasurer& measurer) {
  const int32_t code = static_cast<uint32_t>(c) < kTableSize ? static_cast<int32_t>(c) : 'W';
  if (!measured_[code]) {
    const gdip::Char twice[2] = {static_cast<gdip::Char>(code), static_cast<gdip::Char>(code)};
    const TextSize once = measurer.Measure(twice, 1);
    const float advance = std::max(0.0f, measurer.Measure(twice, 2).width - once.width);
    lineHeight_ = std::max(lineHeight_, once.height);
    advances_[code] = advance;
    measured_[code] = true;
    // The padding is the font's, the same for every character; a character
    // that draws nothing (a space) tells nothing about it.
    if (!paddingKnown_ && advance > 0.0f) {
      padding_ = std::max(0.0f, once.width - advance);
      paddingKnown_ = true;
    }
  }
  return advances_[code];
}

void TextWidths::Reset() { *this = TextWidths(); }

}  // namespace pelmora
