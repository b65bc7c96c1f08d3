// Creation and release of a scope's pens, brushes, fonts and string format.
//
// A member whose record memory cannot be had stays empty and creation goes
// on with the next one; a pen whose brush is empty is asked of GDI+ with a
// null brush and keeps the failing status. Drawing with an empty member
// passes a null handle to GDI+, which refuses it and the graphics record
// keeps that status: the element is simply missing from the scope.
#include "ScopeResources.h"

#include "scope/ModuleState.h"
#include "scope/Numeric.h"
#include "scope/ScopeView.h"

namespace pelmora {

using namespace gdip;

namespace {

constexpr Argb kBandColors[kAltitudeBandCount] = {
    0xFFFF6E00,  // 10000 ft and below: orange
    0xFFFF9600,
    0xFFFFC800,
    0xFFFFFF00,
    0xFFC8FF00,  // above 40000 ft: yellow-green
};
constexpr Argb kBackgroundGrey = 0xFFB4B4B4;
constexpr Argb kWedgeGreen = 0x3232FF32;  // alpha 50: the wedge barely tints what lies under it
constexpr Argb kMeasureCyan = 0xFF00FFFF;

// A dash one pen width long, then a gap of four widths.
constexpr Real kMeasureDashes[2] = {1.0f, 4.0f};

const Char kFontFamilyName[] = GDIP_TEXT("Tahoma");

// GDI+'s generic sans-serif family, asked for once per module load and
// shared by every font of every scope. It is never deleted; a failure is
// kept too and not retried.
GpFontFamily* FallbackFamily() {
  ModuleState& module = Module();
  if (!module.fallbackFamilyFetched) {
    module.fallbackFamilyFetched = true;
    module.fallbackFamily = nullptr;
    module.fallbackFamilyStatus = GdipGetGenericFontFamilySansSerif(&module.fallbackFamily);
    if (module.fallbackFamilyStatus != Ok) module.fallbackFamily = nullptr;
  }
  return module.fallbackFamily;
}

// A regular Tahoma font of sizePoints, or one from the generic sans-serif
// family when Tahoma cannot be had or made into a font. Empty handle with
// the failing status when neither works.
gdi::RecordPtr<gdi::FontRecord> MakeFont(float sizePoints) {
  auto font = gdi::AllocateRecord<gdi::FontRecord>();
  if (!font) return font;

  GpFontFamily* named = nullptr;
  GpFontFamily* family = nullptr;
  if (GdipCreateFontFamilyFromName(kFontFamilyName, nullptr, &named) == Ok) {
    family = named;
  } else {
    named = nullptr;
    family = FallbackFamily();
    if (family == nullptr) {
      font->lastStatus = Module().fallbackFamilyStatus;
      return font;
    }
  }

  font->lastStatus = GdipCreateFont(family, sizePoints, FontStyleRegular, UnitPoint, &font->handle);
  // A font the generic family itself refused is not asked for again.
  if (font->lastStatus != Ok && named != nullptr) {
    font->handle = nullptr;
    if (GpFontFamily* fallback = FallbackFamily()) {
      font->lastStatus = GdipCreateFont(fallback, sizePoints, FontStyleRegular, UnitPoint, &font->handle);
    } else {
      font->lastStatus = Module().fallbackFamilyStatus;
    }
  }
  if (font->lastStatus != Ok) font->handle = nullptr;
  if (named != nullptr) GdipDeleteFontFamily(named);
  return font;
}

}  // namespace

int AltitudeBand(int32_t altitudeFeet) {
  if (altitudeFeet > 40000) return 4;
  if (altitudeFeet > 30000) return 3;
  if (altitudeFeet > 20000) return 2;
  if (altitudeFeet > 10000) return 1;
  return 0;
}

// Pens take the widths stored at this moment; on the first frame these are
// still the construction values, and the frame applies the element's widths
// right after. The measuring pen keeps its width for the scope's life.
void ScopeView::CreateResources(float rangeFontSize, float labelFontSize) {
  ScopeResources& r = resources;
  r.backgroundBrush = gdi::MakeSolidBrush(kBackgroundGrey);
  r.wedgeBrush = gdi::MakeSolidBrush(kWedgeGreen);
  r.backgroundPen = gdi::MakePen(r.backgroundBrush.get(), ToFloat(bckThickness));
  for (int band = 0; band < kAltitudeBandCount; ++band) {
    r.altitudeBrushes[band] = gdi::MakeSolidBrush(kBandColors[band]);
  }
  for (int band = 0; band < kAltitudeBandCount; ++band) {
    r.altitudePens[band] = gdi::MakePen(r.altitudeBrushes[band].get(), ToFloat(thickness));
  }
  r.measureBrush = gdi::MakeSolidBrush(kMeasureCyan);
  r.measurePen = gdi::MakePen(r.measureBrush.get(), ToFloat(thickness));
  if (r.measurePen) r.measurePen->SetDashArray(kMeasureDashes, 2);
  r.rangeFont = MakeFont(rangeFontSize);
  r.labelFont = MakeFont(labelFontSize);
  r.labelFormat = gdi::MakeStringFormat();
}

// Member order, which is not the order in which the members were made, nor
// the reverse order in which their destructors would run.
void ScopeView::ReleaseResources() {
  ScopeResources& r = resources;
  for (auto& pen : r.altitudePens) pen.reset();
  r.backgroundPen.reset();
  r.measurePen.reset();
  for (auto& brush : r.altitudeBrushes) brush.reset();
  r.backgroundBrush.reset();
  r.wedgeBrush.reset();
  r.measureBrush.reset();
  r.rangeFont.reset();
  r.labelFont.reset();
  r.labelFormat.reset();
}

}  // namespace pelmora
