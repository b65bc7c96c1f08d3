// The fixed set of pens, brushes, fonts and the string format one scope
// paints with: made together on the scope's first frame and released
// together when the scope goes.
#pragma once

#include <cstdint>

#include "GdiObjects.h"

namespace pelmora {

// Targets are coloured by altitude band, lowest first.
constexpr int kAltitudeBandCount = 5;

class ScopeResources {
 public:
  ScopeResources() = default;
  ~ScopeResources() { Release(); }
  ScopeResources(const ScopeResources&) = delete;
  ScopeResources& operator=(const ScopeResources&) = delete;

  // Makes the whole set. Widths are in world units: the background pen's,
  // and that of the altitude pens and the measuring pen, which keeps its
  // width for the scope's life. Font sizes are in points.
  void Create(float backgroundWidth, float traceWidth, float rangeFontSize, float labelFontSize);
  // Deletes every member, in member order; nothing when none was made.
  void Release();

  // New widths for pens already made.
  void SetTraceWidth(float width);  // the altitude pens, not the measuring pen
  void SetBackgroundWidth(float width);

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
