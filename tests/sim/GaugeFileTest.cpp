// Reading a gauge file's draw parameters as FSX's loader reads them for the
// file's format, and refusing what would leave the module without them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GaugeFile.h"
#include "Xml.h"

namespace {

// Feeds small gauge documents, built as strings, to the parameter parser and checks the
// parameters, notes and error it hands back. Two wrappers put the same kind of custom-draw element
// into either gauge format, and one helper gathers the parser's outputs into a single value. A
// readable file with odd values succeeds and leaves notes, while a file of mixed or wrong form
// fails with one error. The last test goes straight to the XML reader and probes both sides of its
// depth and element limits.
struct Read {
  bool ok = false;
  sim::DrawParameters parameters;
  std::vector<std::string> notes;
  std::string error;
};

// Returns the outputs even when parsing fails, so a test must look at ok before it relies on the
// parameters. The name g.xml is only a label that the parser puts in front of its messages.
Read ReadGauge(const std::string& document) {
  Read read;
  read.ok = sim::ParseGaugeParameters(document, "g.xml", read.parameters, read.notes, read.error);
  return read;
}

// An FS2004-format gauge (root <Gauge>) around a custom-draw element.
std::string Fs2004(const std::string& customDraw) {
  return "<Gauge Name=\"G\" Version=\"1.0\">\n<Element>\n" + customDraw + "\n</Element>\n</Gauge>\n";
}

// The same in FSX's newer schema.
std::string FsxSchema(const std::string& customDraw) {
  return "<SimBase.Document Type=\"AceXML\" version=\"1,0\">\n<SimGauge.Gauge id=\"G\">\n<Element>\n" + customDraw +
         "\n</Element>\n</SimGauge.Gauge>\n</SimBase.Document>\n";
}

TEST(GaugeFile, Fs2004TakesAttributesAndNamedElements) {
  // The name is in mixed case here and in capitals in the other tests; both must find the element.
  const Read read = ReadGauge(Fs2004(
      "<CustomDraw Name=\"Pelmora:Draw\" X=\"626\" Y=\"552\" Sweep=\"Yes\" RangeRings=\"false\" Brightness=\"3\"\n"
      "            Thickness=\"1.5\" LabelPosition=\"2\">\n"
      "  <BckThickness>3</BckThickness>\n"
      "  <RangeFontSize> 12 </RangeFontSize>\n"
      "  <LabelFontSize>(L:LabelSize, number)</LabelFontSize>\n"
      "</CustomDraw>"));
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.parameters.sweep, true);
  EXPECT_EQ(read.parameters.rangeRings, false);
  EXPECT_EQ(read.parameters.brightness, 3);
  EXPECT_EQ(read.parameters.thickness, 1.5);
  EXPECT_EQ(read.parameters.labelPosition, 2);
  EXPECT_EQ(read.parameters.bckThickness, 3.0) << "a script that is one number";
  // The spaces around 12 in the element must not make it a script or an error.
  EXPECT_EQ(read.parameters.rangeFontSize, 12.0);
  EXPECT_FALSE(read.parameters.labelFontSize) << "a script the simulator cannot work out";
  // Must stop the test on a wrong count, since the next check indexes the first note.
  ASSERT_EQ(read.notes.size(), 1u);
  EXPECT_EQ(read.notes[0],
            "g.xml:7: LabelFontSize = '(L:LabelSize, number)' is not a constant; the module keeps its own");
}

TEST(GaugeFile, FsxSchemaTakesCustomDrawParams) {
  const Read read = ReadGauge(
      FsxSchema("<CustomDraw id=\"Scope\" Name=\"PELMORA:Draw\">\n"
                "  <Size>1252,1104</Size>\n"
                "  <CustomDrawParam id=\"p1\" Name=\"Sweep\"><Value>1</Value></CustomDrawParam>\n"
                "  <CustomDrawParam Name=\"LabelPosition\"><Value>3</Value></CustomDrawParam>\n"
                "  <CustomDrawParam Name=\"Thickness\"><Value>(L:Thick, number) 2 *</Value></CustomDrawParam>\n"
                "  <CustomDrawParam Name=\"RangeRings\"/>\n"
                "  <CustomDrawParam Name=\"Bright\"><Value>1</Value></CustomDrawParam>\n"
                "</CustomDraw>"));
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.parameters.sweep, true);
  EXPECT_EQ(read.parameters.labelPosition, 3);
  EXPECT_FALSE(read.parameters.thickness);
  // A parameter element without a value leaves the parameter unset, unlike the explicit "false" in
  // the FS2004 test, which is stored.
  EXPECT_FALSE(read.parameters.rangeRings);
  const std::vector<std::string> notes = {
      "g.xml:8: Thickness = '(L:Thick, number) 2 *' is not a constant; the module keeps its own",
      "g.xml:9: RangeRings has no <Value>; the module keeps its own",
      "g.xml:10: 'Bright' is not a draw parameter of PELMORA:Draw; ignored",
  };
  // Compares the whole list, so order and count matter too: notes follow the document, and the
  // <Size> element must not add one.
  EXPECT_EQ(read.notes, notes);
}

// Each format's form in the other format reaches the module in FSX as
// nothing at all; so do a file of neither format and values out of range.
TEST(GaugeFile, RefusesMixedFormsAndBadValuesInOneLine) {
  struct Case {
    std::string document;
    // The expected start of the message; a row may leave out the tail.
    std::string error;
  } const cases[] = {
      {Fs2004("<CustomDraw Name=\"PELMORA:Draw\" Sweep=\"Yes\">\n"
              "<CustomDrawParam Name=\"Thickness\"><Value>2</Value></CustomDrawParam></CustomDraw>"),
       "g.xml:4: <CustomDrawParam> belongs to FSX's newer gauge schema (<SimBase.Document>), not to this "
       "FS2004-format <Gauge>"},
      {FsxSchema("<CustomDraw Name=\"PELMORA:Draw\" Sweep=\"1\"/>"),
       "g.xml:4: the attribute Sweep is the FS2004 gauge format's form, not this <SimBase.Document>'s: use "
       "<CustomDrawParam Name=\"Sweep\">"},
      {FsxSchema("<CustomDraw Name=\"PELMORA:Draw\">\n<Sweep>1</Sweep></CustomDraw>"),
       "g.xml:5: the element <Sweep> is the FS2004 gauge format's form"},
      {"<Panel><CustomDraw Name=\"PELMORA:Draw\"/></Panel>",
       "g.xml: the root element is <Panel>, neither <Gauge> (FS2004 format) nor <SimBase.Document> (FSX schema)"},
      {Fs2004("<CustomDraw Name=\"fs9gps:map\" Sweep=\"Yes\"/>"),
       "g.xml: no <CustomDraw Name=\"PELMORA:Draw\"> element"},
      {Fs2004("<CustomDraw Name=\"PELMORA:Draw\" Sweep=\"Yes\">\n<Sweep>0</Sweep></CustomDraw>"),
       "g.xml:4: Sweep is given twice"},
      {Fs2004("<CustomDraw Name=\"PELMORA:Draw\" Sweep=\"On\"/>"),
       "g.xml:3: Sweep=\"On\" is not Yes, No, True, False, 1 or 0"},
      {Fs2004("<CustomDraw Name=\"PELMORA:Draw\" Thickness=\"0x2\"/>"),
       "g.xml:3: Thickness=\"0x2\" is not a decimal number"},
      {Fs2004("<CustomDraw Name=\"PELMORA:Draw\" RangeFontSize=\"1e308\"/>"),
       "g.xml:3: RangeFontSize must be 1 to 72, not 1e+308"},
      {Fs2004("<CustomDraw Name=\"PELMORA:Draw\">\n<LabelPosition>2.5</LabelPosition></CustomDraw>"),
       "g.xml:4: LabelPosition must be 0 to 4 (whole), not 2.5"},
      {Fs2004("<CustomDraw Name=\"PELMORA:Draw\">\n<Brightness>-1</Brightness></CustomDraw>"),
       "g.xml:4: Brightness must be 0 to 255 (whole), not -1"},
  };
  for (const Case& c : cases) {
    const Read read = ReadGauge(c.document);
    EXPECT_FALSE(read.ok) << c.document;
    // Cuts the actual message to the expected length. A shorter message is not padded, so it fails
    // the comparison.
    EXPECT_EQ(read.error.substr(0, c.error.size()), c.error) << c.document;
    // Looks at the full message, including any tail that the comparison above leaves out.
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << read.error;
  }
}

// The reader descends recursively: a depth limit keeps a hostile file from
// running it out of stack, a node limit from filling the memory.
TEST(Xml, RefusesDeepAndHugeDocuments) {
  struct Case {
    // Nesting depth when there is a closing tag, otherwise the number of siblings under one root.
    int count;
    const char* open;
    const char* close;
    bool ok;
    const char* error;
  } const cases[] = {
      {256, "<a>", "</a>", true, ""},
      {257, "<a>", "</a>", false, "elements nested deeper than 256 levels"},
      {50000, "<a>", "</a>", false, "elements nested deeper than 256 levels"},
      {99999, "<b/>", "", true, ""},  // with the root: 100,000 elements
      {100000, "<b/>", "", false, "more than 100000 elements and attributes"},
  };
  for (const Case& c : cases) {
    std::string document;
    // An empty closing tag marks a row of self-closing siblings. They need a root around them,
    // which counts as well: 99999 siblings make 100000 elements and pass, 100000 make 100001 and
    // fail.
    const bool nested = c.close[0] != '\0';
    if (!nested) document += "<root>";
    // In a nested row the outermost <a> is itself the root, so 256 repeats give exactly 256
    // levels. The row of 50000 stays below the element limit, so only depth can refuse it.
    for (int i = 0; i < c.count; ++i) document += c.open;
    for (int i = 0; nested && i < c.count; ++i) document += c.close;
    if (!nested) document += "</root>";
    sim::XmlElement root;
    std::string error;
    int line = 0;
    EXPECT_EQ(sim::ParseXml(document, root, error, line), c.ok) << c.count << " " << c.open;
    // Compared in full, so a document that is accepted must also leave the error empty.
    EXPECT_EQ(error, c.error) << c.count << " " << c.open;
  }
}

}  // namespace
