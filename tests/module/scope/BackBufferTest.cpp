// With fast text a frame is drawn into a back buffer and reaches the element
// as one copy; as the recording fake sees the module draw through the panel
// host.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GdiplusFake.h"
#include "ScopeHarness.h"
#include "TrafficScope.h"

namespace {

// The calls made on one graphics object, by name, in order.
std::vector<std::string> CallsOn(const void* graphics) {
  std::vector<std::string> names;
  for (const fake::Call& call : fake::Calls()) {
    if (!call.handles.empty() && call.handles[0] == graphics) names.push_back(call.name);
  }
  return names;
}

// The bitmap copied whole onto the element last in the frame; null for none.
const void* CopiedBitmap(const void* element, int32_t width, int32_t height) {
  const std::vector<fake::Call> copies = fake::CallsNamed("GdipDrawImageRectI");
  if (copies.empty() || copies.back().handles[0] != element ||
      copies.back().args != std::vector<double>{0, 0, double(width), double(height)}) {
    return nullptr;
  }
  return copies.back().handles[1];
}

const void* GraphicsMadeFor(const void* bitmap) {
  for (const fake::Call& made : fake::CallsNamed("GdipGetImageGraphicsContext")) {
    if (made.handles[0] == bitmap) return made.result;
  }
  return nullptr;
}

const std::vector<std::string> kCopyOnly = {"GdipResetWorldTransform", "GdipSetCompositingMode",
                                            "GdipDrawImageRectI",      "GdipSetCompositingMode",
                                            "GdipScaleWorldTransform", "GdipTranslateWorldTransform"};

bool SameWorld(const void* a, const void* b) {
  return std::memcmp(fake::Object(a)->m, fake::Object(b)->m, sizeof(fake::Object(a)->m)) == 0;
}

// Frame after frame the element sees the copy alone, with the plain copy's
// compositing around it; the frame is drawn into one premultiplied bitmap
// of the element's size with the element's world transform, made once,
// again for another size, and released with the scope.
TEST(BackBuffer, FastTextFramesReachTheElementAsOneCopy) {
  ScopeHarness harness;
  harness.SetZoom(13);
  harness.host.SetVariable("Pelmora_FastText", 1.0);
  ASSERT_TRUE(harness.Frame());
  const void* element = fake::CallsNamed("GdipCreateFromHDC").at(0).result;
  const void* bitmap = CopiedBitmap(element, 626, 552);
  ASSERT_NE(bitmap, nullptr);
  const void* buffer = GraphicsMadeFor(bitmap);
  ASSERT_NE(buffer, nullptr);
  bool made = false;
  for (const fake::Call& call : fake::CallsNamed("GdipCreateBitmapFromScan0")) {
    made |= call.result == bitmap && call.args == std::vector<double>{626, 552, 626 * 4, gdip::kPixelFormat32bppPArgb};
  }
  EXPECT_TRUE(made) << "a 626 x 552 premultiplied ARGB bitmap";
  for (int frame = 1; frame < 5; ++frame) {
    fake::Reset();
    ASSERT_TRUE(harness.Frame());
    EXPECT_EQ(CallsOn(element), kCopyOnly) << "frame " << frame;
    EXPECT_EQ(CopiedBitmap(element, 626, 552), bitmap) << "frame " << frame;
    EXPECT_EQ(fake::CallsNamed("GdipSetCompositingMode").at(0).args[0], gdip::CompositingModeSourceCopy);
    const std::vector<std::string> drawn = CallsOn(buffer);
    // The kept background goes into the buffer as memory, not through GDI+.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "GdipDrawImageRectI"), 0);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "GdipDrawEllipse"), 0) << "rings kept, not drawn";
    EXPECT_TRUE(SameWorld(buffer, element));
  }
  // Another size: another bitmap, the first one gone.
  fake::Reset();
  ASSERT_TRUE(harness.Frame(313, 276));
  const void* smaller = CopiedBitmap(element, 313, 276);
  ASSERT_NE(smaller, nullptr);
  EXPECT_NE(smaller, bitmap);
  EXPECT_TRUE(fake::Object(bitmap)->deleted);
  EXPECT_TRUE(fake::Object(buffer)->deleted);
  const void* smallerBuffer = GraphicsMadeFor(smaller);
  ASSERT_NE(smallerBuffer, nullptr);
  EXPECT_TRUE(SameWorld(smallerBuffer, element));
  harness.chain.reset();
  EXPECT_TRUE(fake::Object(smaller)->deleted);
  EXPECT_TRUE(fake::Object(smallerBuffer)->deleted);
}

// A frame that cannot have its back buffer is drawn on the element, cleared
// and drawn as without one; the next frame makes the buffer. An element
// beyond the largest the scope is drawn on gets none.
TEST(BackBuffer, WithoutOneTheFrameIsDrawnOnTheElement) {
  struct Case {
    const char* what;
    std::function<void()> fail;
    int32_t width;
    bool madeNext;
    int bitmapsNext;  // made in the next frame: -1 for any
  };
  const Case cases[] = {
      {"the bitmap refused", [] { fake::FailCall("GdipCreateBitmapFromScan0", gdip::OutOfMemory); }, 626, true, -1},
      {"its graphics refused", [] { fake::FailCall("GdipGetImageGraphicsContext", gdip::OutOfMemory); }, 626, true, -1},
      {"no memory for its record", [] { fake::FailAlloc(1); }, 626, true, -1},
      // Not tried again at that size and resolution: the background cache's
      // bitmap is the only one made.
      {"its graphics at another resolution", [] { fake::FailCall("GdipGetDpiY", gdip::GenericError); }, 626, false, 1},
      {"beyond the largest element", [] {}, 8193, false, 0},
  };
  for (const Case& c : cases) {
    ScopeHarness harness;
    harness.SetZoom(13);
    ASSERT_TRUE(harness.Frame(c.width, 552));
    const void* element = fake::CallsNamed("GdipCreateFromHDC").at(0).result;
    harness.host.SetVariable("Pelmora_FastText", 1.0);
    fake::Reset();
    c.fail();
    ASSERT_TRUE(harness.Frame(c.width, 552));
    const std::vector<std::string> calls = CallsOn(element);
    EXPECT_EQ(CopiedBitmap(element, c.width, 552), nullptr) << c.what;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GdipGraphicsClear"), 1) << c.what;
    if (c.width <= 8192) {
      EXPECT_GT(std::count(calls.begin(), calls.end(), "GdipDrawEllipse"), 0) << c.what;
    }
    fake::Reset();
    ASSERT_TRUE(harness.Frame(c.width, 552));
    EXPECT_EQ(CallsOn(element) == kCopyOnly, c.madeNext) << c.what;
    if (c.bitmapsNext >= 0) {
      EXPECT_EQ(fake::CountOf("GdipCreateBitmapFromScan0"), static_cast<size_t>(c.bitmapsNext)) << c.what;
    }
  }
}

// A few targets near the centre, their data blocks on the element.
class BackBufferTexts : public TrafficScope {
 protected:
  void StartFast() {
    sim::Scenario scenario = EmptyArea();
    for (int i = 0; i < 4; ++i) {
      scenario.ai.push_back(
          Ai(("AB" + std::to_string(100 + i)).c_str(), At(2.0 * i - 3.0, 1.5 * i - 2.0), 3000 + 4000 * i));
    }
    Start(scenario);
    Frame();
  }
  // This frame's copies of bitmaps but the frame's whole ones (the back
  // buffer onto the element, the kept background).
  static size_t InkCopies() {
    size_t copies = fake::CountOf("GdipDrawImagePointRectI");
    for (const fake::Call& c : fake::CallsNamed("GdipDrawImageRectI")) {
      copies += c.args != std::vector<double>{0, 0, 626, 552} ? 1 : 0;
    }
    return copies;
  }
  long TextCopies() const { return view->Texts().DrawCounts().copies; }
};

// Into the back buffer the data blocks' stored inks go as memory: the
// frame copies no ink through GDI+, and its one copy of a bitmap is the
// buffer's onto the element.
TEST_F(BackBufferTexts, InksGoIntoTheBackBufferAsMemory) {
  StartFast();
  host.SetVariable("Pelmora_FastText", 1.0);
  for (int i = 0; i < 3; ++i) Frame();
  const long copies = TextCopies();
  FreshFrame();
  EXPECT_GE(TextCopies() - copies, 16) << "four lines of four blocks, copied";
  EXPECT_EQ(InkCopies(), 0u);
  EXPECT_EQ(fake::CountOf("GdipDrawImageRectI"), 1u);
  EXPECT_EQ(fake::CountOf("GdipResetWorldTransform"), 1u) << "for the buffer's copy alone";
}

// Without a back buffer (its graphics came out at another resolution, so
// none is made at this size) the inks are copied onto the element through
// GDI+, as fast text always did there.
TEST_F(BackBufferTexts, WithoutOneInksAreCopiedThroughGdiplus) {
  StartFast();
  host.SetVariable("Pelmora_FastText", 1.0);
  fake::FailCall("GdipGetDpiY", gdip::GenericError);
  for (int i = 0; i < 3; ++i) Frame();
  const long copies = TextCopies();
  FreshFrame();
  const long made = TextCopies() - copies;
  EXPECT_GE(made, 16);
  EXPECT_GT(InkCopies(), 0u);
  EXPECT_LE(InkCopies(), static_cast<size_t>(made)) << "a block's lines go as one where they can";
  // The kept background's copy shows which graphics object is the element's.
  const void* element = nullptr;
  for (const fake::Call& c : fake::CallsNamed("GdipDrawImageRectI")) {
    if (c.args == std::vector<double>{0, 0, 626, 552}) element = c.handles[0];
  }
  ASSERT_NE(element, nullptr);
  for (const char* name : {"GdipDrawImageRectI", "GdipDrawImagePointRectI"}) {
    for (const fake::Call& c : fake::CallsNamed(name)) EXPECT_EQ(c.handles[0], element) << name;
  }
}

}  // namespace
