// Removal runs against a temporary application-data folder with a fake
// clock and message box, on the same kinds of files as registration: what
// is left of dll.xml, the backup, the log and the message.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "DllXmlFiles.h"

namespace pelmora::installer {

namespace {

const std::string kStartLine = "----- REMOVAL START - Date:05/01/2025 - 18:32 -----\r\n";
const std::string kBackupWritten = "Backup dll.xml.before_Pelmora_removal written.\r\n";
const std::string kRemoved = "Removal successful.\r\n";
const Names kAfterRemoval = {"Pelmora.log", "dll.xml", "dll.xml.before_Pelmora_removal"};

std::string ListedTimes(int count) {
  return "Module listed in dll.xml: " + std::to_string(count) + " entries to remove.\r\n";
}

// Every listing goes, by the same rules that tell registering it is there:
// whole lines where it stands on lines of its own, its bytes alone where it
// shares a line; every other byte stays.
TEST(RemoveModule, TakesEveryListingOutAndKeepsEveryOtherByte) {
  struct Case {
    const char* what;
    std::string dllXml;
    std::string expected;
    int listings;
  };
  const std::string lfHead = Head(kWindows1252, "  ", "\n");
  const std::string other = "<Launch.Addon><Name>Other</Name></Launch.Addon>";
  const std::string inline_ =
      "<Launch.Addon><Name>Pelmora</Name><Path>Addon Modules\\Pelmora.dll</Path></Launch.Addon>";
  const std::string commented = "  <!--\r\n" + kEntry + "  -->\r\n  <x><![CDATA[" + inline_ + "]]></x>\r\n";
  const std::vector<Case> cases = {
      {"the entry as registering writes it", kHead + kEntry + kTagLine, kDllXml, 1},
      {"LF only", lfHead + ExpectedEntry("\n") + kTag + "\n", lfHead + kTag + "\n", 1},
      {"tab indent, closing tag without a line end", Head(kWindows1252, "\t", "\r\n") + kEntry + kTag,
       Head(kWindows1252, "\t", "\r\n") + kTag, 1},
      {"a disabled entry",
       kHead + "  <Launch.Addon><Name>Pelmora</Name><Disabled>True</Disabled></Launch.Addon>\r\n" + kTagLine, kDllXml,
       1},
      {"two entries, one by its path alone, blanks after its end",
       kHead + kEntry + "  <Launch.Addon>\r\n    <Path>..\\Scope\\PELMORA.dll</Path>\r\n  </Launch.Addon> \t\r\n" +
           kTagLine,
       kDllXml, 2},
      {"comments and CDATA that hold entries stay", kHead + commented + kEntry + kTagLine, kHead + commented + kTagLine,
       1},
      {"an entry sharing its line with another add-on", kHead + "  " + other + inline_ + "\r\n" + kTagLine,
       kHead + "  " + other + "\r\n" + kTagLine, 1},
      {"an entry sharing its line with the closing tag", kHead + "  " + inline_ + kTagLine, kHead + "  " + kTagLine, 1},
      {"the whole document on one line", kWindows1252 + "<SimBase.Document>" + other + inline_ + kTag,
       kWindows1252 + "<SimBase.Document>" + other + kTag, 1},
      {"an entry after the closing tag is outside the document: it stays", kHead + kEntry + kTagLine + kEntry,
       kDllXml + kEntry, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install install;
    WriteBytes(install.fsx + "dll.xml", c.dllXml);

    EXPECT_TRUE(install.Remove());

    EXPECT_EQ(install.DllXml(), c.expected);
    EXPECT_EQ(install.RemovalBackup(), c.dllXml);
    EXPECT_EQ(install.Log(), kStartLine + ListedTimes(c.listings) + kBackupWritten + kRemoved);
    ExpectOnlyMessage(install, "Success", "Pelmora removed\n", MessageIcon::Information);
    EXPECT_EQ(ListFolder(install.fsx), kAfterRemoval);
  }
}

// Nothing to take out: every file stays as it is, not even rewritten, and
// no backup is made.
TEST(RemoveModule, NotListedLeavesEveryFileAlone) {
  struct Case {
    const char* what;
    std::string dllXml;  // empty: no dll.xml
    std::string logAfterStart;
  };
  const std::string notListed = "Module not listed in dll.xml: not changed.\r\n";
  const std::vector<Case> cases = {
      {"no dll.xml", "", "dll.xml not found: nothing to remove.\r\n"},
      {"no entry", kDllXml, notListed},
      {"the entry commented out", kHead + "  <!--\r\n" + kEntry + "  -->\r\n" + kTagLine, notListed},
      {"another add-on whose name begins with the module's",
       kHead + "  <Launch.Addon><Name>PelmoraTools</Name></Launch.Addon>\r\n" + kTagLine, notListed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install install;
    if (!c.dllXml.empty()) WriteBytes(install.fsx + "dll.xml", c.dllXml);
    const FileStamp before = StampOf(install.fsx + "dll.xml");
    usleep(10000);  // so that a rewrite would show in the times

    EXPECT_TRUE(install.Remove());

    EXPECT_EQ(install.DllXml(), c.dllXml.empty() ? "<missing>" : c.dllXml);
    if (!c.dllXml.empty()) {
      EXPECT_TRUE(StampOf(install.fsx + "dll.xml") == before);
    }
    EXPECT_EQ(install.Log(), kStartLine + c.logAfterStart);
    ExpectOnlyMessage(install, "Success", "Pelmora was not listed\n", MessageIcon::Information);
    EXPECT_EQ(ListFolder(install.fsx), c.dllXml.empty() ? Names{"Pelmora.log"} : kUntouched);
  }
}

// What registering added, removing takes away again: the original bytes
// come back, but for the line end registering put before an entry whose
// closing tag shared its line, which stays.
TEST(RemoveModule, RegisteringThenRemovingGivesBackTheOriginal) {
  for (const DllXmlCase& c : DllXmlCases()) {
    SCOPED_TRACE(c.what);
    const std::string input = c.beforeEntry + c.afterEntry;
    Install install;
    WriteBytes(install.fsx + "dll.xml", input);
    ASSERT_TRUE(install.Run());
    const std::string registered = install.DllXml();

    EXPECT_TRUE(install.Remove());

    EXPECT_EQ(install.DllXml(), c.breakBefore ? c.beforeEntry + c.entryLineEnd + c.afterEntry : input);
    EXPECT_EQ(install.Backup(), input);
    EXPECT_EQ(install.RemovalBackup(), registered);
  }
}

// A failed removal changes nothing and says why; the dialog stays open.
TEST(RemoveModule, FailedRemovalLeavesDllXmlAsItWas) {
  struct Case {
    const char* what;
    void (*arrange)(const std::string& fsx);
    std::string messageEnd;
    Names filesAfter;  // no backup of its own among them
  };
  const std::string registered = kHead + kEntry + kTagLine;
  const std::vector<Case> cases = {
      {"a read-only dll.xml", [](const std::string& fsx) { chmod((fsx + "dll.xml").c_str(), 0444); },
       "is read-only, so the module could not be removed. To remove it, make the file writable (in its Properties, "
       "clear Read-only) and run this program again. dll.xml was not changed.\n",
       kUntouched},
      {"the backup name taken by a folder",
       [](const std::string& fsx) { MakeFolder(fsx + "dll.xml.before_Pelmora_removal"); },
       "dll.xml.before_Pelmora_removal is taken by something that is not a file (a folder, for instance). dll.xml "
       "was not changed.\n",
       {"Pelmora.log", "dll.xml", "dll.xml.before_Pelmora_removal"}},
      {"the temporary dll.xml is a folder",
       [](const std::string& fsx) { MakeFolder(fsx + "dll.xml.tmp"); },
       "FSX/. dll.xml was not changed.\n",
       {"Pelmora.log", "dll.xml", "dll.xml.tmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install install;
    WriteBytes(install.fsx + "dll.xml", registered);
    c.arrange(install.fsx);

    EXPECT_FALSE(install.Remove());

    EXPECT_EQ(install.DllXml(), registered);
    EXPECT_EQ(ListFolder(install.fsx), c.filesAfter);
    ASSERT_EQ(install.platform.messages.size(), 1u);
    const ShownMessage& message = install.platform.messages[0];
    EXPECT_EQ(message.caption, "ERROR");
    ASSERT_GE(message.text.size(), c.messageEnd.size());
    EXPECT_EQ(message.text.substr(message.text.size() - c.messageEnd.size()), c.messageEnd);
  }
}

// One message for FSX and FSX-SE, a part for each.
TEST(RemoveModule, EveryInstallationFound) {
  Install install(true, true);
  WriteBytes(install.fsx + "dll.xml", kHead + kEntry + kTagLine);
  WriteBytes(install.fsxSe + "dll.xml", kDllXml);

  EXPECT_TRUE(install.Remove());

  EXPECT_EQ(install.DllXml(), kDllXml);
  EXPECT_EQ(ReadBytes(install.fsxSe + "dll.xml"), kDllXml);
  ExpectOnlyMessage(install, "Success", "FSX: Pelmora removed\nFSX-SE: Pelmora was not listed\n",
                    MessageIcon::Information);
  EXPECT_EQ(ListFolder(install.fsxSe), kUntouched);
}

}  // namespace

}  // namespace pelmora::installer
