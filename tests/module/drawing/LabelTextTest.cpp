// Label text: whole numbers for the data blocks are made without printf
// and must read exactly as printf's "%.0f" would have them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drawing/LabelText.h"

namespace {

using pelmora::FormatLabel;
using pelmora::FormatWholeNumber;

std::string Narrow(const gdip::Char* text) {
  std::string narrow;
  for (; *text != 0; ++text) narrow += *text < 128 ? static_cast<char>(*text) : '?';
  return narrow;
}

std::string Whole(double value, const char* unit, const gdip::Char* suffix = nullptr, size_t capacity = 16) {
  gdip::Char label[16];
  FormatWholeNumber(label, capacity, value, unit, suffix);
  return Narrow(label);
}

std::string ByPrintf(double value, const char* unit, const gdip::Char* suffix = nullptr, size_t capacity = 16) {
  gdip::Char label[16];
  FormatLabel(label, capacity, suffix, "%.0f%s", value, unit);
  return Narrow(label);
}

TEST(LabelText, WholeNumbersReadAsPrintfHasThem) {
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0.0, "0KTS"},
      {359.6, "360KTS"},      // a heading just short of north
      {12500.0, "12500KTS"},  // an altitude as "%d" would print it
      {0.5, "0KTS"},          // halves go to the even neighbour
      {1.5, "2KTS"},
      {2.5, "2KTS"},
      {-2.5, "-2KTS"},
      {0.49999999999999994, "0KTS"},  // just below a half
      {-0.4, "-0KTS"},                // rounds to zero but keeps its sign
      {-0.0, "-0KTS"},
      {-12.0, "-12KTS"},
      {2147483647.0, "2147483647KTS"},
      {4503599627370495.5, "4503599627370496KTS"},  // the last halves a double has
      {9007199254740993.0, "9007199254740992KTS"},  // past 2^53: printf's own path
      {1e300, "100000000000000"},                   // cut to the buffer
      {kInf, "infKTS"},
      {-kInf, "-infKTS"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Whole(c.value, "KTS"), ByPrintf(c.value, "KTS")) << c.value;
    EXPECT_EQ(Whole(c.value, "KTS"), std::string(c.expected).substr(0, 15)) << c.value;
  }
  EXPECT_EQ(Whole(kNan, "KTS"), ByPrintf(kNan, "KTS"));
}

TEST(LabelText, UnitAndWideSuffixFollowTheNumberAndFitTheBuffer) {
  const gdip::Char kDegree[] = {0x00B0, 0};
  gdip::Char label[16];
  FormatWholeNumber(label, 16, 90.2, nullptr, kDegree);
  EXPECT_EQ(label[0], u'9');
  EXPECT_EQ(label[1], u'0');
  EXPECT_EQ(label[2], 0x00B0);
  EXPECT_EQ(label[3], 0);

  const struct {
    size_t capacity;
    const char* expected;
  } cases[] = {{1, ""}, {2, "3"}, {4, "350"}, {5, "350F"}, {7, "350FT"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Whole(350.0, "FT", nullptr, c.capacity), c.expected) << "capacity " << c.capacity;
    EXPECT_EQ(Whole(350.0, "FT", nullptr, c.capacity), ByPrintf(350.0, "FT", nullptr, c.capacity));
  }
  // No room at all: nothing is written, not even the terminator.
  label[0] = u'x';
  FormatWholeNumber(label, 0, 1.0, "FT", nullptr);
  EXPECT_EQ(label[0], u'x');
}

}  // namespace
