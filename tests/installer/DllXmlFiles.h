// dll.xml files as users have them, and an installation to run the
// installer against: shared by the registration and the removal tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ExpectedEntry.h"
#include "InstallLog.h"
#include "RegisterModule.h"
#include "TestSupport.h"

namespace pelmora::installer {

inline const std::string kWindows1252 = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>";
inline const std::string kUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
inline const std::string kBom = "\xEF\xBB\xBF";
inline const std::string kTag = "</SimBase.Document>";

// Each line gets eol, the last one too, so results can be joined without a separator; an empty
// list gives an empty string.
inline std::string Lines(const std::string& eol, std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + eol;
  return text;
}

// A dll.xml as FSX and other add-ons leave it, up to its closing tag.
inline std::string Head(const std::string& declaration, const std::string& indent, const std::string& eol,
                        const std::string& extraLines = "") {
  const std::string in2 = indent + indent;
  // The document stays open here: the caller appends the closing tag in the form its case needs.
  // extraLines goes in unchanged after the add-on, so it must bring its own indent and line ends.
  return Lines(eol,
               {declaration, "<SimBase.Document Type=\"Launch\" version=\"1,0\">", indent + "<Descr>Launch</Descr>",
                indent + "<Filename>dll.xml</Filename>", indent + "<Disabled>False</Disabled>",
                indent + "<Launch.ManualLoad>False</Launch.ManualLoad>", indent + "<Launch.Addon>",
                in2 + "<Name>Object Placement Tool</Name>", in2 + "<Disabled>False</Disabled>",
                in2 + "<Path>..\\Object Placement Tool\\OPT.dll</Path>", indent + "</Launch.Addon>"}) +
         extraLines;
}

// kHead, kTagLine and kDllXml are built at start-up in the order they are defined, so kDllXml has
// to stay below the strings it joins.
inline const std::string kHead = Head(kWindows1252, "  ", "\r\n");
inline const std::string kTagLine = kTag + "\r\n";
inline const std::string kDllXml = kHead + kTagLine;
inline const std::string kEntry = ExpectedEntry("\r\n");

// An application-data folder with the simulators' folders asked for, and a
// run of the registration against it.
struct Install {
  // appData must stay above fsx and fsxSe: members are initialised in the order they are declared,
  // and both paths read appData.path(). The paths are set even when their folder is not made, so a
  // test can still name an absent simulator.
  TempFolder appData;
  std::string fsx = appData.path() + "/Microsoft/FSX/";
  std::string fsxSe = appData.path() + "/Microsoft/FSX-SE/";
  FakePlatform platform;

  explicit Install(bool withFsx = true, bool withFsxSe = false) {
    platform.appDataFolder = appData.path();
    MakeFolder(appData.path() + "/Microsoft");
    if (withFsx) MakeFolder(fsx);
    if (withFsxSe) MakeFolder(fsxSe);
  }
  // The destructor body runs before the members are destroyed, so the log is closed while appData
  // still exists, also when a failed ASSERT ends a test early.
  ~Install() { CloseInstallLog(); }

  bool Run() { return RegisterModule(platform, "Pelmora", "Addon Modules\\Pelmora.dll"); }
  bool Remove() { return RemoveModule(platform, "Pelmora", "Addon Modules\\Pelmora.dll"); }
  // These readers look in the FSX folder only; a test of FSX-SE has to read from fsxSe itself.
  std::string DllXml() const { return ReadBytes(fsx + "dll.xml"); }
  std::string Backup() const { return ReadBytes(fsx + "dll.xml.before_Pelmora"); }
  std::string RemovalBackup() const { return ReadBytes(fsx + "dll.xml.before_Pelmora_removal"); }
  std::string Log() const { return ReadBytes(fsx + "Pelmora.log"); }
};

inline void ExpectOnlyMessage(const Install& install, const std::string& caption, const std::string& text,
                              MessageIcon icon) {
  // Guards the index below: with no message, messages[0] would be out of range. A failed ASSERT
  // returns from this helper only, so the calling test goes on.
  ASSERT_EQ(install.platform.messages.size(), 1u);
  EXPECT_EQ(install.platform.messages[0].caption, caption);
  EXPECT_EQ(install.platform.messages[0].text, text);
  EXPECT_EQ(install.platform.messages[0].icon, icon);
}

inline void ExpectErrorStartingWith(const Install& install, const std::string& textStart) {
  ASSERT_EQ(install.platform.messages.size(), 1u);
  EXPECT_EQ(install.platform.messages[0].caption, "ERROR");
  // rfind from position 0 can match only at the start: it gives 0 when the text begins with
  // textStart and npos when textStart comes later or not at all.
  EXPECT_EQ(install.platform.messages[0].text.rfind(textStart, 0), 0u) << install.platform.messages[0].text;
  EXPECT_EQ(install.platform.messages[0].icon, MessageIcon::Error);
}

using Names = std::vector<std::string>;
// Both lists are in byte order, where 'P' comes before 'd', and comparing vectors depends on the
// order. In kUntouched the log exists but no backup does.
inline const Names kAfterSuccess = {"Pelmora.log", "dll.xml", "dll.xml.before_Pelmora"};
inline const Names kUntouched = {"Pelmora.log", "dll.xml"};

// The input is beforeEntry + afterEntry, and the seam is the expected position, so no case needs
// an offset. inputWellFormed is false, for example, for the lower-case closing tag, because XML
// names are case-sensitive.
struct DllXmlCase {
  const char* what;
  std::string beforeEntry;  // the input up to where the entry belongs
  std::string afterEntry;   // the rest of the input
  const char* entryLineEnd;
  bool inputWellFormed;
  bool breakBefore = false;  // text before the tag on its line: a line end before the entry
};

inline std::vector<DllXmlCase> DllXmlCases() {
  // The line-end cases show that the entry follows the closing tag's line and not the rest of the
  // file: lfHead with kTagLine expects CR LF, kHead with an LF tag line expects LF. With no line
  // end after the tag, CR LF is expected even in an LF file.
  const std::string lfHead = Head(kWindows1252, "  ", "\n");
  // 250 bytes before its line end, with Windows-1252 letters in it.
  const std::string commentStart =
      "  <!-- Installed by Outil \xE9"
      "diteur \xAB"
      "Sc\xE8ne\xBB: ";
  // The 43 bytes of commentStart, 203 times 'x' and the 4 bytes of " -->" make 250. commentStart
  // may not grow past 246 bytes, or the unsigned subtraction wraps round to a huge count.
  const std::string longComment = commentStart + std::string(250 - commentStart.size() - 4, 'x') + " -->\r\n";
  const std::string oneLine = kWindows1252 +
                              "<SimBase.Document Type=\"Launch\" version=\"1,0\"><Descr>Launch</Descr><Launch.Addon>"
                              "<Name>Object Placement Tool</Name><Path>OPT.dll</Path></Launch.Addon>";
  // Holds two decoy closing-tag lines, one in an entity value and one in a comment, each after a
  // '>' that does not end the DOCTYPE. A scan that stopped at the first '>' would put the entry
  // inside the declaration.
  const std::string doctype =
      kWindows1252 + "\r\n<!DOCTYPE SimBase.Document [\r\n  <!-- an old note > -->\r\n  <!ENTITY tag \"x>\r\n" +
      kTagLine + "\">\r\n  <!-- \r\n" + kTagLine + "  -->\r\n]>\r\n";
  const std::string toolsAddon =
      Lines("\r\n", {"  <Launch.Addon>", "    <Name>PelmoraTools</Name>",
                     "    <Path>..\\PelmoraTools\\PelmoraTools.dll</Path>", "  </Launch.Addon>"});
  // Blanks before an indented closing tag belong to afterEntry, since the entry goes to the start
  // of that line. The substr calls that shorten a head cut its last line end (2 bytes for CR LF, 1
  // for LF) to bring the tag onto the add-on's line; the DOCTYPE case instead drops kHead's
  // declaration, which doctype already has.
  return {
      {"Windows-1252, CR LF, two-space indent", kHead, kTagLine, "\r\n", true},
      {"UTF-8 with byte-order mark, LF only", kBom + Head(kUtf8, "  ", "\n"), kTag + "\n", "\n", true},
      {"UTF-8 without byte-order mark", Head(kUtf8, "  ", "\r\n", "  <!-- \xC3\xA9t\xC3\xA9 -->\r\n"), kTagLine, "\r\n",
       true},
      {"one-space indent", Head(kWindows1252, " ", "\r\n"), kTagLine, "\r\n", true},
      {"four-space indent, LF only", Head(kWindows1252, "    ", "\n"), kTag + "\n", "\n", true},
      {"tab indent", Head(kWindows1252, "\t", "\r\n"), kTagLine, "\r\n", true},
      {"closing tag without final line end", kHead, kTag, "\r\n", true},
      {"LF only, closing tag without final line end", lfHead, kTag, "\r\n", true},
      {"LF only but a CR LF closing-tag line", lfHead, kTagLine, "\r\n", true},
      {"CR LF but an LF closing-tag line", kHead, kTag + "\n", "\n", true},
      {"closing tag in lower case", kHead, "</simbase.document>\r\n", "\r\n", false},
      {"closing tag indented by two spaces", kHead, "  " + kTagLine, "\r\n", true},
      {"closing tag indented by a tab", lfHead, "\t" + kTag + "\n", "\n", true},
      {"closing tag after a long indent", kHead, std::string(120, ' ') + kTagLine, "\r\n", true},
      {"a second closing tag gets no second entry", kHead, kTagLine + kTagLine, "\r\n", false},
      {"250-byte line with bytes above 127", Head(kWindows1252, "  ", "\r\n", longComment), kTagLine, "\r\n", true},
      {"closing-tag text inside a long comment line", kHead + "<!--" + std::string(94, 'x') + kTag + " -->\r\n",
       kTagLine, "\r\n", true},
      {"lone carriage return kept", kHead + "  <!-- a\rb -->\r\n", kTagLine, "\r\n", true},
      {"a closing-tag line inside a comment", kHead + "<!--\r\n" + kTagLine + "-->\r\n", kTagLine, "\r\n", true},
      {"a closing-tag line inside CDATA",
       kHead + "  <Launch.Addon><Descr><![CDATA[\r\n" + kTagLine + "]]></Descr></Launch.Addon>\r\n", kTagLine, "\r\n",
       true},
      {"module named in a comment", kHead + "  <!-- TODO: Pelmora -->\r\n", kTagLine, "\r\n", true},
      {"another add-on whose name and path contain the module's", kHead + toolsAddon, kTagLine, "\r\n", true},
      {"the module's entry commented out", kHead + "  <!--\r\n" + kEntry + "  -->\r\n", kTagLine, "\r\n", true},
      {"an entry after the closing tag is outside the document", kHead, kTagLine + kEntry, "\r\n", false},
      {"closing tag on the last entry's line", kHead.substr(0, kHead.size() - 2), kTagLine, "\r\n", true, true},
      {"LF only, closing tag on the last entry's line", lfHead.substr(0, lfHead.size() - 1), kTag + "\n", "\n", true,
       true},
      {"closing tag after a comment on its line", kHead + "<!-- x -->", kTag, "\r\n", true, true},
      {"the whole document on one line", oneLine, kTag, "\r\n", true, true},
      {"blanks before the closing tag's end", kHead, "</SimBase.Document \t>\r\n", "\r\n", true},
      {"a DOCTYPE whose internal subset holds a closing-tag line", doctype + kHead.substr(kWindows1252.size() + 2),
       kTagLine, "\r\n", false},
  };
}

}  // namespace pelmora::installer
