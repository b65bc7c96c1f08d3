// Creation and release of a scope's pens, brushes, fonts and string format.
//
// A member whose record memory cannot be had stays empty and creation goes
// on with the next one; a pen whose brush is empty is asked of GDI+ with a
// null brush and keeps the failing status. Drawing with an empty member
// passes a null handle to GDI+, which refuses it and the graphics record
// keeps that status: the element is simply missing from the scope.
#include "ScopeResources.h"

#include "GdiplusSession.h"
#include "ScopeColours.h"

namespace pelmora {

using namespace gdip;

namespace {

using namespace colours;
static_assert(sizeof kAltitudeBands / sizeof kAltitudeBands[0] == kAltitudeBandCount, "a colour per altitude band");

// A dash one pen width long, then a gap of four widths.
constexpr Real kMeasureDashes[2] = {1.0f, 4.0f};

const Char kFontFamilyName[] = GDIP_TEXT("Tahoma");

// A regular Tahoma font of sizePoints, or one from the generic sans-serif
// family when Tahoma cannot be had or made into a font. Empty handle with
// the failing status when neither works. The generic family is shared by
// every font of every scope; a failure to get it is kept and not retried.
gdi::RecordPtr<gdi::FontRecord> MakeFont(float sizePoints) {
  auto font = gdi::AllocateRecord<gdi::FontRecord>();
  if (!font) return font;

  const gdi::FontFamilyRecord named(kFontFamilyName);
  GpFontFamily* family = named.handle;
  if (family == nullptr) {
    const gdi::GenericFamily generic = gdi::GenericSansSerifFamily();
    if (generic.family == nullptr) {
      font->lastStatus = generic.status;
      return font;
    }
    family = generic.family;
  }

  font->lastStatus = GdipCreateFont(family, sizePoints, FontStyleRegular, UnitPoint, &font->handle);
  // A font the generic family itself refused is not asked for again.
  if (font->lastStatus != Ok && named.handle != nullptr) {
    font->handle = nullptr;
    const gdi::GenericFamily generic = gdi::GenericSansSerifFamily();
    if (generic.family != nullptr) {
      font->lastStatus = GdipCreateFont(generic.family, sizePoints, FontStyleRegular, UnitPoint, &font->handle);
    } else {
      font->lastStatus = generic.status;
    }
  }
  if (font->lastStatus != Ok) font->handle = nullptr;
  return font;
}

}  // namespace

// Pens are made before the draw parameters' widths are applied to them: the
// measuring pen keeps the width it is made with.
void ScopeResources::Create(float backgroundWidth, float traceWidth, float rangeFontSize, float labelFontSize) {
  backgroundBrush = gdi::MakeSolidBrush(kBackgroundGrey);
  wedgeBrush = gdi::MakeSolidBrush(kWedgeGreen);
  backgroundPen = gdi::MakePen(backgroundBrush.get(), backgroundWidth);
  for (int band = 0; band < kAltitudeBandCount; ++band) {
    altitudeBrushes[band] = gdi::MakeSolidBrush(kAltitudeBands[band]);
  }
  for (int band = 0; band < kAltitudeBandCount; ++band) {
    altitudePens[band] = gdi::MakePen(altitudeBrushes[band].get(), traceWidth);
  }
  measureBrush = gdi::MakeSolidBrush(kMeasureCyan);
  measurePen = gdi::MakePen(measureBrush.get(), traceWidth);
  if (measurePen) measurePen->SetDashArray(kMeasureDashes, 2);
  rangeFont = MakeFont(rangeFontSize);
  labelFont = MakeFont(labelFontSize);
  labelFormat = gdi::MakeStringFormat();
}

// Member order, which is not the order in which the members were made, nor
// the reverse order in which their destructors would run.
void ScopeResources::Release() {
  for (auto& pen : altitudePens) pen.reset();
  backgroundPen.reset();
  measurePen.reset();
  for (auto& brush : altitudeBrushes) brush.reset();
  backgroundBrush.reset();
  wedgeBrush.reset();
  measureBrush.reset();
  rangeFont.reset();
  labelFont.reset();
  labelFormat.reset();
}

void ScopeResources::SetTraceWidth(float width) {
  for (auto& pen : altitudePens) {
    if (pen) pen->SetWidth(width);
  }
}

void ScopeResources::SetBackgroundWidth(float width) {
  if (backgroundPen) backgroundPen->SetWidth(width);
}

}  // namespace pelmora
