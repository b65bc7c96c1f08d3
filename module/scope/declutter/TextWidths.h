// Sizes of data-block texts in design units, from the label font's metrics:
// each character's advance is measured once, the first time a text needs
// it, and a text's width is the font's padding plus its characters'
// advances. Kerning is left out; it moves these short texts by a fraction
// of a unit. The table is fixed; nothing is allocated.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"

namespace pelmora {

struct TextSize {
  float width;
  float height;
};

// Measures a text of length characters with the label font, in design
// units; what GDI+ adds around every text (its padding) included.
class TextMeasurer {
 public:
  virtual TextSize Measure(const gdip::Char* text, int32_t length) = 0;

 protected:
  ~TextMeasurer() = default;
};

class TextWidths {
 public:
  // Width of a NUL-terminated text; characters not seen before are measured
  // now, two measurements each (the character once and twice over; the
  // difference is its advance).
  float WidthOf(const gdip::Char* text, TextMeasurer& measurer);
  // The height of one line of text as measured so far; 0 before the first
  // measurement.
  float LineHeight() const { return lineHeight_; }

  // Forgets every measurement, for another font.
  void Reset();

 private:
  // Data-block texts are bytes widened to 16 bits and the degree sign, all
  // below 256; anything above is taken as wide as 'W'.
  static constexpr int32_t kTableSize = 256;

  float Advance(gdip::Char c, TextMeasurer& measurer);

  float advances_[kTableSize] = {};
  bool measured_[kTableSize] = {};
  float padding_ = 0.0f;
  bool paddingKnown_ = false;
  float lineHeight_ = 0.0f;
};

}  // namespace pelmora
