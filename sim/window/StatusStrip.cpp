/*
 * Draws short text on a canvas of its own with one font and one brush, both made once in the
 * constructor and kept until destruction. Resize must succeed before Show draws or Surface is
 * used, since it makes the canvas. If the font or brush could not be made, Show still paints the
 * background.
 */
#include "StatusStrip.h"

namespace sim {

using namespace gdip;

namespace {
constexpr Argb kStripBackground = 0xFF1C1C1C;
constexpr Argb kStripText = 0xFFB4B4B4;  // the grey of the range rings
constexpr Real kTextPixels = 13.0f;
}  // namespace

StatusStrip::StatusStrip() {
  if (GdipCreateFontFamilyFromName(GDIP_TEXT("Tahoma"), nullptr, &family_) != Ok) family_ = nullptr;
  if (family_ != nullptr && GdipCreateFont(family_, kTextPixels, FontStyleRegular, UnitPixel, &font_) != Ok) {
    font_ = nullptr;
  }
  if (GdipCreateSolidFill(kStripText, &brush_) != Ok) brush_ = nullptr;
}

StatusStrip::~StatusStrip() {
  if (brush_ != nullptr) GdipDeleteBrush(brush_);
  if (font_ != nullptr) GdipDeleteFont(font_);
  if (family_ != nullptr) GdipDeleteFontFamily(family_);
}

bool StatusStrip::Resize(int width, std::string& error) {
  if (canvas_ && canvas_->Width() == width) return true;
  auto resized = Canvas::Create(width, kHeight, error);
  // The old canvas is replaced only once the new one exists, so a failure leaves the strip as it
  // was.
  if (!resized) return false;
  canvas_ = std::move(resized);
  return true;
}

void StatusStrip::Show(const std::string& text) {
  // Made anew for each call, so it never outlives a canvas that Resize replaces.
  GpGraphics* graphics = nullptr;
  if (!canvas_ || GdipCreateFromHDC(canvas_->Dc(), &graphics) != Ok) return;
  GdipGraphicsClear(graphics, kStripBackground);
  GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
  if (font_ != nullptr && brush_ != nullptr) {
    const std::basic_string<Char> wide(text.begin(), text.end());
    const RectF layout = {4.0f, 3.0f, static_cast<Real>(canvas_->Width() - 8), static_cast<Real>(kHeight - 4)};
    GdipDrawString(graphics, wide.c_str(), static_cast<int32_t>(wide.size()), font_, &layout, nullptr, brush_);
  }
  GdipDeleteGraphics(graphics);
}

}  // namespace sim
