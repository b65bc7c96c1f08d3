#include "LabelText.h"

#include <cstdarg>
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
  for (int i = 0; i < formatted && narrow[i] != '\0' && length + 1 < capacity; ++i) {
    label[length++] = static_cast<gdip::Char>(static_cast<unsigned char>(narrow[i]));
  }
  for (; suffix != nullptr && *suffix != 0 && length + 1 < capacity; ++suffix) label[length++] = *suffix;
  label[length] = 0;
}

}  // namespace pelmora
