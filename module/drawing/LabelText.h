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

}  // namespace pelmora
