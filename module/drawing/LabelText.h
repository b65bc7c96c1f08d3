// Label text for GDI+: printf-style formatting into a fixed buffer of 16-bit
// characters. The text is formatted narrow and widened byte by byte, since
// the platform's wide printf does not give GDI+'s 16-bit characters
// everywhere; a wide suffix carries what narrow text cannot (the degree
// sign). Never writes past the buffer and always terminates it.
#pragma once

#include <cstddef>

#include "GdiplusFlat.h"

namespace pelmora {

constexpr gdip::Char kDegreeSign[] = {0x00B0, 0};

#if defined(__GNUC__)
__attribute__((format(printf, 4, 5)))
#endif
void FormatLabel(gdip::Char* label, size_t capacity, const gdip::Char* suffix, const char* format, ...);

// The text FormatLabel gives for "%.0f" followed by unit (narrow, may be
// null) and suffix, without the formatted output: a data block needs three
// of these per target, and printf's floating-point path was most of the
// module's own cost per frame. Whole numbers round to nearest with halves to
// even, as printf does in the default rounding mode, and a negative value
// keeps its "-" even when it rounds to 0. An int passes exactly and prints
// as "%d" would.
void FormatWholeNumber(gdip::Char* label, size_t capacity, double value, const char* unit, const gdip::Char* suffix);

}  // namespace pelmora
