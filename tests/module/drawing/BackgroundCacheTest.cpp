// The background cache as the scope uses it: when the rings and azimuth
// lines are drawn directly, drawn into the cache's bitmap, or copied from
// it, as the recording fake sees the module draw through the panel host.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GdiplusFake.h"
#include "ScopeHarness.h"

namespace {

// The graphics objects that range rings were drawn on: ellipses stroked
// with the background's grey pen.
std::vector<const void*> RingGraphics() {
  constexpr gdip::Argb kBackgroundGrey = 0xFFB4B4B4;
  std::vector<const void*> graphics;
  for (const fake::Call& ellipse : fake::CallsNamed("GdipDrawEllipse")) {
    const fake::FakeObject* pen = fake::Object(ellipse.handles.at(1));
    if (pen != nullptr && pen->color == kBackgroundGrey) graphics.push_back(ellipse.handles[0]);
  }
  return graphics;
}

// How one frame drew the rings, as the fake saw it.
// CopyOverClear: copied over a clear that the copy made needless.
enum class Background { Direct, Render, Copy, CopyOverClear, None };

const char* NameOf(Background b) {
  switch (b) {
    case Background::Direct: return "direct";
    case Background::Render: return "render";
    case Background::Copy: return "copy";
    case Background::CopyOverClear: return "copy over a clear";
    default: return "none";
  }
}

// Rings on the frame's graphics are drawn directly, rings on another
// graphics into the cache's bitmap, and a bitmap as large as the element
// copied onto it is the cached background; into a back buffer (inMemory)
// it is copied as memory, which the fake does not see. The frame is cleared
// first unless the copy replaces its pixels.
Background BackgroundOfFrame(const void* element, int32_t width, int32_t height, bool inMemory) {
  int clears = 0;
  for (const fake::Call& clear : fake::CallsNamed("GdipGraphicsClear")) clears += clear.handles[0] == element;
  int onElement = 0;
  int elsewhere = 0;
  for (const void* graphics : RingGraphics()) ++(graphics == element ? onElement : elsewhere);
  int copies = 0;
  for (const fake::Call& copy : fake::CallsNamed("GdipDrawImageRectI")) {
    copies += copy.handles[0] == element && copy.args == std::vector<double>{0, 0, double(width), double(height)};
  }
  const int copy = inMemory ? 0 : 1;
  if (onElement > 0 && elsewhere == 0 && copies == 0 && clears == 1) return Background::Direct;
  if (onElement == 0 && elsewhere > 0 && copies == copy && clears <= 1) return Background::Render;
  if (onElement == 0 && elsewhere == 0 && copies == copy && clears == 0) return Background::Copy;
  if (onElement == 0 && elsewhere == 0 && copies == copy && clears == 1) return Background::CopyOverClear;
  return Background::None;
}

// What a frame drew on: with fast text the graphics of the back buffer that
// is copied onto the element at its end (bitmaps' graphics objects are
// learned as they are made, in this frame or an earlier one), otherwise the
// element's.
class FrameGraphics {
 public:
  const void* Of(const void* element, int32_t width, int32_t height) {
    for (const fake::Call& made : fake::CallsNamed("GdipGetImageGraphicsContext")) {
      graphicsOf_.emplace_back(made.handles[0], made.result);
    }
    // A frame drawn on the element clears or draws there more than one copy.
    int drawn = 0;
    for (const fake::Call& call : fake::Calls()) {
      const bool drawing = call.name.rfind("GdipDraw", 0) == 0 || call.name.rfind("GdipFill", 0) == 0 ||
                           call.name == "GdipGraphicsClear";
      drawn += drawing && !call.handles.empty() && call.handles[0] == element;
    }
    const std::vector<fake::Call> copies = fake::CallsNamed("GdipDrawImageRectI");
    if (drawn != 1 || copies.empty() || copies.back().handles[0] != element ||
        copies.back().args != std::vector<double>{0, 0, double(width), double(height)}) {
      return element;
    }
    for (auto it = graphicsOf_.rbegin(); it != graphicsOf_.rend(); ++it) {
      if (it->first == copies.back().handles[1]) return it->second;
    }
    return nullptr;
  }

 private:
  std::vector<std::pair<const void*, const void*>> graphicsOf_;  // bitmap, its graphics
};

// With fast text the background is drawn into a bitmap once it has stood
// still for two frames and copied while it stays; anything it is drawn from
// that changes draws it directly again. Without fast text it is always
// drawn directly.
TEST(BackgroundCache, FastTextCopiesTheBackgroundWhileItStandsStill) {
  struct Step {
    const char* change;
    std::function<void(ScopeHarness&)> apply;
    Background expected;
  };
  int width = 626;
  int height = 552;
  auto option = [](const char* name, double value) {
    return [=](ScopeHarness& h) { h.host.SetVariable(std::string("Pelmora_") + name, value); };
  };
  auto nothing = [](ScopeHarness&) {};
  const std::vector<Step> steps = {
      {"first frame", nothing, Background::Direct},
      {"the same", nothing, Background::Render},
      {"the same again", nothing, Background::Copy},
      {"zoom step 12", [](ScopeHarness& h) { h.SetZoom(12); }, Background::Direct},
      {"still 12", nothing, Background::Render},
      {"BckThickness 3", [](ScopeHarness& h) { h.parameters.bckThickness = 3.0; }, Background::Direct},
      {"still 3", nothing, Background::Render},
      {"still 3 again", nothing, Background::Copy},
      // Heading-up while the aircraft turns: a new picture every frame.
      {"heading-up, heading 90",
       [](ScopeHarness& h) {
         h.host.SetVariable("Pelmora_HeadingUp", 1.0);
         h.host.SetVariable("Pelmora_OwnHeading", 90.0);
       },
       Background::Direct},
      {"heading 91", option("OwnHeading", 91.0), Background::Direct},
      {"heading 92", option("OwnHeading", 92.0), Background::Direct},
      {"heading 92 again", nothing, Background::Render},
      {"heading 92 once more", nothing, Background::Copy},
      {"size 313 x 276", [&](ScopeHarness&) { width = 313, height = 276; }, Background::Direct},
      {"the same size", nothing, Background::Render},
      {"fast text off", option("FastText", 0.0), Background::Direct},
      // The frame reads its options before it clears: the held picture is
      // copied without a clear under it.
      {"fast text on again", option("FastText", 1.0), Background::Copy},
      // A ring that failed in the bitmap is shown as the direct drawing
      // would show it, this frame only.
      {"zoom step 13", [](ScopeHarness& h) { h.SetZoom(13); }, Background::Direct},
      {"a ring fails in the bitmap", [](ScopeHarness&) { fake::FailCall("GdipDrawEllipse", gdip::GenericError); },
       Background::Render},
      {"drawn again", nothing, Background::Render},
      {"then copied", nothing, Background::Copy},
  };
  ScopeHarness harness;
  harness.SetZoom(13);
  harness.host.SetVariable("Pelmora_FastText", 1.0);
  const void* element = nullptr;
  FrameGraphics frames;
  for (const Step& step : steps) {
    fake::Reset();
    step.apply(harness);
    ASSERT_TRUE(harness.Frame(width, height));
    if (element == nullptr) element = fake::CallsNamed("GdipCreateFromHDC").at(0).result;
    const void* frame = frames.Of(element, width, height);
    EXPECT_STREQ(NameOf(BackgroundOfFrame(frame, width, height, frame != element)), NameOf(step.expected))
        << step.change;
  }
  // A frame that ends before the rings (a zoom step beyond the table) is
  // still cleared.
  fake::Reset();
  harness.SetZoom(21);
  ASSERT_TRUE(harness.Frame(width, height));
  EXPECT_EQ(fake::CallsNamed("GdipGraphicsClear").size(), 1u);
  harness.SetZoom(13);
  ASSERT_TRUE(harness.Frame(width, height));
  // On the element (here a back buffer at another resolution is refused),
  // the kept picture is copied through GDI+, and a copy that fails leaves
  // the element to be cleared and drawn directly.
  fake::Reset();
  fake::FailCall("GdipGetDpiY", gdip::GenericError);
  for (int frame = 0; frame < 2; ++frame) ASSERT_TRUE(harness.Frame(500, 400));
  fake::Reset();
  ASSERT_TRUE(harness.Frame(500, 400));
  EXPECT_EQ(frames.Of(element, 500, 400), element);
  EXPECT_STREQ(NameOf(BackgroundOfFrame(element, 500, 400, false)), "copy");
  fake::Reset();
  fake::FailCall("GdipDrawImageRectI", gdip::GenericError);
  ASSERT_TRUE(harness.Frame(500, 400));
  EXPECT_EQ(fake::CallsNamed("GdipGraphicsClear").size(), 1u);
  EXPECT_GT(RingGraphics().size(), 0u);
  // Without fast text nothing of the cache is made or copied.
  fake::Reset();
  harness.host.SetVariable("Pelmora_FastText", 0.0);
  ASSERT_TRUE(harness.Frame(width, height));
  EXPECT_EQ(fake::CountOf("GdipCreateBitmapFromScan0"), 0u);
  EXPECT_EQ(fake::CountOf("GdipDrawImageRectI"), 0u);
}

}  // namespace
