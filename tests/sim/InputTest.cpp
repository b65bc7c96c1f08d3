// What pelmora-sim accepts from people: decimal numbers only, and files
// that are regular and small enough to read whole.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "InputFile.h"
#include "Numbers.h"

namespace {

// Expected values are compared exactly, with no tolerance, so a parser that is off by one rounding
// step fails. Refused rows carry a 0 that is never compared.
TEST(Numbers, DecimalOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } const cases[] = {
      {"12", true, 12},      {"-2.5", true, -2.5},   {"+3", true, 3},     {".5", true, 0.5}, {"5.", true, 5},
      {"1e3", true, 1000},   {"2.5E-1", true, 0.25}, {"1e-400", true, 0},  // underflow is 0
      {"0x10", false, 0},    {"inf", false, 0},      {"-inf", false, 0},  {"nan", false, 0}, {"1e400", false, 0},
      {"-1e308e", false, 0}, {" 7", false, 0},       {"7 ", false, 0},    {"", false, 0},    {".", false, 0},
      {"-", false, 0},       {"1e", false, 0},       {"1,5", false, 0},   {"0b1", false, 0}, {"1e+", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -99, so an accepted text whose value was never stored fails the comparison
    // below.
    double value = -99.0;
    EXPECT_EQ(sim::ParseDecimal(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  double whole = 0.0;
  EXPECT_TRUE(sim::ParseWholeNumber("20", 6, 20, whole));
  // 20.5 lies inside 6 to 30, so only its fraction can be the reason for refusal. The upper bound
  // itself is accepted, as 20 of 20 shows above.
  EXPECT_FALSE(sim::ParseWholeNumber("20.5", 6, 30, whole));
  EXPECT_FALSE(sim::ParseWholeNumber("21", 6, 20, whole));
  // Finite and whole, so the range has to turn it away.
  EXPECT_FALSE(sim::ParseWholeNumber("1e308", 6, 20, whole));
}

TEST(Numbers, Unsigned64UpToTheLargestAndNotOnePast) {
  uint64_t value = 0;
  EXPECT_TRUE(sim::ParseUnsigned64("18446744073709551615", value));
  EXPECT_EQ(value, UINT64_MAX);
  EXPECT_TRUE(sim::ParseUnsigned64("0", value));
  EXPECT_EQ(value, 0u);
  // The first is 2^64, which would wrap to 0 in 64 bits; it has 20 digits like the largest
  // accepted value, so counting digits cannot tell them apart. A plus sign is refused here
  // although ParseDecimal takes "+3".
  for (const char* bad : {"18446744073709551616", "99999999999999999999", "-1", "+1", "1.0", "", "0x1", " 1"}) {
    EXPECT_FALSE(sim::ParseUnsigned64(bad, value)) << bad;
  }
}

TEST(InputFile, ReadsRegularFilesUpToTheLimitOnly) {
  const std::string dir = std::string(PELMORA_TEST_OUTPUT) + "/input-files";
  std::filesystem::create_directories(dir);
  const std::string small = dir + "/small.txt";
  // Binary mode keeps "\r\n" as written: 7 + 2 = 9 bytes, the size expected below. The unnamed
  // stream closes at the end of the statement, so the bytes are on file before the read.
  std::ofstream(small, std::ios::binary) << "zoom 13\r\n";
  // Sparse files: quick to make at any size.
  const std::string limit = dir + "/limit.bin";
  const std::string over = dir + "/over.bin";
  std::ofstream(limit, std::ios::binary).close();
  std::ofstream(over, std::ios::binary).close();
  // resize_file needs an existing file, hence the empty ones made first.
  std::filesystem::resize_file(limit, sim::kMaxInputFileBytes);
  std::filesystem::resize_file(over, sim::kMaxInputFileBytes + 1);
  struct Case {
    std::string path;
    bool ok;
    std::string problem;
    size_t bytes;
  } const cases[] = {
      {small, true, "", 9},
      {limit, true, "", sim::kMaxInputFileBytes},
      {over, false, "is larger than 16 MiB, the most pelmora-sim reads", 0},
      {dir, false, "is a folder, not a file", 0},
      {"/dev/zero", false, "is not a regular file", 0},
      {dir + "/missing.txt", false, "cannot be opened (No such file or directory)", 0},
  };
  for (const Case& c : cases) {
    // Fresh strings for each case, so a problem left from the previous one cannot match; success
    // must leave it empty.
    std::string text;
    std::string problem;
    EXPECT_EQ(sim::ReadInputFile(c.path, text, problem), c.ok) << c.path;
    EXPECT_EQ(problem, c.problem) << c.path;
    if (c.ok) {
      EXPECT_EQ(text.size(), c.bytes) << c.path;
    }
  }
}

// Errors quote the input through Excerpt: whole when short, else cut
// before a character (never inside one) with "..." after it.
TEST(InputFile, ExcerptsQuoteAtMost80Bytes) {
  const std::string eighty(80, 'a');
  EXPECT_EQ(sim::Excerpt(""), "");
  EXPECT_EQ(sim::Excerpt(eighty), eighty);
  // 81 bytes is one too many: 77 kept and 3 dots make 80.
  EXPECT_EQ(sim::Excerpt(eighty + "b"), std::string(77, 'a') + "...");
  // A two-byte character across the cut at byte 77 goes whole.
  EXPECT_EQ(sim::Excerpt(std::string(76, 'a') + "\xC3\xA9" + std::string(20, 'b')), std::string(76, 'a') + "...");
  EXPECT_EQ(sim::Excerpt(std::string(15u << 20, 'z')).size(), 80u);
  // File names go whole as long as a system takes them.
  const std::string longestPath = "/" + std::string(4095, 'p');
  EXPECT_EQ(sim::PathExcerpt(longestPath), longestPath);
  // 4097 bytes is past the path limit, so the 80-byte cut applies: the slash, 76 letters and 3
  // dots.
  EXPECT_EQ(sim::PathExcerpt(longestPath + "p"), "/" + std::string(76, 'p') + "...");
}

}  // namespace
