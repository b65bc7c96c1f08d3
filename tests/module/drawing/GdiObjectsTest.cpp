// What the GDI+ object layer hands GDI+ itself: text without control
// characters, whatever the host put into a name.
#include <gtest/gtest.h>

#include <string>

#include "GdiplusFake.h"
#include "drawing/GdiObjects.h"

namespace {

using pelmora::gdi::kControlStandIn;

class ShownText : public testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    graphics.lastStatus = GdipCreateFromHDC(reinterpret_cast<void*>(0x1000), &graphics.handle);
    GdipCreateSolidFill(0xFFFF9600, &brush.handle);
    GdipCreateFontFamilyFromName(u"Tahoma", nullptr, &family);
    GdipCreateFont(family, 6.0f, 0, gdip::UnitPoint, &font.handle);
  }
  void TearDown() override {
    GdipDeleteFont(font.handle);
    GdipDeleteFontFamily(family);
    GdipDeleteBrush(brush.handle);
    GdipDeleteGraphics(graphics.handle);
  }
  // What GDI+ got for the last call of that name: its text and length.
  static fake::Call Last(const char* name) { return fake::CallsNamed(name).back(); }

  pelmora::gdi::GraphicsRecord graphics;
  pelmora::gdi::BrushRecord brush;
  pelmora::gdi::FontRecord font;
  gdip::GpFontFamily* family = nullptr;
};

TEST_F(ShownText, ControlCharactersReachGdiplusAsTheStandIn) {
  const char16_t s = kControlStandIn;
  struct Case {
    const char* what;
    std::u16string text;
    std::u16string shown;
  } cases[] = {
      {"plain text as it is", u"AAX100", u"AAX100"},
      {"degree sign and arrows stay", u"270\u00B0\u2191", u"270\u00B0\u2191"},
      {"C0 controls", std::u16string(u"A") + char16_t(0x01) + char16_t(0x09) + char16_t(0x1F) + u"B",
       std::u16string(u"A") + s + s + s + u"B"},
      {"DEL and C1 controls", std::u16string(u"A") + char16_t(0x7F) + char16_t(0x85) + char16_t(0x9F),
       std::u16string(u"A") + s + s + s},
      {"their neighbours are not", std::u16string(u" ~") + char16_t(0xA0) + char16_t(0xFF),
       std::u16string(u" ~") + char16_t(0xA0) + char16_t(0xFF)},
  };
  for (const Case& c : cases) {
    graphics.DrawText(c.text.c_str(), &font, {1.0f, 2.0f}, &brush);
    EXPECT_EQ(Last("GdipDrawString").text, c.shown) << c.what;
    graphics.MeasureText(c.text.c_str(), -1, &font, nullptr);
    EXPECT_EQ(Last("GdipMeasureString").text, c.shown) << c.what;
    // A measured length covers those characters only, stand-ins and all.
    const int32_t length = static_cast<int32_t>(c.text.size()) - 1;
    graphics.MeasureText(c.text.c_str(), length, &font, nullptr);
    EXPECT_EQ(Last("GdipMeasureString").text, c.shown.substr(0, static_cast<size_t>(length))) << c.what;
    EXPECT_EQ(Last("GdipMeasureString").args[0], length) << c.what;
  }
  // Text without a control character goes to GDI+ as given, to its NUL.
  const char16_t* plain = u"PLM211";
  graphics.DrawText(plain, &font, {1.0f, 2.0f}, &brush);
  EXPECT_EQ(Last("GdipDrawString").args[0], -1.0);
}

TEST_F(ShownText, ALongTextWithAControlCharacterIsCutAt255Characters) {
  std::u16string text(300, u'W');
  text[10] = 0x01;
  graphics.DrawText(text.c_str(), &font, {1.0f, 2.0f}, &brush);
  const std::u16string shown = Last("GdipDrawString").text;
  ASSERT_EQ(shown.size(), 255u);
  EXPECT_EQ(shown[10], kControlStandIn);
  EXPECT_EQ(shown.substr(11), std::u16string(244, u'W'));
  // Without one it goes whole.
  text[10] = u'W';
  graphics.DrawText(text.c_str(), &font, {1.0f, 2.0f}, &brush);
  EXPECT_EQ(Last("GdipDrawString").text.size(), 300u);
}

}  // namespace
