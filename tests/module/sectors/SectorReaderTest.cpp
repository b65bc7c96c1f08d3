// The sector-file reader: every section, the coordinate forms real files
// use, names for coordinates, #define colours, comments and blanks, and the
// lines it skips with their reasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "MapText.h"
#include "sectors/SectorText.h"

namespace {

using maptest::LoadFiles;
using maptest::LoadText;
using pelmora::sectors::AngleFromDegrees;
using pelmora::sectors::CoordinateError;
using pelmora::sectors::GeoPoint;
using pelmora::sectors::kNoColour;
using pelmora::sectors::LineKind;
using pelmora::sectors::PointFromDegrees;
using pelmora::sectors::Section;
using pelmora::sectors::SkipReason;
using pelmora::sectors::SymbolKind;

// Within a unit of the angle (1e-8 degrees) of the degrees written.
void ExpectAt(GeoPoint p, double latitude, double longitude, const char* why = "") {
  EXPECT_NEAR(p.lat, AngleFromDegrees(latitude), 1) << why;
  EXPECT_NEAR(p.lon, AngleFromDegrees(longitude), 1) << why;
}

TEST(SectorText, ReadsTheCoordinateFormsFilesUse) {
  const struct {
    const char* field;
    CoordinateError error;
    double degrees;  // signed, when read
  } latitudes[] = {
      {"N051.28.39.000", CoordinateError::None, 51 + 28 / 60.0 + 39 / 3600.0},
      {"N51.28.39.000", CoordinateError::None, 51 + 28 / 60.0 + 39 / 3600.0},           // two digits of degrees
      {"S033.52.04.1234", CoordinateError::None, -(33 + 52 / 60.0 + 4.1234 / 3600.0)},  // four decimals
      {"S033.52.04.123456789", CoordinateError::None, -(33 + 52 / 60.0 + 4.123456789 / 3600.0)},
      {"N042.21.26", CoordinateError::None, 42 + 21 / 60.0 + 26 / 3600.0},  // no decimals at all
      {"N090.00.00.000", CoordinateError::None, 90.0},
      {"S999.00.00.000", CoordinateError::OutOfRange, 0},  // editors' placeholder
      {"N045.60.00.000", CoordinateError::OutOfRange, 0},
      {"N045.30.60.000", CoordinateError::OutOfRange, 0},
      {"N090.00.00.001", CoordinateError::OutOfRange, 0},
      {"N0451.00.00.000", CoordinateError::NotCoordinate, 0},  // four digits of degrees
      {"N045..30.000", CoordinateError::NotCoordinate, 0},
      {"N045.30.00.0x0", CoordinateError::NotCoordinate, 0},
      {"W045.30.00.000", CoordinateError::NotCoordinate, 0},  // a longitude where a latitude belongs
      {"n045.30.00.000", CoordinateError::NotCoordinate, 0},
  };
  for (const auto& c : latitudes) {
    int32_t angle = 12345;
    EXPECT_EQ(pelmora::sectors::ParseLatitude(c.field, angle), c.error) << c.field;
    if (c.error == CoordinateError::None) {
      EXPECT_NEAR(angle, AngleFromDegrees(c.degrees), 1) << c.field;
    }
  }
  const struct {
    const char* field;
    CoordinateError error;
    double degrees;
  } longitudes[] = {
      {"W000.29.05.970", CoordinateError::None, -(29 / 60.0 + 5.97 / 3600.0)},
      {"E151.12.26.5", CoordinateError::None, 151 + 12 / 60.0 + 26.5 / 3600.0},
      {"E15.12.26.5", CoordinateError::None, 15 + 12 / 60.0 + 26.5 / 3600.0},
      {"W180.00.00.000", CoordinateError::None, -180.0},
      {"E180.00.00.001", CoordinateError::OutOfRange, 0},
      {"N010.00.00.000", CoordinateError::NotCoordinate, 0},
  };
  for (const auto& c : longitudes) {
    int32_t angle = 12345;
    EXPECT_EQ(pelmora::sectors::ParseLongitude(c.field, angle), c.error) << c.field;
    if (c.error == CoordinateError::None) {
      EXPECT_NEAR(angle, AngleFromDegrees(c.degrees), 1) << c.field;
    }
  }
}

TEST(SectorReader, TakesEverySection) {
  auto loaded = LoadText(
      "#define coast 32768\n"
      "[INFO]\n"
      "Pelmora Demo Approach\nPLM_APP\nLFPM\nN046.30.00.000\nE002.30.00.000\n60\n41.3\n-1.5\n1\n"
      "[VOR]\nPLM 113.450 N046.31.00.000 E002.33.00.000\n"
      "[NDB]\nPM 375.000 N046.29.00.000 E002.25.00.000\n"
      "[AIRPORT]\nLFPM 118.100 N046.30.30.000 E002.31.00.000 D\n"
      "[RUNWAY]\n07 25 068 248 N046.30.10.000 E002.30.00.000 N046.30.40.000 E002.32.00.000\n"
      "[FIXES]\nPELMA N046.27.00.000 E002.20.00.000\n"
      "[ARTCC]\nPelmora TMA N046.00.00.000 E002.00.00.000 N047.00.00.000 E002.00.00.000\n"
      "[ARTCC HIGH]\nUpper N046.00.00.000 E003.00.00.000 N047.00.00.000 E003.00.00.000\n"
      "[ARTCC LOW]\nLower N046.00.00.000 E001.00.00.000 N047.00.00.000 E001.00.00.000\n"
      "[SID]\nPELMA 1A N046.30.10.000 E002.30.00.000 N046.27.00.000 E002.20.00.000\n"
      "[STAR]\nPELMA 1B N046.27.00.000 E002.20.00.000 N046.30.10.000 E002.30.00.000\n"
      "[LOW AIRWAY]\nV12 N046.27.00.000 E002.20.00.000 N046.31.00.000 E002.33.00.000\n"
      "[HIGH AIRWAY]\nUN12 N046.27.00.000 E002.20.00.000 N046.31.00.000 E002.33.00.000\n"
      "[GEO]\nN046.10.00.000 E002.00.00.000 N046.10.00.000 E003.00.00.000 coast\n"
      "[REGIONS]\ncoast N046.00.00.000 E002.00.00.000\n N046.05.00.000 E002.00.00.000\n"
      " N046.05.00.000 E002.05.00.000\n"
      "[LABELS]\n\"Pelmora Field\" N046.30.30.000 E002.31.00.000 coast\n");
  ASSERT_NE(loaded.map, nullptr);
  const auto& map = loaded.map->map;
  EXPECT_EQ(loaded.Report().SkippedCount(), 0u);
  EXPECT_EQ(loaded.Report().ColourDefinitions(), 1u);
  // [INFO] line by line.
  EXPECT_EQ(map.Text(map.Info().name), "Pelmora Demo Approach");
  EXPECT_EQ(map.Text(map.Info().callsign), "PLM_APP");
  EXPECT_EQ(map.Text(map.Info().airport), "LFPM");
  ASSERT_TRUE(map.Info().hasCentre);
  ExpectAt(map.Info().centre, 46.5, 2.5);
  EXPECT_DOUBLE_EQ(map.Info().nmPerDegreeLongitude, 41.3);
  EXPECT_DOUBLE_EQ(map.Info().magneticVariation, -1.5);
  EXPECT_EQ(loaded.Report().Taken(Section::Info), 9u);
  // One symbol of each kind, in reading order.
  ASSERT_EQ(map.Symbols().Size(), 4u);
  const SymbolKind kinds[] = {SymbolKind::Vor, SymbolKind::Ndb, SymbolKind::Airport, SymbolKind::Fix};
  const char* names[] = {"PLM", "PM", "LFPM", "PELMA"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(map.Symbols()[i].kind, kinds[i]);
    EXPECT_EQ(map.Text(map.Symbols()[i].name), names[i]);
  }
  ExpectAt(map.Symbols()[1].at, 46 + 29 / 60.0, 2 + 25 / 60.0, "NDB");
  // The runway with its ids and headings.
  ASSERT_EQ(map.Runways().Size(), 1u);
  EXPECT_STREQ(map.Runways()[0].ids[0], "07");
  EXPECT_STREQ(map.Runways()[0].ids[1], "25");
  EXPECT_EQ(map.Runways()[0].headingDegrees[1], 248);
  ExpectAt(map.Runways()[0].ends[1], 46 + 30 / 60.0 + 40 / 3600.0, 2 + 32 / 60.0);
  // One segment of each line kind, a run each; GEO's in its colour.
  ASSERT_EQ(map.Segments().Size(), 8u);
  ASSERT_EQ(map.Runs().Size(), 8u);
  for (size_t i = 0; i < map.Runs().Size(); ++i) {
    EXPECT_EQ(map.Runs()[i].kind, static_cast<LineKind>(i));
    EXPECT_EQ(map.Runs()[i].colour, i == 0 ? 32768u : kNoColour);
  }
  ExpectAt(map.Segments()[map.Runs()[static_cast<int>(LineKind::ArtccHigh)].first].a, 46.0, 3.0, "ARTCC HIGH");
  // The region closed by itself; the label with its blanks.
  ASSERT_EQ(map.Regions().Size(), 1u);
  EXPECT_EQ(map.Regions()[0].count, 3u);
  EXPECT_EQ(map.Regions()[0].colour, 32768u);
  ASSERT_EQ(map.Labels().Size(), 1u);
  EXPECT_EQ(map.Text(map.Labels()[0].text), "Pelmora Field");
  for (Section s : {Section::Vor, Section::Ndb, Section::Airport, Section::Runway, Section::Fixes, Section::Artcc,
                    Section::ArtccHigh, Section::ArtccLow, Section::Sid, Section::Star, Section::LowAirway,
                    Section::HighAirway, Section::Geo, Section::Regions, Section::Labels}) {
    EXPECT_EQ(loaded.Report().Taken(s), 1u) << pelmora::sectors::SectionTitle(s);
  }
}

TEST(SectorReader, ReadsLinesAsRealFilesWriteThem) {
  // CR LF, tabs and runs of blanks, comments after data and on their own,
  // lower-case headers with blanks, handed over in pieces of 7 bytes.
  auto loaded = LoadFiles({{"a.sct",
                            "; a comment before anything\r\n"
                            "[ vor ]\r\n"
                            "PLM\t113.450\t\tN046.31.00.000    E002.33.00.000 ; the field's VOR\r\n"
                            "\r\n"
                            "   ;indented comment\r\n"
                            "[ARTCC  HIGH]\r\n"
                            "\tN046.00.00.000\tE003.00.00.000 N047.00.00.000 E003.00.00.000\r\n"
                            "[STAR]\r\n"
                            "CATALINA FIVE CATALINA    PLM            PLM            N046.00.00.000 E002.00.00.000\r\n"
                            "                          N046.00.00.000 E002.00.00.000 N045.00.00.000 E002.00.00.000\r\n"
                            "[LABELS]\r\n"
                            "\"TWR; GND\" N046.30.30.000 E002.31.00.000\r\n"}},
                          7);
  ASSERT_NE(loaded.map, nullptr);
  const auto& map = loaded.map->map;
  EXPECT_EQ(loaded.Report().SkippedCount(), 0u) << loaded.Report().Kept(0).line;
  ASSERT_EQ(map.Symbols().Size(), 1u);
  ExpectAt(map.Symbols()[0].at, 46 + 31 / 60.0, 2 + 33 / 60.0);
  EXPECT_EQ(loaded.Report().Taken(Section::ArtccHigh), 1u);
  // The STAR's name has blanks; its first point is the VOR by name, and a
  // line without a name continues it.
  ASSERT_EQ(loaded.Report().Taken(Section::Star), 2u);
  const auto& star = map.Runs()[1];
  EXPECT_EQ(star.kind, LineKind::Star);
  ExpectAt(map.Segments()[star.first].a, 46 + 31 / 60.0, 2 + 33 / 60.0, "STAR from the VOR by name");
  ExpectAt(map.Segments()[star.first + 1].b, 45.0, 2.0);
  // A ';' inside a label's quotes is text.
  ASSERT_EQ(map.Labels().Size(), 1u);
  EXPECT_EQ(map.Text(map.Labels()[0].text), "TWR; GND");
  EXPECT_EQ(loaded.Report().File(0).lines, 12u);
}

TEST(SectorReader, ResolvesNamesDefinedAnywhereInAnyFile) {
  // The airway names a fix of the second file; that fix is defined by the
  // name of a VOR read after it; an NDB shares the VOR's name (the first
  // one read counts).
  auto loaded = LoadFiles({
      {"a.sct", "[HIGH AIRWAY]\nUN1 KOLAS KOLAS PLM PLM\nUN2 KOLAS KOLAS NOWHERE NOWHERE\n"},
      {"b.sct",
       "[FIXES]\nKOLAS PLM PLM\n[VOR]\nPLM 113.450 N046.31.00.000 E002.33.00.000\n"
       "[NDB]\nPLM 375 N010.00.00.000 E010.00.00.000\n"},
  });
  ASSERT_NE(loaded.map, nullptr);
  const auto& map = loaded.map->map;
  ASSERT_EQ(map.Segments().Size(), 1u);
  ExpectAt(map.Segments()[0].a, 46 + 31 / 60.0, 2 + 33 / 60.0, "fix at the VOR");
  ExpectAt(map.Segments()[0].b, 46 + 31 / 60.0, 2 + 33 / 60.0, "the VOR, not the NDB");
  ASSERT_EQ(map.Symbols().Size(), 3u);
  ExpectAt(map.Symbols()[0].at, 46 + 31 / 60.0, 2 + 33 / 60.0, "fix KOLAS");
  // The name defined nowhere: that line skipped with its file and line.
  ASSERT_EQ(loaded.Report().SkippedCount(), 1u);
  EXPECT_EQ(loaded.Report().Kept(0).file, 0);
  EXPECT_EQ(loaded.Report().Kept(0).line, 3u);
  EXPECT_EQ(loaded.Report().Kept(0).reason, SkipReason::UnknownName);
  EXPECT_STREQ(loaded.Report().Kept(0).detail, "NOWHERE");
}

TEST(SectorReader, TakesColoursByNameOrNumberFromAnyDefine) {
  auto loaded = LoadText(
      "[GEO]\n"
      "N046.00.00.000 E002.00.00.000 N046.10.00.000 E002.00.00.000 Sea\n"   // defined below
      "N046.00.00.000 E002.00.00.000 N046.10.00.000 E002.00.00.000 255\n"   // red by number
      "N046.00.00.000 E002.00.00.000 N046.10.00.000 E002.00.00.000 Lake\n"  // no #define
      "N046.00.00.000 E002.00.00.000 N046.10.00.000 E002.00.00.000\n"       // none given
      "#define Sea 8421376\n"
      "#define SEA 16711680\n");  // names without regard to case; the last one counts
  ASSERT_NE(loaded.map, nullptr);
  const auto& runs = loaded.map->map.Runs();
  ASSERT_EQ(runs.Size(), 3u);  // sorted by colour: red, blue (Sea), none (Lake and none)
  EXPECT_EQ(runs[0].colour, 255u);
  EXPECT_EQ(runs[1].colour, 16711680u);
  EXPECT_EQ(runs[2].colour, kNoColour);
  EXPECT_EQ(runs[2].count, 2u);
  EXPECT_EQ(loaded.Report().UnknownColours(), 1u);
  EXPECT_STREQ(loaded.Report().FirstUnknownColour(), "Lake");
  EXPECT_EQ(loaded.Report().SkippedCount(), 0u);
}

TEST(SectorReader, SkipsWhatItCannotReadWithAReason) {
  const std::string longLine(5000, 'x');
  const struct {
    const char* section;
    const char* line;
    SkipReason reason;
    const char* detail;
  } cases[] = {
      {"", "PLM 113.450 N046.31.00.000 E002.33.00.000", SkipReason::OutsideSection, ""},
      {"[GEO]", "[SECTORLINE]", SkipReason::UnknownSection, "SECTORLINE"},
      {"[SECTORLINE]", "COORD:N046.31.00.000:E002.33.00.000", SkipReason::InUnknownSection, ""},
      {"[VOR]", "PLM 113.450", SkipReason::TooFewFields, ""},
      {"[VOR]", "PLM 113.450 N046.31.00.0x0 E002.33.00.000", SkipReason::BadCoordinate, "N046.31.00.0x0"},
      {"[GEO]", "S999.00.00.000 E999.00.00.000 S999.00.00.000 E999.00.00.000", SkipReason::CoordinateOutOfRange,
       "S999.00.00.000"},
      {"[GEO]", "N046.00.00.000 E002.00.00.000 PLM E002.00.00.000", SkipReason::NoCoordinates, "E002.00.00.000"},
      {"[FIXES]", "KOLAS PLM ELM", SkipReason::NoCoordinates, "ELM"},
      {"[RUNWAY]", "07 25 068 999 N046.30.10.000 E002.30.00.000 N046.30.40.000 E002.32.00.000", SkipReason::BadHeading,
       "999"},
      {"[GEO]", "#define Sea blue", SkipReason::BadDefine, "blue"},
      {"[GEO]", "#define Sea 16777216", SkipReason::BadDefine, "16777216"},
      {"[LABELS]", "Pelmora N046.30.30.000 E002.31.00.000", SkipReason::NoQuotedText, ""},
      {"[REGIONS]", " N046.00.00.000 E002.00.00.000", SkipReason::PointWithoutRegion, ""},
      {"[INFO]\n1\n2\n3\nN046.30.00.000\nE002.30.00.000\n60\n41\n1\n1", "extra", SkipReason::ExtraInfoLine, ""},
      {"[INFO]\n1\n2\n3", "W046.30.00.000", SkipReason::BadCoordinate, "W046.30.00.000"},
      {"[INFO]\n1\n2\n3\nN046.30.00.000\nE002.30.00.000", "sixty", SkipReason::BadNumber, "sixty"},
      {"[REGIONS]", "red N046.00.00.000 E002.00.00.000\n N046.00.00.000 E002.10.00.000", SkipReason::RegionTooSmall,
       ""},
      {"[GEO]", longLine.c_str(), SkipReason::LineTooLong, ""},
  };
  for (const auto& c : cases) {
    const std::string text = std::string(c.section) + "\n" + c.line + "\n";
    auto loaded = LoadText(text);
    // An unknown section's header is skipped too.
    ASSERT_EQ(loaded.Report().SkippedCount(), c.reason == SkipReason::InUnknownSection ? 2u : 1u) << c.line;
    const auto& skipped = loaded.Report().Kept(loaded.Report().KeptCount() - 1);
    EXPECT_EQ(skipped.reason, c.reason) << c.line;
    EXPECT_STREQ(skipped.detail, c.detail) << c.line;
    // The skipped line's number: the one after the section's lines (or
    // the region's first line).
    const uint32_t lines = static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
    if (c.reason != SkipReason::RegionTooSmall) {
      EXPECT_EQ(skipped.line, lines) << c.line;
    }
  }
}

TEST(SectorReader, KeepsTheFirstFiftySkippedLinesInFileAndLineOrder) {
  // Unknown names are found only after all files are read, yet come first
  // in the list when their lines come first.
  std::string first = "[GEO]\nNOWHERE NOWHERE NOWHERE NOWHERE N046.00.00.000 E002.00.00.000\n";
  std::string second = "[GEO]\n";
  for (int i = 0; i < 60; ++i) second += "bad line\n";
  auto loaded = LoadFiles({{"a.sct", first}, {"b.sct", second}});
  EXPECT_EQ(loaded.Report().SkippedCount(), 61u);
  ASSERT_EQ(loaded.Report().KeptCount(), 50);
  EXPECT_EQ(loaded.Report().Kept(0).reason, SkipReason::UnknownName);
  EXPECT_EQ(loaded.Report().Kept(0).line, 2u);
  for (int i = 1; i < 50; ++i) {
    EXPECT_EQ(loaded.Report().Kept(i).file, 1);
    EXPECT_EQ(loaded.Report().Kept(i).line, static_cast<uint32_t>(i + 1));
  }
}

TEST(SectorReader, StopsAtItsMemoryLimitAndSaysSo) {
  // 16 MiB of entries read is about 600,000 segments: the rest is skipped.
  std::string text = "[GEO]\n";
  for (int i = 0; i < 700000; ++i) {
    text += "N046.00.00.000 E002.00.00.000 N046.10.00.000 E002.00.00.";
    text += std::to_string(i % 1000) + "\n";
  }
  auto loaded = LoadText(text);
  ASSERT_NE(loaded.map, nullptr);
  const size_t kept = loaded.map->map.Segments().Size();
  EXPECT_GT(kept, 500000u);
  EXPECT_LT(kept, 700000u);
  EXPECT_NE(std::string(loaded.Report().Stopped()).find("16 MiB"), std::string::npos);
  EXPECT_EQ(loaded.Report().Kept(0).reason, SkipReason::NoRoom);
  // The lines after it are not read at all.
  EXPECT_LT(loaded.Report().File(0).lines, 700001u);
  EXPECT_LE(loaded.Report().readingPeakBytes, pelmora::sectors::kReadingLimitBytes);
  EXPECT_LE(loaded.Report().mapBytes, pelmora::sectors::kMapLimitBytes);
}

}  // namespace
