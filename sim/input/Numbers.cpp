/*
 * Checks the spelling of a number before converting it, so strtod's wider syntax never gets in.
 * ParseWholeNumber builds on ParseDecimal, while ParseUnsigned64 uses integer arithmetic, because
 * a double cannot hold every whole number above 2^53.
 */
#include "Numbers.h"

#include <cmath>
#include <cstdlib>

namespace sim {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(const std::string& text, size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// [+-] digits [. [digits]] | [+-] . digits, then [eE [+-] digits].
bool IsDecimal(const std::string& text) {
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const size_t integerEnd = SkipDigits(text, at);
  bool digits = integerEnd > at;
  at = integerEnd;
  if (at < text.size() && text[at] == '.') {
    const size_t fractionEnd = SkipDigits(text, at + 1);
    // At least one digit on either side of the point: "5." and ".5" pass, "." does not.
    digits = digits || fractionEnd > at + 1;
    at = fractionEnd;
  }
  if (!digits) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const size_t exponentEnd = SkipDigits(text, at);
    if (exponentEnd == at) return false;
    at = exponentEnd;
  }
  return at == text.size();
}

}  // namespace

bool ParseDecimal(const std::string& text, double& value) {
  if (!IsDecimal(text)) return false;
  value = std::strtod(text.c_str(), nullptr);
  // "1e999" is well formed but becomes infinity; value is already overwritten when this returns
  // false.
  return std::isfinite(value);
}

bool ParseWholeNumber(const std::string& text, double low, double high, double& value) {
  double parsed = 0.0;
  // Tests the value, not the spelling: "1e3" and "12.0" are whole.
  if (!ParseDecimal(text, parsed) || parsed != std::trunc(parsed) || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

bool ParseUnsigned64(const std::string& text, uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t parsed = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Checked before multiplying, which would wrap: after 1844674407370955161 a 5 still fits, a 6
    // does not.
    if (parsed > (UINT64_MAX - digit) / 10) return false;
    parsed = parsed * 10 + digit;
  }
  value = parsed;
  return true;
}

}  // namespace sim
