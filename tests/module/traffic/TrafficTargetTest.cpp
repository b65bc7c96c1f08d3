// One slot's call sign, narrow and wide.
#include <string>

#include <gtest/gtest.h>

#include "traffic/TrafficTarget.h"

namespace {

using pelmora::TrafficTarget;

// Narrow text is kept up to 49 bytes; each byte becomes one 16-bit unit of
// the same value, bytes above 127 included (not sign-extended).
TEST(TrafficTarget, SetCallsignWidensByteByByte) {
  struct Row {
    std::string text;
    std::string narrow;
    std::u16string wide;
  };
  const Row rows[] = {
      {"", "", u""},
      {"PLM211", "PLM211", u"PLM211"},
      {"CAF\xE9 1", "CAF\xE9 1", std::u16string{u'C', u'A', u'F', 0x00E9, u' ', u'1'}},
      {"\xFF", "\xFF", std::u16string{0x00FF}},
      {std::string(49, 'x'), std::string(49, 'x'), std::u16string(49, u'x')},
      {std::string(50, 'y'), std::string(49, 'y'), std::u16string(49, u'y')},
  };
  for (const Row& row : rows) {
    TrafficTarget target;
    target.SetCallsign(std::string(60, 'z').c_str());  // longer text before: nothing of it may stay
    target.SetCallsign(row.text.c_str());
    EXPECT_EQ(std::string(target.Callsign()), row.narrow);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(target.CallsignWide())), row.wide) << row.text;
  }
}

}  // namespace
