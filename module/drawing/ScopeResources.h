// The fixed set of pens, brushes, fonts and the string format one scope
// paints with, and the altitude bands that colour its targets.
#pragma once

#include <cstdint>

#include "GdiObjects.h"

namespace pelmora {

constexpr int kAltitudeBandCount = 5;

// 0 for 10000 ft and below, then one band per 10000 ft, 4 above 40000 ft;
// a boundary value belongs to the lower band.
int AltitudeBand(int32_t altitudeFeet);

struct ScopeResources {
  gdi::RecordPtr<gdi::PenRecord> altitudePens[kAltitudeBandCount];
  gdi::RecordPtr<gdi::PenRecord> backgroundPen;
  gdi::RecordPtr<gdi::PenRecord> measurePen;
  gdi::RecordPtr<gdi::BrushRecord> altitudeBrushes[kAltitudeBandCount];
  gdi::RecordPtr<gdi::BrushRecord> backgroundBrush;
  gdi::RecordPtr<gdi::BrushRecord> wedgeBrush;
  gdi::RecordPtr<gdi::BrushRecord> measureBrush;
  gdi::RecordPtr<gdi::FontRecord> rangeFont;
  gdi::RecordPtr<gdi::FontRecord> labelFont;
  gdi::RecordPtr<gdi::StringFormatRecord> labelFormat;
};

}  // namespace pelmora
