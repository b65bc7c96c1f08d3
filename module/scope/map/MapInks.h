// The map's pens and brushes: a fixed small table, made once, on the first
// frame that draws the map. The first inks are the map's own (a dim grey
// for lines the files give no colour, the runways', the symbols' kinds);
// the files' colours take the remaining rows in the order the map lists
// them, each at half its brightness, so that the targets stay the brightest
// thing on the scope. A colour beyond the table is drawn with its nearest
// row.
#pragma once

#include <cstdint>

#include "drawing/GdiObjects.h"
#include "sectors/SectorMap.h"

namespace pelmora {

enum MapInk : int {
  kInkNoColour,  // lines and labels the files give no colour
  kInkRunway,
  kInkAirport,
  kInkVor,
  kInkNdb,
  kInkFix,
  kFirstFileInk,
};

class MapInks {
 public:
  static constexpr int kInks = 12;
  // Pens of one design unit and a half: a pixel at 1252 x 1104.
  static constexpr float kPenWidth = 1.5f;

  // Makes the pens and brushes once; later calls do nothing.
  void Prepare(const sectors::SectorMap& map);
  bool Prepared() const { return prepared_; }

  // The row for a file's colour (blue x 65536 + green x 256 + red, or
  // sectors::kNoColour).
  int InkOf(uint32_t fileColour) const;
  const gdi::PenRecord* Pen(int ink) const { return pens_[ink].get(); }
  const gdi::BrushRecord* Brush(int ink) const { return brushes_[ink].get(); }
  gdip::Argb Colour(int ink) const { return argb_[ink]; }

  // A file's colour as drawn: each channel halved, opaque.
  static gdip::Argb Dimmed(uint32_t fileColour);

 private:
  void Add(gdip::Argb argb, uint32_t fileColour);

  bool prepared_ = false;
  int count_ = 0;
  uint32_t fileColours_[kInks] = {};
  gdip::Argb argb_[kInks] = {};
  gdi::RecordPtr<gdi::BrushRecord> brushes_[kInks];
  gdi::RecordPtr<gdi::PenRecord> pens_[kInks];
};

}  // namespace pelmora
