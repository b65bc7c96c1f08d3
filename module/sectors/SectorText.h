// The small grammar of a sector file's lines: fields, coordinates, numbers,
// section headers. Real files are written by hand and by generators, so the
// reading is lenient where the meaning stays clear: tabs and runs of blanks
// between fields, two or three digits of degrees, seconds with any number
// of decimals (or none), a comment after ';' anywhere.
#pragma once

#include <cstdint>
#include <string_view>

#include "sectors/GeoPoint.h"

namespace pelmora::sectors {

// The line without its comment and without blanks at either end; a ';'
// inside double quotes (a label's text) does not start a comment.
std::string_view WithoutComment(std::string_view line);

// The line's fields, separated by blanks (spaces, tabs, stray CRs).
class Fields {
 public:
  static constexpr int kMaxFields = 40;
  explicit Fields(std::string_view text);
  int Count() const { return count_; }
  // More fields than kMaxFields: the line is not one this reader knows.
  bool Overflowed() const { return overflowed_; }
  std::string_view operator[](int i) const { return fields_[i]; }
  // Fields first..last (inclusive) with the blanks between them as written.
  std::string_view Joined(int first, int last) const;

 private:
  std::string_view fields_[kMaxFields];
  int count_ = 0;
  bool overflowed_ = false;
};

bool IsBlank(char c);

// Why a coordinate field was not read.
enum class CoordinateError { None, NotCoordinate, OutOfRange };

// "N051.28.39.000" (N or S) and "W000.29.05.970" (E or W): degrees,
// minutes, seconds and decimals of seconds separated by points.
CoordinateError ParseLatitude(std::string_view field, int32_t& angle);
CoordinateError ParseLongitude(std::string_view field, int32_t& angle);
// Whether the field has the shape of a coordinate (a hemisphere letter, a
// digit, a point somewhere), readable or not: such a field is never taken
// for a name, and a name such as "N1" is never taken for a coordinate.
bool LooksLikeCoordinate(std::string_view field);

// A whole decimal number, optionally signed, within int64_t.
bool ParseInteger(std::string_view field, int64_t& value);

// "[ARTCC HIGH]" and the like: true, with the name between the brackets,
// for a header line.
bool SectionHeader(std::string_view text, std::string_view& name);

// ASCII case-insensitive equality.
bool SameText(std::string_view a, std::string_view b);
// The same, where any run of blanks in one matches any run in the other.
bool SameWords(std::string_view a, std::string_view b);

}  // namespace pelmora::sectors
