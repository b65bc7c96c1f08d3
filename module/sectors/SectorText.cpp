/*
 * Cuts a line of text down to its content, splits it into fields and turns single fields into
 * angles or whole numbers. The functions keep no state between calls and report unreadable input
 * through their results. The string views they return point into the caller's text, so that text
 * must outlive them. SameWords builds on Fields and SameText, and both coordinate parsers share
 * one path that differs only in letters and limit.
 */
#include "SectorText.h"

namespace pelmora::sectors {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// A quote that is never closed keeps every later ';' as text.
std::string_view WithoutComment(std::string_view line) {
  bool quoted = false;
  size_t end = line.size();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ';' && !quoted) {
      end = i;
      break;
    }
  }
  // Trimming follows the cut, so blanks before the ';' go too; a line of blanks or comment alone
  // ends up empty.
  size_t begin = 0;
  while (begin < end && IsBlank(line[begin])) ++begin;
  while (end > begin && IsBlank(line[end - 1])) --end;
  return line.substr(begin, end - begin);
}

Fields::Fields(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    // Without this stop, trailing blanks would add an empty field.
    if (i == text.size()) break;
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // Tested only once another field is found: exactly 40 fields fit, and a 41st sets the flag
    // while the first 40 stay readable.
    if (count_ == kMaxFields) {
      overflowed_ = true;
      return;
    }
    fields_[count_++] = text.substr(start, i - start);
  }
}

// Spans from the first field's start to the last one's end, which works because all fields view
// one text. Needs 0 <= first <= last < Count().
std::string_view Fields::Joined(int first, int last) const {
  const char* begin = fields_[first].data();
  const char* end = fields_[last].data() + fields_[last].size();
  return std::string_view(begin, static_cast<size_t>(end - begin));
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..maxDigits digits at text[i]; false when there are none or more.
bool ReadDigits(std::string_view text, size_t& i, int maxDigits, int& value) {
  int digits = 0;
  value = 0;
  while (i < text.size() && IsDigit(text[i])) {
    if (++digits > maxDigits) return false;
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  return digits > 0;
}

// Degrees, minutes and seconds after the hemisphere letter; the decimals
// of the seconds, any number of them, make a fraction.
CoordinateError ParseDms(std::string_view text, double maxDegrees, double& degrees) {
  size_t i = 1;
  int whole = 0, minutes = 0, seconds = 0;
  // The digit count is capped, not fixed: "N51." and "N051." both give 51, while "N0051." fails at
  // its fourth digit.
  if (!ReadDigits(text, i, 3, whole) || i == text.size() || text[i++] != '.') return CoordinateError::NotCoordinate;
  if (!ReadDigits(text, i, 2, minutes) || i == text.size() || text[i++] != '.') return CoordinateError::NotCoordinate;
  if (!ReadDigits(text, i, 2, seconds)) return CoordinateError::NotCoordinate;
  double fraction = 0.0, scale = 0.1;
  if (i < text.size()) {
    if (text[i++] != '.') return CoordinateError::NotCoordinate;
    for (; i < text.size(); ++i, scale *= 0.1) {
      if (!IsDigit(text[i])) return CoordinateError::NotCoordinate;
      fraction += (text[i] - '0') * scale;
    }
  }
  // Ranges are checked after the whole shape, so a malformed field is NotCoordinate even if its
  // minutes are too large.
  if (minutes >= 60 || seconds >= 60) return CoordinateError::OutOfRange;
  degrees = whole + minutes / 60.0 + (seconds + fraction) / 3600.0;
  // The limit itself passes: N90.00.00 is read, N90.00.01 is OutOfRange.
  if (degrees > maxDegrees) return CoordinateError::OutOfRange;
  return CoordinateError::None;
}

CoordinateError ParseHemisphere(std::string_view field, char positive, char negative, double maxDegrees,
                                int32_t& angle) {
  // Ensures the letter that ParseDms steps over exists. On any error the angle is left as it was.
  if (field.empty() || (field[0] != positive && field[0] != negative)) return CoordinateError::NotCoordinate;
  double degrees = 0.0;
  const CoordinateError error = ParseDms(field, maxDegrees, degrees);
  if (error != CoordinateError::None) return error;
  angle = AngleFromDegrees(field[0] == negative ? -degrees : degrees);
  return CoordinateError::None;
}

}  // namespace

CoordinateError ParseLatitude(std::string_view field, int32_t& angle) {
  return ParseHemisphere(field, 'N', 'S', 90.0, angle);
}

CoordinateError ParseLongitude(std::string_view field, int32_t& angle) {
  return ParseHemisphere(field, 'E', 'W', 180.0, angle);
}

bool LooksLikeCoordinate(std::string_view field) {
  // The length test comes first and keeps field[1] within the text.
  if (field.size() < 3 || !IsDigit(field[1]) || field.find('.') == std::string_view::npos) return false;
  const char h = field[0];
  return h == 'N' || h == 'S' || h == 'E' || h == 'W';
}

bool ParseInteger(std::string_view field, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  // Eighteen digits stay below 10^18, so neither the sum nor its negation can overflow int64_t.
  // Leading zeros count towards the 18.
  if (i == field.size() || field.size() - i > 18) return false;
  value = 0;
  for (; i < field.size(); ++i) {
    // A failure here leaves the digits read so far in value: "12x" returns false with 12.
    if (!IsDigit(field[i])) return false;
    value = value * 10 + (field[i] - '0');
  }
  if (negative) value = -value;
  return true;
}

// Text after the first ']' is ignored, and "[]" is a header with an empty name.
bool SectionHeader(std::string_view text, std::string_view& name) {
  if (text.size() < 2 || text.front() != '[') return false;
  const size_t close = text.find(']');
  if (close == std::string_view::npos) return false;
  name = text.substr(1, close - 1);
  while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
  return true;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool SameWords(std::string_view a, std::string_view b) {
  const Fields x(a), y(b);
  // Overflowed lines never match, even identical ones, since the fields past the 40th were not
  // kept to compare.
  if (x.Count() != y.Count() || x.Overflowed() || y.Overflowed()) return false;
  for (int i = 0; i < x.Count(); ++i) {
    if (!SameText(x[i], y[i])) return false;
  }
  return true;
}

}  // namespace pelmora::sectors
