// What the scan of dll.xml finds: whether the module is listed, and where
// and with which line end its entry would go.

#include <gtest/gtest.h>

#include <string>

#include "DllXmlScan.h"

namespace pelmora::installer {

namespace {

// Ends with a line end, so whatever a case appends starts on a fresh line.
const std::string kOpen = "<?xml version=\"1.0\"?>\n<SimBase.Document Type=\"Launch\" version=\"1,0\">\n";
const std::string kTagLine = "</SimBase.Document>\n";

// The element sits on one line with two blanks before it and a line end after it; a test that
// checks exact offsets has to allow for both or write the element out itself.
std::string Addon(const std::string& inner) { return "  <Launch.Addon>" + inner + "</Launch.Addon>\n"; }

// The last argument is a bare file name, not a path, which is why an entry pointing to any folder
// can match it.
DllXmlLayout Scan(const std::string& bytes) { return ScanDllXml(bytes, "Pelmora", "Pelmora.dll"); }

// A matching Name or a matching Path is enough, each compared whole, without regard to letter case
// or surrounding blanks. When several entries match, one enabled entry outweighs a disabled one.
TEST(DllXmlScan, ModuleListedOnlyByAnAddonElementThatNamesIt) {
  struct Case {
    const char* what;
    std::string body;  // between the opening lines and the closing-tag line
    Listing expected;
  };
  // Several rows rule out one shortcut each. The '>' in kind="a>b" must not end the start tag, the
  // text of a Name has to be joined across a comment or taken from CDATA, and Disabled may stand
  // before the Path it applies to. Of the near misses, "NotPelmora.dll" defeats a plain ends-with
  // test on the path, and in "<Name/>Pelmora" the text is outside the Name element.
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
    // The closing-tag line is the last 20 bytes of each input, so the entry belongs where it
    // starts. The position is reported even when the module is already listed.
    EXPECT_EQ(layout.entryAt, bytes.size() - kTagLine.size());
  }
}

// The entry goes before the first closing tag outside markup: at the start
// of its line when only blanks come before it there, otherwise right before
// the tag, after a line end of its own.
TEST(DllXmlScan, EntryGoesBeforeFirstClosingTagOutsideMarkup) {
  // The length of before is the expected offset. An empty after stands for "no place", so a case
  // that expects a position must put the closing tag in after.
  struct Case {
    const char* what;
    std::string before;  // up to where the entry belongs
    std::string after;   // from there; empty: no place at all
    const char* lineEnd;
    bool breakBefore;
  };
  const std::string addon = Addon("<Name>Other</Name>");
  // Stops inside the internal subset, after '['; root closes it with "]>" and opens the document
  // element. Cases put their decoys between the two, or leave root out to get a subset that never
  // ends.
  const std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE SimBase.Document [\n";
  const std::string root = "]>\n<SimBase.Document Type=\"Launch\">\n";
  // A lone CR does not count as a line end, so that case expects CR LF, just like a tag at the end
  // of the file. In "<!-- a\n--> " the tag's line begins inside the comment: "-->" is not blank,
  // so the entry needs a break and goes after the trailing blank, right before the tag. In the
  // subset, the apostrophe of "it's" must not open a quoted value, and the "]>" within 'a]>' must
  // not close the subset.
  const Case cases[] = {
      {"CR LF", kOpen + addon, "</SimBase.Document>\r\n", "\r\n", false},
      {"LF", kOpen + addon, kTagLine, "\n", false},
      {"no line end after the closing tag", kOpen, "</SimBase.Document>", "\r\n", false},
      {"lone CR after the closing tag", kOpen, "</SimBase.Document>\r", "\r\n", false},
      {"lower case, indented by blanks", kOpen, " \t </simbase.document>\n", "\n", false},
      {"LF file with a CR LF closing line", kOpen, "</SimBase.Document>\r\n", "\r\n", false},
      {"first of two closing-tag lines", kOpen, kTagLine + kTagLine, "\n", false},
      {"blanks before the tag's end", kOpen, "</SimBase.Document \t>\n", "\n", false},
      {"a line end inside the tag", kOpen, "</SimBase.Document\r\n  >\r\n", "\r\n", false},
      {"a closing-tag line inside a comment is skipped", kOpen + "<!--\n</SimBase.Document>\n-->\n", kTagLine, "\n",
       false},
      {"inside CDATA", kOpen + "<x><![CDATA[\n</SimBase.Document>\n]]></x>\n", kTagLine, "\n", false},
      {"inside a processing instruction", kOpen + "<?note\n</SimBase.Document>\n?>\n", kTagLine, "\n", false},
      {"inside a quoted attribute value", kOpen + "<x a=\"\n</SimBase.Document>\n\"/>\n", kTagLine, "\n", false},
      {"a longer tag name", kOpen + "</SimBase.Documents>\n", kTagLine, "\n", false},
      // The closing tag where it shares its line with other text.
      {"after an element on its line", kOpen + "<a/>", kTagLine, "\n", true},
      {"after the last entry's end tag", kOpen + "  <Launch.Addon><Name>Other</Name></Launch.Addon>",
       "</SimBase.Document>\r\n", "\r\n", true},
      {"the whole document on one line",
       "<?xml version=\"1.0\"?><SimBase.Document Type=\"Launch\"><Launch.Addon><Name>Other</Name></Launch.Addon>",
       "</SimBase.Document>", "\r\n", true},
      {"after a comment closed on its line", kOpen + "<!-- a\n--> ", kTagLine, "\n", true},
      {"after a closing tag inside a comment on its line", kOpen + "<!-- </SimBase.Document> -->",
       "</SimBase.Document >\n", "\n", true},
      // A DOCTYPE's internal subset is skipped by the rules of XML.
      {"a comment with '>' in the internal subset", doctype + "<!-- a > b\n</SimBase.Document>\n-->\n" + root, kTagLine,
       "\n", false},
      {"an entity value with '>' in the internal subset",
       doctype + "<!ENTITY e \"x>\n</SimBase.Document>\n\">\n" + root, kTagLine, "\n", false},
      {"a comment with a quote and ']' in the internal subset", doctype + "<!-- it's ] -->\n<!ENTITY e 'a]>'>\n" + root,
       kTagLine, "\n", false},
      {"a processing instruction with '>' in the internal subset", doctype + "<?pi a > </SimBase.Document> ?>\n" + root,
       kTagLine, "\n", false},
      {"a quoted system identifier with '>'",
       "<!DOCTYPE SimBase.Document SYSTEM \"a>\n</SimBase.Document>\n\">\n<SimBase.Document>\n", kTagLine, "\n", false},
      {"only inside an unclosed internal subset", doctype + "</SimBase.Document>\n", "", "", false},
      {"only inside an unclosed comment", kOpen + "<!--\n</SimBase.Document>\n", "", "", false},
      {"only inside CDATA", kOpen + "<![CDATA[\n</SimBase.Document>\n", "", "", false},
      {"a closing tag without its '>'", kOpen + "</SimBase.Document \n", "", "", false},
      {"no closing tag", kOpen, "", "", false},
      {"empty file", "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DllXmlLayout layout = Scan(c.before + c.after);
    EXPECT_EQ(layout.listing, Listing::None);
    // Without a place only entryAt is checked; the lineEnd and breakBefore given in such a case
    // are fillers.
    if (c.after.empty()) {
      EXPECT_EQ(layout.entryAt, std::string::npos);
    } else {
      // For " \t </simbase.document>" this is the start of the line, three bytes before the '<'.
      // After "<a/>" it is the '<' itself.
      EXPECT_EQ(layout.entryAt, c.before.size());
      EXPECT_EQ(layout.lineEnd, c.lineEnd);
      EXPECT_EQ(layout.breakBefore, c.breakBefore);
    }
  }
}

// Only what ends before the closing tag is in the document; without one the
// whole file counts.
TEST(DllXmlScan, ListingAfterClosingTagDoesNotCount) {
  const std::string entry = Addon("<Name>Pelmora</Name>");
  EXPECT_EQ(Scan(kOpen + kTagLine + entry).listing, Listing::None);
  // With no closing tag there is no place for an entry, yet the listing is still found, so the two
  // results have to be read separately.
  EXPECT_EQ(Scan(kOpen + entry).listing, Listing::Enabled);
  // The boundary case: the entry's last byte comes right before the closing tag, and it still
  // counts.
  EXPECT_EQ(Scan(kOpen + "<Launch.Addon><Name>Pelmora</Name></Launch.Addon></SimBase.Document>").listing,
            Listing::Enabled);
}

// Where each listing stands, disabled ones too, for removing them: from
// its start tag's '<' to just after its end tag's '>'.
TEST(DllXmlScan, ListingsAreWhereTheirElementsStand) {
  const std::string listed = "<Launch.Addon><Name>Pelmora</Name></Launch.Addon>";
  const std::string disabled = "<Launch.Addon>\n <Path>pelmora.dll</Path><Disabled>True</Disabled>\n</Launch.Addon>";
  const std::string other = "<Launch.Addon><Name>Other</Name></Launch.Addon>";
  const std::string comment = "<!--" + listed + "-->";
  // Two of the five add-on elements are expected. The other add-on does not match, the copy in the
  // comment is not markup, and the last copy stands after the closing tag.
  const std::string bytes = kOpen + "  " + listed + other + "\n" + comment + disabled + "\n" + kTagLine + listed;
  const std::size_t first = kOpen.size() + 2;
  // Counts from the first listing: 49 bytes of it, 47 of the other add-on, 1 for the line end and
  // 56 of the comment, so second is first + 153.
  const std::size_t second = first + listed.size() + other.size() + 1 + comment.size();

  const DllXmlLayout layout = Scan(bytes);

  // Has to stop the test on a wrong count, because the lines below index both elements.
  ASSERT_EQ(layout.listings.size(), 2u);
  EXPECT_EQ(layout.listings[0].start, first);
  EXPECT_EQ(layout.listings[0].end, first + listed.size());
  EXPECT_EQ(layout.listings[1].start, second);
  EXPECT_EQ(layout.listings[1].end, second + disabled.size());
}

// Both kinds of slash separate folders and the last one of either kind decides: "a/b\c.dll" gives
// "c.dll". A path without a slash comes back whole, and one that ends in a slash gives an empty
// name.
TEST(DllXmlScan, FileNameOfPath) {
  EXPECT_EQ(FileNameOf("Addon Modules\\Pelmora.dll"), "Pelmora.dll");
  EXPECT_EQ(FileNameOf("a/b\\c.dll"), "c.dll");
  EXPECT_EQ(FileNameOf("c.dll"), "c.dll");
  EXPECT_EQ(FileNameOf("a\\"), "");
}

}  // namespace

}  // namespace pelmora::installer
