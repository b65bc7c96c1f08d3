// What the scan of dll.xml finds: whether the module is listed, and where
// and with which line end its entry would go.

#include <gtest/gtest.h>

#include <string>

#include "DllXmlScan.h"

namespace pelmora::installer {

namespace {

// Opens the root element without closing it; kTagLine supplies the end. Both use LF, so the
// expected line end is LF unless a case brings its own closing line.
const std::string kOpen = "<?xml version=\"1.0\"?>\n<SimBase.Document Type=\"Launch\" version=\"1,0\">\n";
const std::string kTagLine = "</SimBase.Document>\n";

// Puts the whole add-on on one line with the inner text taken as it is, so a case can hold broken
// or unusual markup.
std::string Addon(const std::string& inner) { return "  <Launch.Addon>" + inner + "</Launch.Addon>\n"; }

DllXmlLayout Scan(const std::string& bytes) { return ScanDllXml(bytes, "Pelmora", "Pelmora.dll"); }

// A match needs a Name element equal to the module's name, or a Path whose last part equals the
// file name, inside a Launch.Addon element. Letter case and surrounding blanks do not matter. One
// enabled entry outweighs a disabled one.
TEST(DllXmlScan, ModuleListedOnlyByAnAddonElementThatNamesIt) {
  struct Case {
    const char* what;
    std::string body;  // between the opening lines and the closing-tag line
    Listing expected;
  };
  // The near misses differ from a match in one respect each. For example, "Pelmora.dll\Other.dll"
  // has the file name Other.dll, and "<Name/>Pelmora" leaves the name empty because the text
  // stands outside the element.
  const Case cases[] = {
      {"the entry as the installer writes it",
       Addon("<Name>Pelmora</Name><Disabled>False</Disabled><Path>Addon Modules\\Pelmora.dll</Path>"),
       Listing::Enabled},
      {"name alone, other case, blanks around", Addon("<Name> \tPELMORA\r\n</Name>"), Listing::Enabled},
      {"path alone, other folder and case", Addon("<Path>..\\Radar\\pelmora.DLL</Path>"), Listing::Enabled},
      {"path with forward slashes", Addon("<Path>C:/FSX/Addon Modules/Pelmora.dll  </Path>"), Listing::Enabled},
      {"path that is just the file name", Addon("<Path>Pelmora.dll</Path>"), Listing::Enabled},
      {"name in a CDATA section", Addon("<Name><![CDATA[Pelmora]]></Name>"), Listing::Enabled},
      {"name with a comment inside", Addon("<Name>Pel<!-- x -->mora</Name>"), Listing::Enabled},
      {"tags in another letter case", "<launch.addon><NAME>Pelmora</NAME></LAUNCH.ADDON>\n", Listing::Enabled},
      {"start tag with attributes", "<Launch.Addon kind=\"a>b\"><Name>Pelmora</Name></Launch.Addon>\n",
       Listing::Enabled},
      {"disabled", Addon("<Name>Pelmora</Name><Disabled>True</Disabled>"), Listing::Disabled},
      {"disabled in lower case with blanks", Addon("<Disabled> true </Disabled><Path>Pelmora.dll</Path>"),
       Listing::Disabled},
      {"one entry disabled, another enabled",
       Addon("<Name>Pelmora</Name><Disabled>True</Disabled>") + Addon("<Name>Pelmora</Name>"), Listing::Enabled},
      {"disabled False", Addon("<Name>Pelmora</Name><Disabled>False</Disabled>"), Listing::Enabled},
      // Near misses: none of them lists the module.
      {"a comment naming it", "  <!-- TODO: Pelmora -->\n", Listing::None},
      {"an entry inside a comment", "<!--\n" + Addon("<Name>Pelmora</Name>") + "-->\n", Listing::None},
      {"an entry inside CDATA", "<x><![CDATA[" + Addon("<Name>Pelmora</Name>") + "]]></x>\n", Listing::None},
      {"another add-on whose name begins with it", Addon("<Name>PelmoraTools</Name>"), Listing::None},
      {"another add-on whose path contains it", Addon("<Path>..\\PelmoraTools\\PelmoraTools.dll</Path>"),
       Listing::None},
      {"a file name that ends with it", Addon("<Path>Addon Modules\\NotPelmora.dll</Path>"), Listing::None},
      {"a folder named after it", Addon("<Path>Pelmora.dll\\Other.dll</Path>"), Listing::None},
      {"name outside any add-on", "<Name>Pelmora</Name>\n", Listing::None},
      {"name in another element of the add-on", Addon("<Descr>Pelmora</Descr>"), Listing::None},
      {"an entry never closed before the closing tag", "  <Launch.Addon><Name>Pelmora</Name>\n", Listing::None},
      {"self-closing name", Addon("<Name/>Pelmora"), Listing::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = kOpen + c.body + kTagLine;
    const DllXmlLayout layout = Scan(bytes);
    EXPECT_EQ(layout.listing, c.expected);
    // The closing-tag line is last and 20 bytes long, so it starts 20 bytes before the end. This
    // holds for the unclosed add-on too: broken markup before the line must not hide it.
    EXPECT_EQ(layout.closingLine, bytes.size() - kTagLine.size());
  }
}

// The position is the start of the whole line, so an indent before the tag belongs to what follows
// the entry. The line end comes from the closing-tag line itself, whatever the rest of the file
// uses, and is CR LF when no LF ends that line.
TEST(DllXmlScan, EntryGoesBeforeFirstClosingTagLineOutsideMarkup) {
  struct Case {
    const char* what;
    std::string before;  // up to where the entry belongs
    // Joined to the text before it without a separator, so its first byte is where the entry would
    // go.
    std::string after;   // from there; empty: no place at all
    const char* lineEnd;
  };
  const std::string addon = Addon("<Name>Other</Name>");
  // A closing tag counts when nothing but blanks precedes it on its line. In "-->
  // </SimBase.Document>" the end of the comment comes first, so the scan goes on to the next line
  // that qualifies.
  const Case cases[] = {
      {"CR LF", kOpen + addon, "</SimBase.Document>\r\n", "\r\n"},
      {"LF", kOpen + addon, kTagLine, "\n"},
      {"no line end after the closing tag", kOpen, "</SimBase.Document>", "\r\n"},
      {"lone CR after the closing tag", kOpen, "</SimBase.Document>\r", "\r\n"},
      {"lower case, indented by blanks", kOpen, " \t </simbase.document>\n", "\n"},
      {"LF file with a CR LF closing line", kOpen, "</SimBase.Document>\r\n", "\r\n"},
      {"first of two closing-tag lines", kOpen, kTagLine + kTagLine, "\n"},
      {"a closing-tag line inside a comment is skipped", kOpen + "<!--\n</SimBase.Document>\n-->\n", kTagLine, "\n"},
      {"comment closed on the closing-tag line", kOpen + "<!-- a\n--> </SimBase.Document>\n", kTagLine, "\n"},
      {"inside CDATA", kOpen + "<x><![CDATA[\n</SimBase.Document>\n]]></x>\n", kTagLine, "\n"},
      {"inside a processing instruction", kOpen + "<?note\n</SimBase.Document>\n?>\n", kTagLine, "\n"},
      {"inside a quoted attribute value", kOpen + "<x a=\"\n</SimBase.Document>\n\"/>\n", kTagLine, "\n"},
      {"after other text on its line", kOpen + "<a/></SimBase.Document>\n", kTagLine, "\n"},
      {"a longer tag name", kOpen + "</SimBase.Documents>\n", kTagLine, "\n"},
      {"only inside an unclosed comment", kOpen + "<!--\n</SimBase.Document>\n", "", ""},
      {"only inside CDATA", kOpen + "<![CDATA[\n</SimBase.Document>\n", "", ""},
      {"no closing tag", kOpen, "", ""},
      {"empty file", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DllXmlLayout layout = Scan(c.before + c.after);
    // The add-on named Other in some inputs must not be taken for the module.
    EXPECT_EQ(layout.listing, Listing::None);
    if (c.after.empty()) {
      // npos means that there is no place for an entry; the line end is then left unchecked.
      EXPECT_EQ(layout.closingLine, std::string::npos);
    } else {
      // With " \t </simbase.document>" after kOpen, the expected offset is that of the first blank
      // and not of the "<".
      EXPECT_EQ(layout.closingLine, c.before.size());
      EXPECT_EQ(layout.lineEnd, c.lineEnd);
    }
  }
}

// Only what ends before the closing-tag line is in the document; without
// that line the whole file counts.
TEST(DllXmlScan, ListingAfterClosingTagLineDoesNotCount) {
  // The same entry is scanned twice: behind the closing-tag line it is ignored, and in a file
  // without such a line it counts.
  const std::string entry = Addon("<Name>Pelmora</Name>");
  EXPECT_EQ(Scan(kOpen + kTagLine + entry).listing, Listing::None);
  EXPECT_EQ(Scan(kOpen + entry).listing, Listing::Enabled);
}

// Both separators count, and the last one of either kind decides: "a/b\c.dll" gives "c.dll". A
// path that ends in a separator has an empty file name, which cannot match the module's.
TEST(DllXmlScan, FileNameOfPath) {
  EXPECT_EQ(FileNameOf("Addon Modules\\Pelmora.dll"), "Pelmora.dll");
  EXPECT_EQ(FileNameOf("a/b\\c.dll"), "c.dll");
  EXPECT_EQ(FileNameOf("c.dll"), "c.dll");
  EXPECT_EQ(FileNameOf("a\\"), "");
}

}  // namespace

}  // namespace pelmora::installer
