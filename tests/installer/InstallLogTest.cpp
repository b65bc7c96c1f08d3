/*
 * Checks the install log byte for byte, and the XML checker against small documents. The log tests
 * open a log, which appends a start line, may write further lines, then close it and only
 * afterwards read the file back. The log functions pass no handle around, so the open log is
 * shared state and each test closes it before the next one opens its own.
 */
#include "InstallLog.h"
#include "TestSupport.h"
#include "XmlCheck.h"

#include <gtest/gtest.h>

namespace pelmora::installer {

namespace {

TEST(InstallLog, StartLineCarriesLocalDateAndTime) {
  struct Case {
    LocalTime now;
    const char* expected;
  };
  // LocalTime is filled as year, month, day, hour, minute, while the line puts the day first and
  // pads to two digits: {2025, 1, 5, 18, 32} gives 05/01/2025 - 18:32.
  const Case cases[] = {
      {{2025, 1, 5, 18, 32}, "----- INSTALLATION START - Date:05/01/2025 - 18:32 -----\r\n"},
      {{1999, 12, 31, 0, 5}, "----- INSTALLATION START - Date:31/12/1999 - 00:05 -----\r\n"},
      {{2031, 10, 17, 9, 0}, "----- INSTALLATION START - Date:17/10/2031 - 09:00 -----\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TempFolder folder;
    ASSERT_TRUE(OpenInstallLog(folder.path() + "/Pelmora.log", "INSTALLATION", c.now));
    CloseInstallLog();
    EXPECT_EQ(ReadBytes(folder.path() + "/Pelmora.log"), c.expected);
  }
}

// Existing lines stay, in whatever line ends they have.
TEST(InstallLog, AppendsToEarlierRuns) {
  TempFolder folder;
  WriteBytes(folder.path() + "/Pelmora.log", "earlier run\n");
  OpenInstallLog(folder.path() + "/Pelmora.log", "INSTALLATION", LocalTime{2025, 1, 5, 18, 32});
  // The "\n" passed in reaches the file as CR LF.
  WriteLogLine("Update successful.\n");
  CloseInstallLog();

  EXPECT_EQ(ReadBytes(folder.path() + "/Pelmora.log"),
            "earlier run\n----- INSTALLATION START - Date:05/01/2025 - 18:32 -----\r\nUpdate successful.\r\n");
}

TEST(InstallLog, WithoutLogWritesAreSkipped) {
  TempFolder folder;
  // The folder "missing" does not exist, so opening fails; the empty listing at the end shows that
  // it was not created either.
  EXPECT_FALSE(OpenInstallLog(folder.path() + "/missing/Pelmora.log", "INSTALLATION", LocalTime{2025, 1, 5, 18, 32}));
  WriteLogLine("Update successful.\n");
  CloseInstallLog();
  EXPECT_TRUE(ListFolder(folder.path()).empty());
}

// The checker that the registration tests lean on must itself reject what
// is not XML.
TEST(XmlCheck, TellsWellFormedFromBroken) {
  struct Case {
    const char* document;
    bool wellFormed;
  };
  // The lone byte \xE9 is not valid UTF-8 but passes even after a byte-order mark: the checker
  // looks at markup, not at encoding.
  const Case cases[] = {
      {"<?xml version=\"1.0\"?>\r\n<a x=\"1\" y='2'><b/><!-- c --><![CDATA[<]]>&amp;</a>\r\n", true},
      {"\xEF\xBB\xBF<a>\xE9</a>", true},
      {"<a><b></a></b>", false},
      {"<a></A>", false},
      {"<a>", false},
      {"<a/><b/>", false},
      {"<a/>text", false},
      {"<a x=1/>", false},
      {"<a>&</a>", false},
      {"<a><!-- x -- y --></a>", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(XmlProblem(c.document).empty(), c.wellFormed) << XmlProblem(c.document);
  }
}

}  // namespace

}  // namespace pelmora::installer
