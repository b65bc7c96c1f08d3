// Registration runs against a temporary application-data folder with a fake
// clock and message box: the bytes of dll.xml, the backup and the log, the
// messages shown and the result of each run.

#include "ExpectedEntry.h"
#include "InstallLog.h"
#include "RegisterModule.h"
#include "TestSupport.h"
#include "XmlCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

namespace pelmora::installer {

namespace {

const std::string kEntry = ExpectedEntry("\r\n");

const std::string kStartLine = "----- INSTALLATION START - Date:05/01/2025 - 18:32 -----\r\n";
const std::string kRenamed = "Rename successful.\r\n";
const std::string kNotRenamed = "Rename return non-null value.\r\n";
const std::string kListed = "Module name already in dll.xml\r\n";
const std::string kUpdated = "Update successful.\r\n";
const std::string kSuccessText = "The module has been successfully registered in FSX.\n";

const std::string kWindows1252 = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>";
const std::string kUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kBom = "\xEF\xBB\xBF";

// A dll.xml as FSX and other add-ons leave it, up to its closing tag.
std::string Head(const std::string& declaration, const std::string& indent, const std::string& eol,
                 const std::string& extraLines = "") {
  const std::string in2 = indent + indent;
  return declaration + eol + "<SimBase.Document Type=\"Launch\" version=\"1,0\">" + eol + indent +
         "<Descr>Launch</Descr>" + eol + indent + "<Filename>dll.xml</Filename>" + eol + indent +
         "<Disabled>False</Disabled>" + eol + indent + "<Launch.ManualLoad>False</Launch.ManualLoad>" + eol + indent +
         "<Launch.Addon>" + eol + in2 + "<Name>Object Placement Tool</Name>" + eol + in2 +
         "<Disabled>False</Disabled>" + eol + in2 + "<Path>..\\Object Placement Tool\\OPT.dll</Path>" + eol + indent +
         "</Launch.Addon>" + eol + extraLines;
}

const std::string kTag = "</SimBase.Document>";

// One application-data folder with an FSX folder in it, and a run of the
// registration against it.
struct Install {
  TempFolder appData;
  std::string fsx = appData.path() + "/Microsoft/FSX/";
  FakePlatform platform;

  explicit Install(bool withFsxFolder = true) {
    platform.appDataFolder = appData.path();
    if (withFsxFolder) {
      MakeFolder(appData.path() + "/Microsoft");
      MakeFolder(fsx);
    }
  }
  ~Install() { CloseInstallLog(); }

  bool Run() { return RegisterModule(platform, "Pelmora", "Addon Modules\\Pelmora.dll"); }
  std::string DllXml() const { return ReadBytes(fsx + "dll.xml"); }
  std::string Backup() const { return ReadBytes(fsx + "dll.xml.before_Pelmora"); }
  std::string Log() const { return ReadBytes(fsx + "Pelmora.log"); }
};

void ExpectOnlyMessage(const Install& install, const std::string& caption, const std::string& text, MessageIcon icon) {
  ASSERT_EQ(install.platform.messages.size(), 1u);
  EXPECT_EQ(install.platform.messages[0].caption, caption);
  EXPECT_EQ(install.platform.messages[0].text, text);
  EXPECT_EQ(install.platform.messages[0].icon, icon);
}

struct DllXmlCase {
  const char* what;
  std::string beforeEntry;  // the input up to where the entry belongs
  std::string afterEntry;   // the rest of the input
  bool entryExpected;
  int listedLines;  // "Module name already in dll.xml" lines expected
  bool inputWellFormed;
};

std::vector<DllXmlCase> DllXmlCases() {
  const std::string head = Head(kWindows1252, "  ", "\r\n");
  const std::string tagLine = kTag + "\r\n";
  // 250 bytes before its line end, so it is read in three pieces; with
  // Windows-1252 letters in it.
  const std::string commentStart =
      "  <!-- Installed by Outil \xE9"
      "diteur \xAB"
      "Sc\xE8ne\xBB: ";
  const std::string longComment = commentStart + std::string(250 - commentStart.size() - 4, 'x') + " -->\r\n";
  return {
      {"Windows-1252, CR LF, two-space indent", head, tagLine, true, 0, true},
      {"UTF-8 with byte-order mark, LF only", kBom + Head(kUtf8, "  ", "\n"), kTag + "\n", true, 0, true},
      {"UTF-8 without byte-order mark", Head(kUtf8, "  ", "\r\n", "  <!-- \xC3\xA9t\xC3\xA9 -->\r\n"), tagLine, true, 0,
       true},
      {"one-space indent", Head(kWindows1252, " ", "\r\n"), tagLine, true, 0, true},
      {"four-space indent, LF only", Head(kWindows1252, "    ", "\n"), kTag + "\n", true, 0, true},
      {"tab indent", Head(kWindows1252, "\t", "\r\n"), tagLine, true, 0, true},
      {"closing tag without final line end", head, kTag, true, 0, true},
      {"closing tag in lower case", head, "</simbase.document>\r\n", true, 0, false},
      {"closing tag indented by two spaces", head, "  " + tagLine, true, 0, true},
      {"closing tag indented by a tab", head, "\t" + kTag + "\n", true, 0, true},
      {"closing tag after an indent longer than a piece", head, std::string(120, ' ') + tagLine, true, 0, true},
      {"a second closing tag gets no second entry", head, tagLine + tagLine, true, 0, false},
      {"250-byte line with bytes above 127", Head(kWindows1252, "  ", "\r\n", longComment), tagLine, true, 0, true},
      {"closing-tag text starting a continuation piece", head + "<!--" + std::string(94, 'x') + kTag + " -->\r\n",
       tagLine, true, 0, true},
      {"lone carriage return kept", head + "  <!-- a\rb -->\r\n", tagLine, true, 0, true},
      {"module listed in <Name> and <Path>", head + kEntry + tagLine, "", false, 2, true},
      {"module named in a comment", head + "  <!-- Pelmora radar -->\r\n" + tagLine, "", false, 1, true},
      {"module name inside a longer word", head + "  <!-- PelmoraTools -->\r\n" + tagLine, "", false, 1, true},
      // Pieces of a long line hold bytes 0-97, 98-195, ...: one log line per
      // piece that holds a name, or the end of a name split across two.
      {"module name twice within the first piece",
       head + "<!-- Pelmora" + std::string(79, 'x') + "Pelmora -->\r\n" + tagLine, "", false, 1, true},
      {"module name split between two pieces",
       head + "<!-- Pelmora" + std::string(80, 'x') + "Pelmora -->\r\n" + tagLine, "", false, 2, true},
      {"module name in lower case does not count", head + "  <!-- pelmora -->\r\n", tagLine, true, 0, true},
      {"module name after the closing tag comes too late", head, tagLine + "<!-- Pelmora -->\r\n", true, 1, true},
  };
}

TEST(RegisterModule, WritesEntryBeforeClosingTagAndKeepsEveryOtherByte) {
  for (const DllXmlCase& c : DllXmlCases()) {
    SCOPED_TRACE(c.what);
    const std::string input = c.beforeEntry + c.afterEntry;
    ASSERT_EQ(XmlProblem(input).empty(), c.inputWellFormed) << XmlProblem(input);
    Install install;
    WriteBytes(install.fsx + "dll.xml", input);

    EXPECT_TRUE(install.Run());

    const std::string expected = Crlf(c.beforeEntry) + (c.entryExpected ? kEntry : "") + Crlf(c.afterEntry);
    EXPECT_EQ(install.DllXml(), expected);
    if (c.inputWellFormed) {
      EXPECT_EQ(XmlProblem(install.DllXml()), "");
    }
    EXPECT_EQ(install.Backup(), input);
    std::string listed;
    for (int i = 0; i < c.listedLines; ++i) {
      listed += kListed;
    }
    EXPECT_EQ(install.Log(), kStartLine + kRenamed + listed + kUpdated);
    ExpectOnlyMessage(install, "Success", kSuccessText, MessageIcon::Information);
    EXPECT_EQ(ListFolder(install.fsx), (std::vector<std::string>{"Pelmora.log", "dll.xml", "dll.xml.before_Pelmora"}));
  }
}

TEST(RegisterModule, WithoutDllXmlWritesMinimalOne) {
  Install install;

  EXPECT_TRUE(install.Run());

  EXPECT_EQ(install.DllXml(), Crlf("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n"
                                   "<SimBase.Document Type=\"Launch\" version=\"1,0\">\n"
                                   "  <Descr>Launch</Descr>\n"
                                   "  <Filename>dll.xml</Filename>\n"
                                   "  <Disabled>False</Disabled>\n"
                                   "  <Launch.ManualLoad>False</Launch.ManualLoad>\n") +
                                  kEntry + Crlf("</SimBase.Document>\n"));
  EXPECT_EQ(XmlProblem(install.DllXml()), "");
  EXPECT_EQ(install.Log(), kStartLine + kNotRenamed + kUpdated);
  ExpectOnlyMessage(install, "Success", kSuccessText, MessageIcon::Information);
  EXPECT_EQ(ListFolder(install.fsx), (std::vector<std::string>{"Pelmora.log", "dll.xml"}));
}

// An older backup is the file from before the module was first added: it
// stays, and the new dll.xml comes from the current one.
TEST(RegisterModule, OldBackupIsKeptAndCurrentDllXmlIsExtended) {
  Install install;
  const std::string oldBackup = Head(kWindows1252, "  ", "\r\n") + kTag + "\r\n";
  const std::string current =
      Head(kWindows1252, "  ", "\r\n", "  <Launch.Addon>\r\n    <Name>Added later</Name>\r\n  </Launch.Addon>\r\n");
  WriteBytes(install.fsx + "dll.xml.before_Pelmora", oldBackup);
  WriteBytes(install.fsx + "dll.xml", current + kTag + "\r\n");

  EXPECT_TRUE(install.Run());

  EXPECT_EQ(install.DllXml(), current + kEntry + kTag + "\r\n");
  EXPECT_EQ(install.Backup(), oldBackup);
  EXPECT_EQ(install.Log(), kStartLine + kNotRenamed + kUpdated);
}

// The second run finds the module listed and leaves dll.xml as the first
// run wrote it; the log holds one block per run, oldest first.
TEST(RegisterModule, TwoRunsInARow) {
  Install install;
  const std::string original = Head(kWindows1252, "  ", "\n") + kTag + "\n";
  WriteBytes(install.fsx + "dll.xml", original);

  EXPECT_TRUE(install.Run());
  const std::string afterFirstRun = install.DllXml();
  install.platform.now = LocalTime{2025, 1, 5, 18, 40};
  EXPECT_TRUE(install.Run());

  EXPECT_EQ(afterFirstRun, Crlf(Head(kWindows1252, "  ", "\n")) + kEntry + kTag + "\r\n");
  EXPECT_EQ(install.DllXml(), afterFirstRun);
  EXPECT_EQ(install.Backup(), original);
  EXPECT_EQ(install.Log(), kStartLine + kRenamed + kUpdated +
                               "----- INSTALLATION START - Date:05/01/2025 - 18:40 -----\r\n" + kNotRenamed + kListed +
                               kListed + kUpdated);
  EXPECT_EQ(install.platform.messages.size(), 2u);
}

TEST(RegisterModule, WithoutApplicationDataFolderTouchesNothing) {
  Install install;
  install.platform.appDataFolder.clear();

  EXPECT_FALSE(install.Run());

  ExpectOnlyMessage(install, "ERROR", "Error in locating Application Data folder\n", MessageIcon::Error);
  EXPECT_TRUE(ListFolder(install.fsx).empty());
}

TEST(RegisterModule, WithoutFsxFolderCreatesNothing) {
  Install install(false);

  EXPECT_FALSE(install.Run());

  ExpectOnlyMessage(install, "ERROR",
                    "The FSX folder " + install.fsx + " was not found. Start FSX once, then run this program again.\n",
                    MessageIcon::Error);
  EXPECT_TRUE(ListFolder(install.appData.path()).empty());
}

struct FailureCase {
  const char* what;
  std::string dllXml;
  std::function<void(const std::string& fsx)> arrange;
  std::string logAfterStart;
  std::string messageStart;
  std::vector<std::string> filesAfter;
};

// Every failure leaves dll.xml with its bytes, shows an "ERROR" box that says
// what went wrong, logs no success, and leaves no backup or temporary file
// of its own.
TEST(RegisterModule, FailedRunLeavesDllXmlAsItWas) {
  const std::string wellFormed = Head(kWindows1252, "  ", "\n") + kTag + "\n";
  const auto fullDiskAt = [](const std::string& name) {
    return [name](const std::string& fsx) { ASSERT_EQ(symlink("/dev/full", (fsx + name).c_str()), 0); };
  };
  const std::vector<FailureCase> cases = {
      {"no closing tag",
       Head(kWindows1252, "  ", "\r\n"),
       [](const std::string&) {},
       kRenamed + "Closing tag not found in dll.xml\r\n",
       "No line of dll.xml begins with the closing tag",
       {"Pelmora.log", "dll.xml"}},
      {"closing tag only inside a longer line",
       Head(kWindows1252, "  ", "\r\n") + "<!-- x -->" + kTag,
       [](const std::string&) {},
       kRenamed + "Closing tag not found in dll.xml\r\n",
       "No line of dll.xml begins with the closing tag",
       {"Pelmora.log", "dll.xml"}},
      {"new dll.xml cannot be created",
       wellFormed,
       [](const std::string& fsx) { MakeFolder(fsx + "dll.xml.tmp"); },
       kRenamed + "Problem in opening files...\r\n",
       "Could not write the new dll.xml",
       {"Pelmora.log", "dll.xml", "dll.xml.tmp"}},
      {"disk full while writing dll.xml",
       wellFormed,
       fullDiskAt("dll.xml.tmp"),
       kRenamed + "Problem in writing files...\r\n",
       "Could not write the new dll.xml",
       {"Pelmora.log", "dll.xml"}},
      {"disk full while writing the backup",
       wellFormed,
       fullDiskAt("dll.xml.before_Pelmora.tmp"),
       kNotRenamed,
       "Could not create the backup copy",
       {"Pelmora.log", "dll.xml"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    Install install;
    WriteBytes(install.fsx + "dll.xml", c.dllXml);
    c.arrange(install.fsx);

    EXPECT_FALSE(install.Run());

    EXPECT_EQ(install.DllXml(), c.dllXml);
    EXPECT_EQ(install.Log(), kStartLine + c.logAfterStart);
    ASSERT_EQ(install.platform.messages.size(), 1u);
    EXPECT_EQ(install.platform.messages[0].caption, "ERROR");
    EXPECT_EQ(install.platform.messages[0].text.rfind(c.messageStart, 0), 0u) << install.platform.messages[0].text;
    EXPECT_EQ(install.platform.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(ListFolder(install.fsx), c.filesAfter);
  }
}

// After a failed run the dialog stays open; a second try, once the cause is
// gone, succeeds and makes the backup then.
TEST(RegisterModule, RetryAfterFailureSucceeds) {
  Install install;
  const std::string withoutTag = Head(kWindows1252, "  ", "\r\n");
  WriteBytes(install.fsx + "dll.xml", withoutTag);
  EXPECT_FALSE(install.Run());
  WriteBytes(install.fsx + "dll.xml", withoutTag + kTag);

  EXPECT_TRUE(install.Run());

  EXPECT_EQ(install.DllXml(), withoutTag + kEntry + kTag);
  EXPECT_EQ(install.Backup(), withoutTag + kTag);
}

}  // namespace

}  // namespace pelmora::installer
