// Reads the lines of sector files into a RawMap, line by line: what cannot
// be read is skipped with a reason (LoadReport), and the rest goes on.
// Sections may come in any order and any number of times; #define lines may
// stand anywhere. Names in coordinates and colours stay names here.
//
// Line forms, fields separated by any blanks:
//   #define NAME 12345               colour blue x 65536 + green x 256 + red
//   [INFO]                           name, callsign, airport, latitude,
//                                    longitude, NM per degree of latitude and
//                                    of longitude, magnetic variation, scale
//   [VOR] [NDB] [AIRPORT]            ID FREQUENCY LAT LON [...]
//   [FIXES]                          NAME LAT LON
//   [RUNWAY]                         04L 22R 040 220 LAT LON LAT LON [...]
//   [ARTCC*] [SID] [STAR] [GEO]
//   [LOW AIRWAY] [HIGH AIRWAY]       [NAME WITH BLANKS] LAT LON LAT LON [COLOUR]
//   [REGIONS]                        COLOUR LAT LON, then LAT LON per point
//   [LABELS]                         "TEXT" LAT LON [COLOUR]
// where LAT LON is "N051.28.39.000 W000.29.05.970" or a name written twice
// ("LAX LAX"), and COLOUR a #define's name or a number.
#pragma once

#include <cstdint>
#include <string_view>

#include "sectors/RawMap.h"
#include "sectors/SectorText.h"

namespace pelmora::sectors {

class SectorReader {
 public:
  explicit SectorReader(RawMap& raw) : raw_(raw) {}

  // A file's lines follow; it starts outside any section.
  void BeginFile(uint16_t file);
  // One line, without its line end. False once the entries fill their
  // memory: the rest is to be skipped (the report says so).
  bool ReadLine(std::string_view line);
  // A line that is not handed over (too long to keep), counted and skipped.
  void SkipLine(SkipReason reason);
  bool Full() const { return full_; }

 private:
  // A line of the current section that is no header and no #define.
  void ReadEntry(const Fields& fields, std::string_view text);
  void ReadDefine(const Fields& fields);
  void ReadHeader(std::string_view name);
  void ReadInfo(std::string_view text);
  void ReadNavaid(const Fields& fields, SymbolKind kind);
  void ReadFix(const Fields& fields);
  void ReadRunway(const Fields& fields);
  void ReadSegment(const Fields& fields, LineKind kind);
  void ReadRegion(const Fields& fields);
  void ReadLabel(std::string_view text);

  bool ReadPair(std::string_view lat, std::string_view lon, RawPoint& point);
  uint32_t ReadColour(std::string_view field);
  void SkipWithoutCoordinates(const Fields& fields, int needed);
  void Skip(SkipReason reason, std::string_view detail = {});
  // Every push goes through here: false marks the reading full.
  template <typename T>
  bool Keep(FlatArray<T>& array, const T& value);
  uint32_t Name(std::string_view name);
  void Taken() { raw_.report.Take(section_); }
  Source Here() const { return {line_, file_}; }

  RawMap& raw_;
  uint16_t file_ = 0;
  uint32_t line_ = 0;
  Section section_ = Section::None;
  bool inRegion_ = false;
  bool full_ = false;
};

}  // namespace pelmora::sectors
