// Registration runs against a temporary application-data folder with a fake
// clock and message box: the bytes of dll.xml, the backup and the log, the
// messages shown and the result of each run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "DllXmlFiles.h"
#include "XmlCheck.h"

namespace pelmora::installer {

namespace {

const std::string kStartLine = "----- INSTALLATION START - Date:05/01/2025 - 18:32 -----\r\n";
const std::string kRenamed = "Rename successful.\r\n";
const std::string kNotRenamed = "Rename return non-null value.\r\n";
const std::string kListed = "Module name already in dll.xml\r\n";
const std::string kLeftAlone = "dll.xml not changed.\r\n";
const std::string kLeftDisabled = "Module disabled in dll.xml: not changed.\r\n";
const std::string kUpdated = "Update successful.\r\n";
const std::string kOpenProblem = "Problem in opening files...\r\n";
const std::string kBackupRemoved = "Backup removed because the update failed.\r\n";
const std::string kNoTag = "Closing tag not found in dll.xml\r\n";
const std::string kSuccessText = "The module has been successfully registered in FSX.\n";
const std::string kSeSuccessText = "The module has been successfully registered in FSX-SE.\n";
const std::string kNoTagText = "dll.xml has no closing tag";

TEST(RegisterModule, WritesEntryBeforeClosingTagAndKeepsEveryOtherByte) {
  for (const DllXmlCase& c : DllXmlCases()) {
    SCOPED_TRACE(c.what);
    const std::string input = c.beforeEntry + c.afterEntry;
    ASSERT_EQ(XmlProblem(input).empty(), c.inputWellFormed) << XmlProblem(input);
    Install install;
    WriteBytes(install.fsx + "dll.xml", input);

    EXPECT_TRUE(install.Run());

    const std::string lineBreak = c.breakBefore ? c.entryLineEnd : "";
    EXPECT_EQ(install.DllXml(), c.beforeEntry + lineBreak + ExpectedEntry(c.entryLineEnd) + c.afterEntry);
    if (c.inputWellFormed) {
      EXPECT_EQ(XmlProblem(install.DllXml()), "");
    }
    EXPECT_EQ(install.Backup(), input);
    EXPECT_EQ(install.Log(), kStartLine + kRenamed + kUpdated);
    ExpectOnlyMessage(install, "Success", kSuccessText, MessageIcon::Information);
    EXPECT_EQ(ListFolder(install.fsx), kAfterSuccess);
  }
}

// A listed module leaves dll.xml as it is, not even rewritten with the same
// bytes, and no backup is made. A disabled entry is reported, not enabled.
TEST(RegisterModule, ListedModuleLeavesEveryFileAlone) {
  struct Case {
    const char* what;
    std::string dllXml;
    // Decides the expected result, the last log line and the message together.
    bool disabled;
  };
  const std::string lfHead = Head(kWindows1252, "  ", "\n");
  // The case without a closing tag shows that a listed module needs no place for an entry, so the
  // missing tag is not reported.
  const Case cases[] = {
      {"the entry as this program writes it", kHead + kEntry + kTagLine, false},
      {"LF only", lfHead + ExpectedEntry("\n") + kTag + "\n", false},
      {"by name, in other letters and blanks",
       kHead + "  <Launch.Addon><Name> pelmora </Name><Path>Radar.dll</Path></Launch.Addon>\r\n" + kTagLine, false},
      {"by path only", kHead + "  <Launch.Addon><Path>..\\Scope\\PELMORA.dll</Path></Launch.Addon>\r\n" + kTagLine,
       false},
      {"without a closing tag", kHead + kEntry, false},
      {"disabled",
       kHead + "  <Launch.Addon><Name>Pelmora</Name><Disabled>True</Disabled></Launch.Addon>\r\n" + kTagLine, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install install;
    WriteBytes(install.fsx + "dll.xml", c.dllXml);
    // Taken after the test's own write, so any difference later comes from the run.
    const FileStamp before = StampOf(install.fsx + "dll.xml");
    usleep(10000);  // so that a rewrite would show in the times

    // A disabled entry makes the run fail although the module is listed, because FSX would not
    // load it.
    EXPECT_EQ(install.Run(), !c.disabled);

    EXPECT_EQ(install.DllXml(), c.dllXml);
    // Equal bytes alone would not reveal a file that was replaced by an identical one; the stamp
    // does.
    EXPECT_TRUE(StampOf(install.fsx + "dll.xml") == before);
    EXPECT_EQ(ListFolder(install.fsx), kUntouched);
    EXPECT_EQ(install.Log(), kStartLine + kListed + (c.disabled ? kLeftDisabled : kLeftAlone));
    if (c.disabled) {
      ExpectOnlyMessage(install, "Warning",
                        "The module is listed in " + install.fsx +
                            "dll.xml but disabled, so FSX does not load it. To enable it, open that file in a text "
                            "editor, change <Disabled>True</Disabled> to <Disabled>False</Disabled> in the "
                            "<Launch.Addon> entry named Pelmora, and save it.\n",
                        MessageIcon::Warning);
    } else {
      ExpectOnlyMessage(install, "Success", kSuccessText, MessageIcon::Information);
    }
  }
}

TEST(RegisterModule, WithoutDllXmlWritesMinimalOne) {
  Install install;

  EXPECT_TRUE(install.Run());

  // Spelled out instead of using kHead, because a fresh file has no other add-on in it.
  EXPECT_EQ(install.DllXml(),
            Lines("\r\n", {kWindows1252, "<SimBase.Document Type=\"Launch\" version=\"1,0\">",
                           "  <Descr>Launch</Descr>", "  <Filename>dll.xml</Filename>", "  <Disabled>False</Disabled>",
                           "  <Launch.ManualLoad>False</Launch.ManualLoad>"}) +
                kEntry + kTagLine);
  EXPECT_EQ(XmlProblem(install.DllXml()), "");
  // There was no file to back up, so the rename line reports none, yet the update succeeds.
  EXPECT_EQ(install.Log(), kStartLine + kNotRenamed + kUpdated);
  ExpectOnlyMessage(install, "Success", kSuccessText, MessageIcon::Information);
  EXPECT_EQ(ListFolder(install.fsx), kUntouched);
}

// An older backup is the file from before the module was first added: it
// stays, and the new dll.xml comes from the current one.
TEST(RegisterModule, OldBackupIsKeptAndCurrentDllXmlIsExtended) {
  Install install;
  const std::string current =
      Head(kWindows1252, "  ", "\r\n", "  <Launch.Addon><Name>Added later</Name></Launch.Addon>\r\n");
  // Backup and current file differ on purpose: the "Added later" entry would be missing from the
  // result if the new file were built from the backup.
  WriteBytes(install.fsx + "dll.xml.before_Pelmora", kDllXml);
  WriteBytes(install.fsx + "dll.xml", current + kTagLine);

  EXPECT_TRUE(install.Run());

  EXPECT_EQ(install.DllXml(), current + kEntry + kTagLine);
  EXPECT_EQ(install.Backup(), kDllXml);
  EXPECT_EQ(install.Log(), kStartLine + kNotRenamed + kUpdated);
}

// The second run finds the module listed and leaves dll.xml as the first
// run wrote it; the log holds one block per run, oldest first.
TEST(RegisterModule, TwoRunsInARow) {
  Install install;
  // LF only, so the entry must come out with LF as well, although the log keeps CR LF.
  const std::string original = Head(kWindows1252, "  ", "\n") + kTag + "\n";
  WriteBytes(install.fsx + "dll.xml", original);

  EXPECT_TRUE(install.Run());
  const FileStamp afterFirstRun = StampOf(install.fsx + "dll.xml");
  // The later minute tells the second start line from the first in the log.
  install.platform.now = LocalTime{2025, 1, 5, 18, 40};
  EXPECT_TRUE(install.Run());

  EXPECT_EQ(install.DllXml(), Head(kWindows1252, "  ", "\n") + ExpectedEntry("\n") + kTag + "\n");
  EXPECT_TRUE(StampOf(install.fsx + "dll.xml") == afterFirstRun);
  // Still the file from before the first run: the second run must not replace it with one that
  // lists the module.
  EXPECT_EQ(install.Backup(), original);
  EXPECT_EQ(install.Log(), kStartLine + kRenamed + kUpdated +
                               "----- INSTALLATION START - Date:05/01/2025 - 18:40 -----\r\n" + kListed + kLeftAlone);
  EXPECT_EQ(install.platform.messages.size(), 2u);
}

TEST(RegisterModule, WithoutApplicationDataFolderTouchesNothing) {
  Install install;
  // The FSX folder exists here, so an empty listing shows that the run stopped before it created
  // even a log.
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
  // Neither the FSX folder nor a log may appear: the installer does not create a simulator folder
  // for itself.
  EXPECT_EQ(ListFolder(install.appData.path() + "/Microsoft"), Names{});
}

struct FailureCase {
  const char* what;
  std::string dllXml;
  // Called with the FSX folder, slash included, after dll.xml is written and before the run, to
  // put an obstacle in the way.
  std::function<void(const std::string& fsx)> arrange;
  unsigned long fileSizeLimit;  // bytes a file may grow to during the run; 0: no limit
  // Everything in the log after the start line, which shows how far the run got: kRenamed first
  // means that the backup had been made.
  std::string logAfterStart;
  std::string messageStart;
  // Includes what arrange put there, since the installer must not clear away a folder that holds
  // one of its names.
  Names filesAfter;
};

// Every failure leaves dll.xml with its bytes, shows an "ERROR" box that says
// what went wrong, logs no success, and leaves no backup or temporary file
// of its own; a backup it made and had to remove is logged as removed.
TEST(RegisterModule, FailedRunLeavesDllXmlAsItWas) {
  const std::string lfDllXml = Head(kWindows1252, "  ", "\n") + kTag + "\n";
  const auto nothing = [](const std::string&) {};
  const std::vector<FailureCase> cases = {
      {"no closing tag", kHead, nothing, 0, kNoTag, kNoTagText, kUntouched},
      {"closing tag only inside a comment", kHead + "<!--\r\n" + kTagLine + "-->\r\n", nothing, 0, kNoTag, kNoTagText,
       kUntouched},
      {"closing tag only inside CDATA", kHead + "<![CDATA[\r\n" + kTagLine + "]]>\r\n", nothing, 0, kNoTag, kNoTagText,
       kUntouched},
      {"new dll.xml cannot be created",
       lfDllXml,
       [](const std::string& fsx) { MakeFolder(fsx + "dll.xml.tmp"); },
       0,
       kRenamed + kOpenProblem + kBackupRemoved,
       "Could not write the new dll.xml",
       {"Pelmora.log", "dll.xml", "dll.xml.tmp"}},
      {"disk full while writing dll.xml", lfDllXml, nothing, lfDllXml.size() + 100,
       kRenamed + "Problem in writing files...\r\n" + kBackupRemoved, "Could not write the new dll.xml", kUntouched},
      {"disk full while writing the backup", lfDllXml, nothing, lfDllXml.size() / 2, kNotRenamed,
       "Could not create the backup copy", kUntouched},
      {"backup name taken by a folder",
       lfDllXml,
       [](const std::string& fsx) { MakeFolder(fsx + "dll.xml.before_Pelmora"); },
       0,
       kNotRenamed + "Backup name taken by something that is not a file.\r\n",
       "The backup name",
       {"Pelmora.log", "dll.xml", "dll.xml.before_Pelmora"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    Install install;
    WriteBytes(install.fsx + "dll.xml", c.dllXml);
    c.arrange(install.fsx);

    if (c.fileSizeLimit != 0) {
      const FileSizeLimit limit(c.fileSizeLimit);
      EXPECT_FALSE(install.Run());
    } else {
      EXPECT_FALSE(install.Run());
    }

    EXPECT_EQ(install.DllXml(), c.dllXml);
    EXPECT_EQ(install.Log(), kStartLine + c.logAfterStart);
    ExpectErrorStartingWith(install, c.messageStart);
    EXPECT_EQ(ListFolder(install.fsx), c.filesAfter);
  }
}

// Refused at once, before anything is written or read from it: a FIFO
// would otherwise block the installer for good.
TEST(RegisterModule, DllXmlThatIsNoRegularFileIsRefused) {
  // Each function puts something other than a regular file at the path of dll.xml. The link to
  // nothing matters because it must not pass for a missing dll.xml, for which a new one would be
  // written.
  const std::vector<std::pair<const char*, std::function<void(const std::string& dllXml)>>> cases = {
      {"a folder", [](const std::string& dllXml) { MakeFolder(dllXml); }},
      {"a FIFO", [](const std::string& dllXml) { ASSERT_EQ(mkfifo(dllXml.c_str(), 0644), 0); }},
      {"a link to a device", [](const std::string& dllXml) { ASSERT_EQ(symlink("/dev/zero", dllXml.c_str()), 0); }},
      {"a link to nothing", [](const std::string& dllXml) { ASSERT_EQ(symlink("missing.xml", dllXml.c_str()), 0); }},
  };
  for (const auto& [what, arrange] : cases) {
    SCOPED_TRACE(what);
    Install install;
    arrange(install.fsx + "dll.xml");

    EXPECT_FALSE(install.Run());

    ExpectErrorStartingWith(install, install.fsx + "dll.xml is not a regular file");
    // No rename line follows, so the refusal comes before the backup step. The log gives the bare
    // file name while the message gives the full path.
    EXPECT_EQ(install.Log(), kStartLine + "dll.xml is not a regular file.\r\n");
    // The odd object is still there under its name, with only the log added.
    EXPECT_EQ(ListFolder(install.fsx), kUntouched);
  }
}

// Symbolic links where the installer writes: a link named dll.xml is kept
// and the file it leads to is updated; every other link is left alone, and
// no write goes through it.
TEST(RegisterModule, SymbolicLinks) {
  struct Case {
    const char* what;
    const char* linkName;  // in the FSX folder, to "<appData>/elsewhere/target.xml"
    bool registered;
    const char* messageStart;  // of the ERROR box when not registered
  };
  const Case cases[] = {
      {"dll.xml is a link", "dll.xml", true, ""},
      {"the temporary dll.xml is a link", "dll.xml.tmp", false, "Could not write the new dll.xml"},
      {"the temporary backup is a link", "dll.xml.before_Pelmora.tmp", false, "Could not create the backup copy"},
      {"the backup is a link: kept", "dll.xml.before_Pelmora", true, ""},
      {"the lock file is a link", "Pelmora.lock", false, "Could not create the lock file"},
  };
  const std::string target = "precious bytes\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install install;
    const std::string elsewhere = install.appData.path() + "/elsewhere/";
    MakeFolder(elsewhere);
    const bool linkIsDllXml = std::string(c.linkName) == "dll.xml";
    WriteBytes(elsewhere + "target.xml", linkIsDllXml ? kDllXml : target);
    ASSERT_EQ(symlink((elsewhere + "target.xml").c_str(), (install.fsx + c.linkName).c_str()), 0);
    if (!linkIsDllXml) WriteBytes(install.fsx + "dll.xml", kDllXml);

    EXPECT_EQ(install.Run(), c.registered);

    EXPECT_EQ(LinkTarget(install.fsx + c.linkName), elsewhere + "target.xml");
    Names filesAfter = kAfterSuccess;
    if (!c.registered) {
      // Without the lock a run writes nothing, not even its log.
      filesAfter = std::string(c.linkName) == "Pelmora.lock" ? Names{"dll.xml"} : kUntouched;
      filesAfter.push_back(c.linkName);
      std::sort(filesAfter.begin(), filesAfter.end());
    }
    EXPECT_EQ(ListFolder(install.fsx), filesAfter);
    EXPECT_EQ(ListFolder(elsewhere), Names{"target.xml"});
    if (linkIsDllXml) {
      EXPECT_EQ(ReadBytes(elsewhere + "target.xml"), kHead + kEntry + kTagLine);
      EXPECT_EQ(LinkTarget(install.fsx + "dll.xml.before_Pelmora"), "");
      EXPECT_EQ(install.Backup(), kDllXml);
      continue;
    }
    EXPECT_EQ(ReadBytes(elsewhere + "target.xml"), target);
    if (c.registered) {
      EXPECT_EQ(install.DllXml(), kHead + kEntry + kTagLine);
    } else {
      EXPECT_EQ(install.DllXml(), kDllXml);
      ExpectErrorStartingWith(install, c.messageStart);
    }
  }
}

// A regular temporary file left by a run that died is not in the way.
TEST(RegisterModule, LeftoverTemporaryFilesAreReplaced) {
  Install install;
  WriteBytes(install.fsx + "dll.xml", kDllXml);
  // Neither text may turn up in the results: the new dll.xml and the backup both come from the
  // current dll.xml.
  WriteBytes(install.fsx + "dll.xml.tmp", "half a dll.xml");
  WriteBytes(install.fsx + "dll.xml.before_Pelmora.tmp", "half a backup");

  EXPECT_TRUE(install.Run());

  EXPECT_EQ(install.DllXml(), kHead + kEntry + kTagLine);
  EXPECT_EQ(install.Backup(), kDllXml);
  EXPECT_EQ(ListFolder(install.fsx), kAfterSuccess);
}

// FSX and FSX: Steam Edition each get their own registration, backup and
// log; one message tells what happened in each, and the run succeeds only
// when every installation found lists the module.
TEST(RegisterModule, EveryInstallationFound) {
  const std::string disabled =
      kHead + "  <Launch.Addon><Name>Pelmora</Name><Disabled>True</Disabled></Launch.Addon>\r\n" + kTagLine;
  const std::string registered = kHead + kEntry + kTagLine;
  // The same text that ReadBytes gives for a file that is not there, so an absent installation can
  // be compared like any other.
  const std::string missing = "<missing>";
  struct Case {
    const char* what;
    std::string fsxBefore;  // missing: no FSX folder
    std::string seBefore;   // missing: no FSX-SE folder
    std::string fsxAfter;
    std::string seAfter;
    bool result;
    std::string caption;
    std::string textStart;
  };
  // With one installation the message has no prefix; with two, each part begins with the
  // simulator's name. One failure sets the caption and the result for the whole run, but the other
  // installation is still registered.
  const std::vector<Case> cases = {
      {"only FSX-SE", missing, kDllXml, missing, registered, true, "Success", kSeSuccessText},
      {"both", kDllXml, kDllXml, registered, registered, true, "Success",
       "FSX: " + kSuccessText + "FSX-SE: " + kSeSuccessText},
      {"both, FSX listed already", registered, kDllXml, registered, registered, true, "Success",
       "FSX: " + kSuccessText + "FSX-SE: " + kSeSuccessText},
      {"both, FSX-SE without closing tag", kDllXml, kHead, registered, kHead, false, "ERROR",
       "FSX: " + kSuccessText + "FSX-SE: " + kNoTagText},
      {"both, FSX disabled", disabled, kDllXml, disabled, registered, false, "Warning",
       "FSX: The module is listed in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder must be absent as well, not just the file: an empty FSX folder would count as an
    // installation and get a minimal dll.xml.
    Install install(c.fsxBefore != missing, c.seBefore != missing);
    if (c.fsxBefore != missing) WriteBytes(install.fsx + "dll.xml", c.fsxBefore);
    if (c.seBefore != missing) WriteBytes(install.fsxSe + "dll.xml", c.seBefore);

    EXPECT_EQ(install.Run(), c.result);

    EXPECT_EQ(install.DllXml(), c.fsxAfter);
    EXPECT_EQ(ReadBytes(install.fsxSe + "dll.xml"), c.seAfter);
    ASSERT_EQ(install.platform.messages.size(), 1u);
    EXPECT_EQ(install.platform.messages[0].caption, c.caption);
    EXPECT_EQ(install.platform.messages[0].text.rfind(c.textStart, 0), 0u) << install.platform.messages[0].text;
    // Each installation has its own log; one that was changed, its backup.
    for (const std::string& folder : {install.fsx, install.fsxSe}) {
      const std::string before = folder == install.fsx ? c.fsxBefore : c.seBefore;
      // An installation that was never there has neither log nor backup to check.
      if (before == missing) continue;
      EXPECT_EQ(ReadBytes(folder + "Pelmora.log").rfind(kStartLine, 0), 0u);
      // A file equal to its former self was not changed, so no backup is expected. When FSX lists
      // the module already, its backup is missing, while FSX-SE, which was extended, has the old
      // kDllXml as its backup.
      EXPECT_EQ(ReadBytes(folder + "dll.xml.before_Pelmora"),
                ReadBytes(folder + "dll.xml") == before ? missing : before);
    }
  }
}

// After a failed run the dialog stays open; a second try, once the cause is
// gone, succeeds and makes the backup then.
TEST(RegisterModule, RetryAfterFailureSucceeds) {
  Install install;
  // kHead alone has no closing tag, which is what makes the first run fail.
  WriteBytes(install.fsx + "dll.xml", kHead);
  EXPECT_FALSE(install.Run());
  WriteBytes(install.fsx + "dll.xml", kHead + kTag);

  EXPECT_TRUE(install.Run());

  // The added tag has no line end after it, so the entry falls back to CR LF.
  EXPECT_EQ(install.DllXml(), kHead + kEntry + kTag);
  // Had the failed run left a backup, it would have been kept as the older one and would lack the
  // closing tag.
  EXPECT_EQ(install.Backup(), kHead + kTag);
}

}  // namespace

}  // namespace pelmora::installer
