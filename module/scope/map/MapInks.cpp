#include "MapInks.h"

namespace pelmora {

namespace {

// The map's own inks, all well below the targets' brightness.
constexpr gdip::Argb kOwnInks[kFirstFileInk] = {
    0xFF505050,  // no colour: dim grey
    0xFF787878,  // runways
    0xFF4E7A7A,  // airports: dim teal
    0xFF4E7A4E,  // VORs: dim green
    0xFF7A6A46,  // NDBs: dim amber
    0xFF5A5A7A,  // fixes: dim blue-grey
};

int Channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

}  // namespace

gdip::Argb MapInks::Dimmed(uint32_t fileColour) {
  if (fileColour == sectors::kNoColour) return kOwnInks[kInkNoColour];
  const uint32_t red = static_cast<uint32_t>(Channel(fileColour, 0)) / 2;
  const uint32_t green = static_cast<uint32_t>(Channel(fileColour, 8)) / 2;
  const uint32_t blue = static_cast<uint32_t>(Channel(fileColour, 16)) / 2;
  return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

void MapInks::Add(gdip::Argb argb, uint32_t fileColour) {
  fileColours_[count_] = fileColour;
  argb_[count_] = argb;
  brushes_[count_] = gdi::MakeSolidBrush(argb);
  pens_[count_] = gdi::MakePen(brushes_[count_].get(), kPenWidth);
  ++count_;
}

// The files' colours in the order of the map's lines, regions and labels:
// the colours most drawn come first in a file that defines more than fit.
void MapInks::Prepare(const sectors::SectorMap& map) {
  if (prepared_) return;
  prepared_ = true;
  for (int i = 0; i < kFirstFileInk; ++i) Add(kOwnInks[i], sectors::kNoColour);
  const auto take = [this](uint32_t colour) {
    if (count_ == kInks || colour == sectors::kNoColour) return;
    for (int i = kFirstFileInk; i < count_; ++i) {
      if (fileColours_[i] == colour) return;
    }
    Add(Dimmed(colour), colour);
  };
  for (const sectors::SegmentRun& run : map.Runs()) take(run.colour);
  for (const sectors::Region& region : map.Regions()) take(region.colour);
  for (const sectors::Label& label : map.Labels()) take(label.colour);
}

int MapInks::InkOf(uint32_t fileColour) const {
  if (fileColour == sectors::kNoColour) return kInkNoColour;
  const gdip::Argb wanted = Dimmed(fileColour);
  int nearest = kInkNoColour;
  int nearestDistance = 1 << 30;
  for (int i = kFirstFileInk; i < count_; ++i) {
    if (fileColours_[i] == fileColour) return i;
    int distance = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = Channel(argb_[i], shift) - Channel(wanted, shift);
      distance += d * d;
    }
    if (distance < nearestDistance) {
      nearest = i;
      nearestDistance = distance;
    }
  }
  return nearest;
}

}  // namespace pelmora
