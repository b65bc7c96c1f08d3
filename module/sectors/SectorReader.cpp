/*
 * Reads sector lines one at a time into the arrays of a RawMap. ReadLine drops the comment, splits
 * the rest into fields and sends it on: a #define to ReadDefine, a header to ReadHeader, which
 * sets section_, and anything else to the reader of that section. The entry readers check the
 * shape of the coordinates first, then parse them, then push an entry; a line that does not fit is
 * reported through Skip and reading goes on. Lack of room is different: it sets full_, and
 * ReadLine then refuses further lines. BeginFile comes before the lines of each file.
 */
#include "SectorReader.h"

namespace pelmora::sectors {

namespace {

struct SectionName {
  const char* name;
  Section section;
};

const SectionName kSections[] = {
    {"INFO", Section::Info},
    {"VOR", Section::Vor},
    {"NDB", Section::Ndb},
    {"AIRPORT", Section::Airport},
    {"RUNWAY", Section::Runway},
    {"FIXES", Section::Fixes},
    {"ARTCC", Section::Artcc},
    {"ARTCC HIGH", Section::ArtccHigh},
    {"ARTCC LOW", Section::ArtccLow},
    {"SID", Section::Sid},
    {"STAR", Section::Star},
    {"LOW AIRWAY", Section::LowAirway},
    {"HIGH AIRWAY", Section::HighAirway},
    {"GEO", Section::Geo},
    {"REGIONS", Section::Regions},
    {"LABELS", Section::Labels},
};

// A latitude field then a longitude field, or one name written twice.
enum class PairShape { None, Coordinates, Named };

// Two coordinates must come latitude first: E before N is None. Two names count only when they are
// the same, so ABC ABC is Named, while ABC DEF, or a name beside a coordinate, is None.
PairShape ShapeOf(std::string_view lat, std::string_view lon) {
  const bool latCoordinate = LooksLikeCoordinate(lat), lonCoordinate = LooksLikeCoordinate(lon);
  if (latCoordinate && lonCoordinate) {
    const bool northSouth = lat[0] == 'N' || lat[0] == 'S';
    const bool eastWest = lon[0] == 'E' || lon[0] == 'W';
    return northSouth && eastWest ? PairShape::Coordinates : PairShape::None;
  }
  if (!latCoordinate && !lonCoordinate && SameText(lat, lon)) return PairShape::Named;
  return PairShape::None;
}

// Looks at shapes only, so ReadPair can still find a bad number. The caller makes sure that the
// fields up to first + 2 x pairs are there.
bool HasPairs(const Fields& f, int first, int pairs) {
  for (int i = 0; i < pairs; ++i) {
    if (ShapeOf(f[first + 2 * i], f[first + 2 * i + 1]) == PairShape::None) return false;
  }
  return true;
}

void CopyId(char (&to)[4], std::string_view id) {
  for (size_t i = 0; i < 4; ++i) to[i] = i < id.size() ? id[i] : '\0';
}

// A plain decimal ("60", "-1.3", "0.5"), read without the C library, whose
// number format follows the host's locale.
bool ParseDecimal(std::string_view text, double& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double whole = 0.0, divisor = 1.0;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (point) divisor *= 10.0;
      // The point is left out of the sum: -1.3 gathers 13 with a divisor of 10, and the division
      // and sign come last.
      whole = whole * 10.0 + (c - '0');
    } else {
      return false;
    }
  }
  value = (negative ? -whole : whole) / divisor;
  return digits;
}

}  // namespace

void SectorReader::BeginFile(uint16_t file) {
  file_ = file;
  line_ = 0;
  section_ = Section::None;
  // A point at the top of a file must not join the last region of the file before.
  inRegion_ = false;
}

void SectorReader::Skip(SkipReason reason, std::string_view detail) { raw_.report.Skip(file_, line_, reason, detail); }

void SectorReader::SkipLine(SkipReason reason) {
  // A line too long to read still takes its number, or those logged after it would be wrong.
  ++line_;
  if (FileReport* file = raw_.report.CurrentFile()) ++file->lines;
  Skip(reason);
}

template <typename T>
bool SectorReader::Keep(FlatArray<T>& array, const T& value) {
  if (array.Push(value)) return true;
  full_ = true;
  return false;
}

uint32_t SectorReader::Name(std::string_view name) {
  const uint32_t id = raw_.Name(name);
  if (id == kNoName) full_ = true;
  return id;
}

bool SectorReader::ReadLine(std::string_view line) {
  if (full_) return false;
  ++line_;
  if (FileReport* file = raw_.report.CurrentFile()) ++file->lines;
  const std::string_view text = WithoutComment(line);
  if (text.empty()) return true;
  std::string_view header;
  const Fields fields(text);
  if (fields.Overflowed()) {
    Skip(SkipReason::TooManyFields);
  } else if (SameText(fields[0], "#define")) {
    ReadDefine(fields);
  } else if (SectionHeader(text, header)) {
    ReadHeader(header);
  } else {
    ReadEntry(fields, text);
  }
  // full_ was clear on entry, so this line is the one that found no room: it is logged itself, and
  // the report is told why reading stopped.
  if (!full_) return true;
  Skip(SkipReason::NoRoom);
  raw_.report.Stop("the entries read reached 16 MiB: the rest of the files was skipped");
  return false;
}

void SectorReader::ReadEntry(const Fields& fields, std::string_view text) {
  switch (section_) {
    case Section::None: Skip(SkipReason::OutsideSection); break;
    case Section::Unknown: Skip(SkipReason::InUnknownSection); break;
    case Section::Info: ReadInfo(text); break;
    case Section::Vor: ReadNavaid(fields, SymbolKind::Vor); break;
    case Section::Ndb: ReadNavaid(fields, SymbolKind::Ndb); break;
    case Section::Airport: ReadNavaid(fields, SymbolKind::Airport); break;
    case Section::Fixes: ReadFix(fields); break;
    case Section::Runway: ReadRunway(fields); break;
    case Section::Artcc: ReadSegment(fields, LineKind::Artcc); break;
    case Section::ArtccHigh: ReadSegment(fields, LineKind::ArtccHigh); break;
    case Section::ArtccLow: ReadSegment(fields, LineKind::ArtccLow); break;
    case Section::Sid: ReadSegment(fields, LineKind::Sid); break;
    case Section::Star: ReadSegment(fields, LineKind::Star); break;
    case Section::LowAirway: ReadSegment(fields, LineKind::LowAirway); break;
    case Section::HighAirway: ReadSegment(fields, LineKind::HighAirway); break;
    case Section::Geo: ReadSegment(fields, LineKind::Geo); break;
    case Section::Regions: ReadRegion(fields); break;
    case Section::Labels: ReadLabel(text); break;
    case Section::kCount: break;
  }
}

void SectorReader::ReadHeader(std::string_view name) {
  // Any header closes the open region, even a second REGIONS header.
  inRegion_ = false;
  for (const SectionName& known : kSections) {
    if (SameWords(name, known.name)) {
      section_ = known.section;
      return;
    }
  }
  section_ = Section::Unknown;
  Skip(SkipReason::UnknownSection, name);
}

void SectorReader::ReadDefine(const Fields& fields) {
  int64_t value = 0;
  // The count is tested first, so fields[2] exists when it is read. 16777215 is the highest value
  // taken, which keeps the kNamedColour bit clear.
  if (fields.Count() < 3 || !ParseInteger(fields[2], value) || value < 0 || value > 0xFFFFFF) {
    Skip(SkipReason::BadDefine, fields.Count() >= 3 ? fields[2] : std::string_view{});
    return;
  }
  const uint32_t id = Name(fields[1]);
  if (id == kNoName) return;
  raw_.colours[id] = static_cast<uint32_t>(value);
  raw_.report.TakeColourDefinition();
}

void SectorReader::ReadInfo(std::string_view text) {
  SectorInfo& info = raw_.info;
  // The place of a line in the section gives its meaning: 0 to 2 are texts, 3 and 4 the centre, 5
  // to 8 the decimals. The count lives in raw_ and goes on from file to file, so after nine lines
  // a further [INFO] line is extra.
  const int line = raw_.infoLines;
  bool read = true;
  if (line == 0 || line == 1 || line == 2) {
    TextRef& ref = line == 0 ? info.name : line == 1 ? info.callsign : info.airport;
    if (!raw_.names.Store(text, ref)) full_ = true;
  } else if (line == 3) {
    read = ParseLatitude(text, info.centre.lat) == CoordinateError::None;
  } else if (line == 4) {
    read = ParseLongitude(text, info.centre.lon) == CoordinateError::None;
    info.hasCentre = read;
  } else if (line <= 8) {
    double* const values[] = {&info.nmPerDegreeLatitude, &info.nmPerDegreeLongitude, &info.magneticVariation,
                              &info.scale};
    read = ParseDecimal(text, *values[line - 5]);
  } else {
    Skip(SkipReason::ExtraInfoLine);
    return;
  }
  // Counted even when it could not be read, so that the lines after it keep their meaning.
  ++raw_.infoLines;
  if (!read) Skip(line <= 4 ? SkipReason::BadCoordinate : SkipReason::BadNumber, text);
  if (read && !full_) Taken();
}

// Expects a pair that passed HasPairs. False needs nothing more from the caller: either the line
// was reported here, or Name found no room and set full_. When both halves are wrong, the latitude
// is the one reported.
bool SectorReader::ReadPair(std::string_view lat, std::string_view lon, RawPoint& point) {
  if (ShapeOf(lat, lon) == PairShape::Named) {
    const uint32_t id = Name(lat);
    point.lat = kNamedPoint;
    point.lon = static_cast<int32_t>(id);
    return id != kNoName;
  }
  const CoordinateError latError = ParseLatitude(lat, point.lat);
  const CoordinateError lonError = ParseLongitude(lon, point.lon);
  if (latError == CoordinateError::None && lonError == CoordinateError::None) return true;
  const bool latWrong = latError != CoordinateError::None;
  const CoordinateError error = latWrong ? latError : lonError;
  Skip(error == CoordinateError::OutOfRange ? SkipReason::CoordinateOutOfRange : SkipReason::BadCoordinate,
       latWrong ? lat : lon);
  return false;
}

uint32_t SectorReader::ReadColour(std::string_view field) {
  int64_t value = 0;
  if (ParseInteger(field, value)) {
    if (value >= 0 && value <= 0xFFFFFF) return static_cast<uint32_t>(value);
    raw_.report.UnknownColour(field);
    return kNoColour;
  }
  // The name may be defined later, so only its id is kept: id 5 becomes 0x80000005.
  const uint32_t id = Name(field);
  return id == kNoName ? kNoColour : (id | kNamedColour);
}

// Says why a line has no coordinates where they belong: a field shaped as
// a coordinate that does not read as one, or too few fields, or none.
void SectorReader::SkipWithoutCoordinates(const Fields& fields, int needed) {
  for (int i = 0; i < fields.Count(); ++i) {
    if (!LooksLikeCoordinate(fields[i])) continue;
    int32_t angle = 0;
    const bool latitude = fields[i][0] == 'N' || fields[i][0] == 'S';
    const CoordinateError error = latitude ? ParseLatitude(fields[i], angle) : ParseLongitude(fields[i], angle);
    if (error == CoordinateError::OutOfRange) return Skip(SkipReason::CoordinateOutOfRange, fields[i]);
    if (error == CoordinateError::NotCoordinate) return Skip(SkipReason::BadCoordinate, fields[i]);
  }
  if (fields.Count() < needed) return Skip(SkipReason::TooFewFields);
  // Callers ask for at least 2 fields, so a line with none has left above and the last field
  // exists.
  Skip(SkipReason::NoCoordinates, fields[fields.Count() - 1]);
}

void SectorReader::ReadNavaid(const Fields& f, SymbolKind kind) {
  // ID FREQUENCY LAT LON, anything after ignored; some files leave out the
  // frequency.
  int at = 0;
  if (f.Count() >= 4 && HasPairs(f, 2, 1)) {
    at = 2;
  } else if (f.Count() >= 3 && HasPairs(f, 1, 1)) {
    at = 1;
  } else {
    return SkipWithoutCoordinates(f, 4);
  }
  RawSymbol symbol;
  symbol.kind = kind;
  symbol.source = Here();
  if (!ReadPair(f[at], f[at + 1], symbol.at)) return;
  symbol.name = Name(f[0]);
  if (symbol.name != kNoName) Keep(raw_.symbols, symbol);
}

void SectorReader::ReadFix(const Fields& f) {
  // The name may have blanks: the coordinates are the last two fields.
  const int n = f.Count();
  if (n < 3 || !HasPairs(f, n - 2, 1)) return SkipWithoutCoordinates(f, 3);
  RawSymbol symbol;
  symbol.kind = SymbolKind::Fix;
  symbol.source = Here();
  if (!ReadPair(f[n - 2], f[n - 1], symbol.at)) return;
  // Of five fields, 3 and 4 are the pair and 0 to 2 the name.
  symbol.name = Name(f.Joined(0, n - 3));
  if (symbol.name != kNoName) Keep(raw_.symbols, symbol);
}

void SectorReader::ReadRunway(const Fields& f) {
  if (f.Count() < 8 || !HasPairs(f, 4, 2)) return SkipWithoutCoordinates(f, 8);
  RawRunway runway;
  for (int end = 0; end < 2; ++end) {
    int64_t heading = 0;
    if (!ParseInteger(f[2 + end], heading) || heading < 0 || heading > 360) {
      return Skip(SkipReason::BadHeading, f[2 + end]);
    }
    runway.headingDegrees[end] = static_cast<int16_t>(heading);
    CopyId(runway.ids[end], f[end]);
  }
  if (!ReadPair(f[4], f[5], runway.ends[0]) || !ReadPair(f[6], f[7], runway.ends[1])) return;
  runway.source = Here();
  Keep(raw_.runways, runway);
}

void SectorReader::ReadSegment(const Fields& f, LineKind kind) {
  // From the end: two coordinate pairs, perhaps then a colour; whatever
  // comes before them is the name (blanks and all), which is not kept.
  const int n = f.Count();
  int first = -1;
  bool coloured = false;
  // The shape with a colour is tried first. A last field shaped as a coordinate is half of a pair
  // and no colour. With a one-word name, two pairs and a colour, n is 6, so the pairs start at 1
  // and the colour is field 5.
  if (n >= 5 && HasPairs(f, n - 5, 2) && !LooksLikeCoordinate(f[n - 1])) {
    first = n - 5;
    coloured = true;
  } else if (n >= 4 && HasPairs(f, n - 4, 2)) {
    first = n - 4;
  } else {
    return SkipWithoutCoordinates(f, 4);
  }
  RawSegment segment;
  segment.kind = kind;
  segment.source = Here();
  if (!ReadPair(f[first], f[first + 1], segment.a) || !ReadPair(f[first + 2], f[first + 3], segment.b)) return;
  if (coloured) segment.colour = ReadColour(f[n - 1]);
  // ReadColour gives kNoColour both for a number out of range and for no room; full_ tells them
  // apart.
  if (!full_) Keep(raw_.segments, segment);
}

void SectorReader::ReadRegion(const Fields& f) {
  const int n = f.Count();
  if (SameText(f[0], "REGIONNAME")) {  // a region's name, written by some editors before its colour
    inRegion_ = false;
    return;
  }
  RawRegionPoint point;
  point.source = Here();
  if (n == 2 && HasPairs(f, 0, 1)) {
    if (!inRegion_) return Skip(SkipReason::PointWithoutRegion);
    // inRegion_ means that the region being filled is the last one and its points end
    // regionPoints, so a push extends it: first 10, count 1 and two more points at 11 and 12 make
    // count 3. The count grows only after the push succeeds.
    if (ReadPair(f[0], f[1], point.at) && Keep(raw_.regionPoints, point)) ++raw_.regions.Back().count;
    return;
  }
  if (n != 3 || !HasPairs(f, 1, 1)) return SkipWithoutCoordinates(f, 3);
  if (!ReadPair(f[1], f[2], point.at)) return;
  RawRegion region;
  region.colour = ReadColour(f[0]);
  region.first = static_cast<uint32_t>(raw_.regionPoints.Size());
  region.count = 1;
  if (full_ || !Keep(raw_.regionPoints, point)) return;
  inRegion_ = Keep(raw_.regions, region);
}

void SectorReader::ReadLabel(std::string_view text) {
  // The text is cut at its quotes before fields are made, so its blanks survive. In "TWR 1" the
  // closing quote is at 6, and the 5 characters from 1 on are kept.
  const size_t close = text.size() > 1 && text[0] == '"' ? text.find('"', 1) : std::string_view::npos;
  if (close == std::string_view::npos) return Skip(SkipReason::NoQuotedText);
  const Fields f(text.substr(close + 1));
  const int n = f.Count();
  if ((n != 2 && n != 3) || !HasPairs(f, 0, 1)) return SkipWithoutCoordinates(f, 2);
  RawLabel label;
  label.source = Here();
  if (!ReadPair(f[0], f[1], label.at)) return;
  if (n == 3) label.colour = ReadColour(f[2]);
  if (!raw_.names.Store(text.substr(1, close - 1), label.text)) full_ = true;
  if (!full_) Keep(raw_.labels, label);
}

}  // namespace pelmora::sectors
