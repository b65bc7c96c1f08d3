/*
 * Builds NUL-terminated 16-bit labels in the caller's buffer, cutting off what does not fit.
 * FormatLabel goes through printf, while FormatWholeNumber produces the digits itself and falls
 * back to FormatLabel for huge, infinite or NaN values.
 */
#include "LabelText.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace pelmora {

void FormatLabel(gdip::Char* label, size_t capacity, const gdip::Char* suffix, const char* format, ...) {
  if (capacity == 0) return;
  char narrow[64];
  va_list arguments;
  va_start(arguments, format);
  const int formatted = std::vsnprintf(narrow, sizeof(narrow), format, arguments);
  va_end(arguments);
  size_t length = 0;
  // vsnprintf returns the untruncated length, or a negative value on failure, so the NUL test ends
  // a cut text and a failure copies nothing.
  for (int i = 0; i < formatted && narrow[i] != '\0' && length + 1 < capacity; ++i) {
    label[length++] = static_cast<gdip::Char>(static_cast<unsigned char>(narrow[i]));
  }
  for (; suffix != nullptr && *suffix != 0 && length + 1 < capacity; ++suffix) label[length++] = *suffix;
  label[length] = 0;
}

void FormatWholeNumber(gdip::Char* label, size_t capacity, double value, const char* unit, const gdip::Char* suffix) {
  if (capacity == 0) return;
  // From 2^53 on every double is whole already; that, infinities and NaN
  // are left to printf.
  constexpr double kAllWholeFrom = 9007199254740992.0;
  // Negated so that NaN, which fails every comparison, also goes to printf.
  if (!(std::fabs(value) < kAllWholeFrom)) {
    FormatLabel(label, capacity, suffix, "%.0f%s", value, unit != nullptr ? unit : "");
    return;
  }
  const double rounded = std::nearbyint(value);  // the current rounding mode, as printf uses
  char digits[20];
  int count = 0;
  // Lowest digit first: 120 is stored as 0, 2, 1 and read backwards below. The count test gives
  // zero its one digit.
  for (uint64_t whole = static_cast<uint64_t>(std::fabs(rounded)); count == 0 || whole != 0; whole /= 10) {
    digits[count++] = static_cast<char>('0' + whole % 10);
  }
  size_t length = 0;
  const auto put = [&](gdip::Char c) {
    if (length + 1 < capacity) label[length++] = c;
  };
  // -0.4 rounds to -0.0, whose sign bit still yields "-0".
  if (std::signbit(rounded)) put('-');
  while (count > 0) put(static_cast<gdip::Char>(digits[--count]));
  for (; unit != nullptr && *unit != '\0'; ++unit) put(static_cast<gdip::Char>(static_cast<unsigned char>(*unit)));
  for (; suffix != nullptr && *suffix != 0; ++suffix) put(*suffix);
  label[length] = 0;
}

}  // namespace pelmora
