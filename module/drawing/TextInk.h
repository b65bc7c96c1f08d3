// What the text cache knows of pixels, as pure functions of them: where a
// rendering's ink lies, whether one rendering is another moved by a whole
// pixel, and at which sub-pixel phases a rendering gives the direct
// drawing's pixels. Pixels are premultiplied ARGB, 0 where blank, rows of
// `width` pixels.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "PixelBlend.h"

namespace pelmora::gdi {

// The bounding box of the ink: rows and columns with a pixel that is not 0.
struct InkBox {
  int32_t left;
  int32_t top;
  int32_t right;  // one past
  int32_t bottom;
  bool Empty() const { return right <= left; }
  bool operator==(const InkBox& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// The box of the ink of width x height pixels; empty (right <= left) when
// every pixel is blank.
InkBox InkOf(const uint32_t* pixels, int32_t width, int32_t height);

// The inked rows of width x height pixels (sides below 65536), rows
// `stride` pixels apart, into `rows` (room for `height`), from the top;
// how many there are. Each spans its first to its last ink, widened over
// blank pixels to a multiple of four where the row has room: the wide
// blend then leaves no pixel to blend one by one.
int32_t InkRowsOf(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride, InkRow* rows);

// Moves each row's pixels to follow the one before's, from `pixels`, for
// BlendInkRows to read them in one sweep (InkRows::packed).
void PackRows(uint32_t* pixels, int32_t stride, const InkRow* rows, int32_t count);

// Whether a fresh rendering is a stored one moved by (dx, dy) whole pixels,
// each -1, 0 or 1; both of width x height premultiplied pixels.
bool FindShift(const uint32_t* stored, const uint32_t* fresh, int32_t width, int32_t height, int& dx, int& dy);

// Whether any pixel within border pixels of the edge has ink.
bool InkAtBorder(const uint32_t* pixels, int32_t width, int32_t height, int32_t border);

// Where along one axis a stored rendering gives the direct drawing's pixels.
// A text whose layout origin lands at a whole pixel n plus a phase p
// (0 <= p < 1) draws the stored pixels moved to n + shift exactly when
// p - shift lies in one span: glyphs are rounded to whole pixels, each by a
// monotonic step, so the offsets that round like the stored one's form one
// interval less than a pixel long, and every offset between two seen to
// round alike rounds alike too. Inline: the cache asks it twice a copy.
class PhaseSpan {
 public:
  // The rendering was made at this phase: known there only.
  void Reset(float phase) {
    low_ = phase;
    high_ = phase;
  }
  // Seen: at this phase the pixels are the stored ones moved by shift.
  void Learn(float phase, int shift) {
    const float offset = phase - static_cast<float>(shift);
    const float low = std::fmin(low_, offset);
    const float high = std::fmax(high_, offset);
    if (high - low >= 1.0f) return;  // no rounding allows that: not learned
    low_ = low;
    high_ = high;
  }
  // The shift, -1, 0 or 1, that gives the pixels at this phase; false when
  // it is not known.
  bool Find(float phase, int& shift) const {
    for (int candidate : {0, 1, -1}) {
      const float offset = phase - static_cast<float>(candidate);
      if (low_ <= offset && offset <= high_) {
        shift = candidate;
        return true;
      }
    }
    return false;
  }
  // The offsets not known yet lie between High() and Low() + 1.
  float Low() const { return low_; }
  float High() const { return high_; }

 private:
  float low_ = 1.0f;
  float high_ = 0.0f;
};

}  // namespace pelmora::gdi
