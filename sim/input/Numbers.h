// Numbers as people write them for pelmora-sim: decimal only ("12", "-2.5",
// ".5", "1e3"), never hexadecimal ("0x10"), "inf" or "nan", and never with
// spaces around them, which strtod would all take.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// A finite decimal number.
bool ParseDecimal(const std::string& text, double& value);

// A decimal number without fraction within low..high, e.g. a zoom step.
bool ParseWholeNumber(const std::string& text, double low, double high, double& value);

// Digits only, up to 18446744073709551615; no sign.
bool ParseUnsigned64(const std::string& text, uint64_t& value);

}  // namespace sim
