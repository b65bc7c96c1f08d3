// The frame cycle of one scope, driven directly, with GDI+ replaced by the
// recording fake and the simulator's panel host behind the service table.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCount.h"
#include "GdiplusFake.h"
#include "PanelHost.h"
#include "core/ModuleState.h"
#include "drawing/ElementSize.h"
#include "host/ImportTable.h"
#include "scope/ScopeView.h"

namespace {

using pelmora::ScopeView;

// Each test calls Frame(), which passes a device context, a size and an optional parameter reader
// to ScopeView::DrawFrame, and then looks at what that left behind. The evidence is the fake's
// recorded list of GDI+ calls, read by name, count or position, together with the view's stored
// parameters and scale. The recording, the module state and ImportTable are shared globals, so
// SetUp resets or fills them before it builds a view. Calls add up over the frames of a test until
// fake::Reset, which is why some tests reset again midway.
void* const kDc = reinterpret_cast<void*>(0x1000);
// A second made-up address; what matters is that it differs from kDc, so that a frame sees its
// device context change.
void* const kOtherDc = reinterpret_cast<void*>(0x2000);

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    pelmora::ResetModuleState();
    pelmora::BindPanelServices(static_cast<const pelmora::host::PanelServiceTable*>(host.ServiceTable()));
    view = std::make_unique<ScopeView>();
  }
  void TearDown() override {
    view.reset();
    ImportTable.panels.services = nullptr;
    EXPECT_EQ(host.UninitializedReads(), 0) << "a simulator variable was read before it was initialized";
  }

  // The default size is half the 1252 by 1104 design area, so a plain Frame() draws at scale 0.5.
  // Without a reader no parameters are supplied.
  void Frame(int32_t width = 626, int32_t height = 552, void* dc = kDc,
             pelmora::host::ParameterReader* reader = nullptr) {
    view->DrawFrame(dc, width, height, reader);
  }

  // Finds the graphics made by the index-th creation since the last reset, or null if there were
  // fewer, so callers assert on it or count the creations first.
  const void* GraphicsHandle(size_t index = 0) {
    const auto made = fake::CallsNamed("GdipCreateFromHDC");
    return index < made.size() ? made[index].result : nullptr;
  }

  // Positions of calls by name in the recorded sequence.
  static std::vector<size_t> IndicesOf(const std::string& name) {
    std::vector<size_t> found;
    const auto& calls = fake::Calls();
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].name == name) found.push_back(i);
    }
    return found;
  }

  // Declared before the view so that it is destroyed after it, members being destroyed in reverse
  // order.
  sim::PanelHost host;
  std::unique_ptr<ScopeView> view;
};

// Supplies fixed values and records which slot was asked for which id.
class RecordingReader final : public pelmora::host::ParameterReader {
 public:
  bool ReadBoolParameter(int32_t id, bool* value) override { return Read('b', id, value); }
  bool ReadIntParameter(int32_t id, int32_t* value) override { return Read('i', id, value); }
  bool ReadDoubleParameter(int32_t id, double* value) override { return Read('d', id, value); }

  std::string reads;      // e.g. "i0 d1 ..."
  double before[8] = {};  // what each destination held when it was asked
  // While false, each read is noted but refused and the caller's value is left untouched.
  bool supply = false;
  // The three values differ from the stored defaults (2.0, 1 and true), so a read that is taken
  // over shows up in the parameters.
  double thickness = 3.0;
  int32_t labelPosition = 3;
  bool rangeRings = false;

 private:
  template <typename T>
  bool Read(char kind, int32_t id, T* value) {
    reads += kind + std::to_string(id) + " ";
    if (id >= 0 && id < 8) before[id] = static_cast<double>(*value);
    if (!supply) return false;
    if (id == 1) *value = static_cast<T>(thickness);
    if (id == 6) *value = static_cast<T>(14.0);
    if (id == 7) *value = static_cast<T>(9.0);
    if (id == 3) *value = static_cast<T>(rangeRings);
    if (id == 5) *value = static_cast<T>(labelPosition);
    return true;
  }
};

TEST_F(FrameTest, ReadsTheEightParametersInIdOrderWithTheirTypes) {
  RecordingReader reader;
  Frame(626, 552, kDc, &reader);
  // One string pins order, id and type together: a swapped pair or an int read as a double changes
  // it.
  EXPECT_EQ(reader.reads, "i0 d1 d2 b3 b4 i5 d6 d7 ");

  // Nothing supplied: the stored values stay.
  const pelmora::DrawParameterValues& stored = view->Parameters();
  EXPECT_EQ(stored.LabelPosition(), 1);
  EXPECT_TRUE(stored.RangeRings());
  EXPECT_FALSE(stored.Sweep());
  EXPECT_EQ(stored.Thickness(), 2.0);

  reader.supply = true;
  Frame(626, 552, kDc, &reader);
  EXPECT_EQ(stored.LabelPosition(), 3);
  EXPECT_FALSE(stored.RangeRings());
  EXPECT_EQ(stored.Thickness(), 3.0);
}

// The font sizes' destinations start at their defaults every frame; the
// others hold what the last frame read.
TEST_F(FrameTest, EachParameterIsAskedWithWhatItsDestinationHolds) {
  RecordingReader reader;
  reader.supply = true;
  Frame(626, 552, kDc, &reader);
  EXPECT_EQ(reader.before[6], 10.0);
  EXPECT_EQ(reader.before[7], 6.0);
  EXPECT_EQ(view->Parameters().RangeFontSize(), 14.0);

  reader.supply = false;
  Frame(626, 552, kDc, &reader);
  const struct {
    int id;
    double held;
  } cases[] = {
      {1, 3.0},   // Thickness: last frame's
      {3, 0.0},   // RangeRings: last frame's (off)
      {5, 3.0},   // LabelPosition: last frame's
      {6, 10.0},  // RangeFontSize: 10.0 again, not 14
      {7, 6.0},   // LabelFontSize: 6.0 again, not 9
  };
  for (const auto& c : cases) EXPECT_EQ(reader.before[c.id], c.held) << "id " << c.id;
  EXPECT_EQ(view->Parameters().RangeFontSize(), 10.0) << "nothing supplied: the frame's value is the default";
  EXPECT_EQ(view->Parameters().LabelFontSize(), 6.0);
}

TEST_F(FrameTest, ANullDeviceContextReadsAndDrawsNothing) {
  RecordingReader reader;
  // Drops whatever building the view may have recorded, so the empty list below speaks for the
  // frame alone.
  fake::Reset();
  Frame(626, 552, nullptr, &reader);
  EXPECT_EQ(reader.reads, "");
  EXPECT_TRUE(fake::Calls().empty());
}

// Below a pixel a side there is nothing to draw; beyond the largest side the
// element gets the black clear only (no text, which libgdiplus cannot lay
// out at such scales, and no cache), and the next frame draws as ever.
TEST_F(FrameTest, ElementSizesWithoutPixelsDrawNothingAndAbsurdOnesOnlyTheClear) {
  const int32_t largest = pelmora::gdi::kLargestElementSidePixels;
  struct Case {
    int32_t width;
    int32_t height;
    bool cleared;
  } cases[] = {
      {0, 552, false},
      {626, 0, false},
      {626, -1, false},
      {INT32_MIN, INT32_MIN, false},
      {largest + 1, 552, true},
      {626, largest + 1, true},
      {INT32_MAX, INT32_MAX, true},
  };
  host.SetVariable("ZoomStep0", 13.0);
  for (const Case& c : cases) {
    view.reset();
    fake::Reset();
    view = std::make_unique<ScopeView>();
    RecordingReader reader;
    Frame(c.width, c.height, kDc, &reader);
    const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
    EXPECT_EQ(reader.reads.empty(), !c.cleared) << what;
    EXPECT_EQ(fake::CountOf("GdipGraphicsClear"), c.cleared ? 1u : 0u) << what;
    EXPECT_EQ(fake::CountOf("GdipDrawString") + fake::CountOf("GdipDrawEllipse") + fake::CountOf("GdipDrawLine"), 0u)
        << what;
    fake::Reset();
    Frame();
    EXPECT_GT(fake::CountOf("GdipDrawString"), 0u) << "the next frame at " << what;
  }
}

// A pixel is the design point times 0.5 plus (313, 276): for (0, -552) that is (313, -276 + 276) =
// (313, 0).
TEST_F(FrameTest, WorldTransformMapsTheDesignAreaOntoTheElement) {
  Frame(626, 552);
  const void* graphics = GraphicsHandle();
  ASSERT_NE(graphics, nullptr);
  const struct {
    gdip::PointF design;
    gdip::PointF pixel;
  } cases[] = {
      {{0, 0}, {313, 276}},      // own aircraft at the element's centre
      {{-626, -552}, {0, 0}},    // top-left corner
      {{626, 552}, {626, 552}},  // bottom-right corner
      {{0, -552}, {313, 0}},     // display range due north: top edge
  };
  for (const auto& c : cases) {
    const gdip::PointF pixel = fake::WorldToDevice(graphics, c.design);
    EXPECT_FLOAT_EQ(pixel.X, c.pixel.X);
    EXPECT_FLOAT_EQ(pixel.Y, c.pixel.Y);
  }
  const auto scale = fake::CallsNamed("GdipScaleWorldTransform");
  ASSERT_EQ(scale.size(), 1u);
  EXPECT_FLOAT_EQ(static_cast<float>(scale[0].args[0]), 0.5f);
  EXPECT_FLOAT_EQ(static_cast<float>(scale[0].args[1]), 0.5f);
}

TEST_F(FrameTest, FirstFrameMakesGraphicsTransformAndResourcesBeforeClearing) {
  Frame();
  const auto made = IndicesOf("GdipCreateFromHDC");
  const auto scaled = IndicesOf("GdipScaleWorldTransform");
  const auto cleared = IndicesOf("GdipGraphicsClear");
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(scaled.size(), 1u);
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_LT(made[0], scaled[0]);
  EXPECT_LT(scaled[0], cleared[0]);
  // A creation that was not called passes this loop unnoticed; the HasResources check afterwards
  // covers resources that were not made at all.
  for (const char* creation : {"GdipCreateSolidFill", "GdipCreatePen2", "GdipCreateFont", "GdipCreateStringFormat"}) {
    for (size_t index : IndicesOf(creation)) {
      EXPECT_GT(index, scaled[0]) << creation;
      EXPECT_LT(index, cleared[0]) << creation;
    }
  }
  EXPECT_TRUE(view->HasResources());
}

TEST_F(FrameTest, GraphicsAndTransformFollowTheDeviceContextAndSize) {
  Frame(626, 552, kDc);
  Frame(626, 552, kDc);
  EXPECT_EQ(fake::CountOf("GdipCreateFromHDC"), 1u) << "kept while the context stays";
  EXPECT_EQ(fake::CountOf("GdipResetWorldTransform"), 1u) << "rebuilt only on a change";

  Frame(626, 552, kOtherDc);
  EXPECT_EQ(fake::CountOf("GdipCreateFromHDC"), 2u);
  EXPECT_EQ(fake::CountOf("GdipDeleteGraphics"), 1u);
  EXPECT_EQ(fake::CountOf("GdipResetWorldTransform"), 2u) << "same size, new graphics: new transform";

  // At 1252 by 1104 the scale is 1 and the centre moves to (626, 552). The size alone changed, so
  // the graphics is kept, and the second one made, index 1, is the one to ask.
  Frame(1252, 1104, kOtherDc);
  EXPECT_EQ(fake::CountOf("GdipCreateFromHDC"), 2u);
  EXPECT_EQ(fake::CountOf("GdipResetWorldTransform"), 3u);
  const gdip::PointF centre = fake::WorldToDevice(GraphicsHandle(1), {0, 0});
  EXPECT_FLOAT_EQ(centre.X, 626.0f);
  EXPECT_FLOAT_EQ(centre.Y, 552.0f);
}

TEST_F(FrameTest, EveryFrameClearsToBlackWithAntiAliasing) {
  for (int i = 0; i < 3; ++i) Frame();
  for (const char* name : {"GdipGraphicsClear", "GdipSetSmoothingMode", "GdipSetTextRenderingHint"}) {
    EXPECT_EQ(fake::CountOf(name), 3u) << name;
  }
  // The fake stores arguments as doubles, which hold a 32-bit colour exactly.
  EXPECT_EQ(fake::CallsNamed("GdipGraphicsClear")[0].args[0], double{0xFF000000u});
  EXPECT_EQ(fake::CallsNamed("GdipSetSmoothingMode")[0].args[0], 4.0);
  EXPECT_EQ(fake::CallsNamed("GdipSetTextRenderingHint")[0].args[0], 4.0);
}

// Truncation makes 7.9 step 7 and 20.7 step 20, but 5.9 becomes 5 and falls outside. Converting
// NaN or 1e300 to an integer is undefined in C++, so those rows need the range checked before the
// conversion.
TEST_F(FrameTest, ZoomStepIsTruncatedAndOnlySteps6To20DrawAScope) {
  const float kUnchanged = -1.0f;
  // The scale of step 13 stands before the steps outside the table, which
  // must leave it alone: no step of the table gives 27.6 but 13.
  const struct {
    double zoomStep;
    float unitsPerNm;  // kUnchanged: the frame ends after the clear
  } cases[] = {
      {6.0, 552.0f},       {7.9, 368.0f},
      {10.0, 110.4f},      {16.0, 5.52f},
      {20.7, 1.104f},      {13.0, 27.6f},
      {5.9, kUnchanged},   {-0.5, kUnchanged},
      {21.0, kUnchanged},  {std::numeric_limits<double>::quiet_NaN(), kUnchanged},
      {1e300, kUnchanged},
  };
  float before = view->View().UnitsPerNm();
  for (const auto& c : cases) {
    host.SetVariable("ZoomStep0", c.zoomStep);
    // One view runs through the rows and keeps its scale; only the recording starts afresh, so
    // that back() below is this row's last call.
    fake::Reset();
    Frame();
    const float unitsPerNm = view->View().UnitsPerNm();
    EXPECT_FLOAT_EQ(unitsPerNm, c.unitsPerNm == kUnchanged ? before : c.unitsPerNm) << "ZoomStep0 = " << c.zoomStep;
    before = unitsPerNm;
    if (c.unitsPerNm == kUnchanged) {
      // The clear and the two hints are the last things the frame does.
      ASSERT_FALSE(fake::Calls().empty());
      EXPECT_EQ(fake::Calls().back().name, "GdipSetTextRenderingHint") << "ZoomStep0 = " << c.zoomStep;
    }
  }
}

TEST_F(FrameTest, AGraphicsRecordThatCannotBeAllocatedEndsTheFrameQuietly) {
  host.SetVariable("ZoomStep0", 13.0);
  // The failure strikes once: the first frame gets no further than the record, and the second
  // succeeds without any repair in between.
  fake::FailAlloc(1);
  Frame();
  EXPECT_EQ(fake::CountOf("GdipCreateFromHDC"), 0u);
  EXPECT_EQ(fake::CountOf("GdipGraphicsClear"), 0u);
  Frame();
  EXPECT_EQ(fake::CountOf("GdipCreateFromHDC"), 1u) << "the next frame tries again";
  EXPECT_EQ(fake::CountOf("GdipGraphicsClear"), 1u);
}

TEST_F(FrameTest, SteadyStateFramesAllocateNothing) {
  host.SetVariable("ZoomStep0", 13.0);
  RecordingReader reader;
  reader.supply = true;
  // Warm-up frames let one-time creations and buffer growth happen before counting starts.
  for (int i = 0; i < 5; ++i) Frame(626, 552, kDc, &reader);
  // The reader's log grows by 24 characters a frame, so without the reserve its own growth would
  // be counted against the module.
  reader.reads.reserve(65536);
  // Recording stores calls in a growing list, which would allocate during the count.
  fake::SetRecording(false);
  allocations::SetGdiplusAttributor(&fake::Busy);
  allocations::Start();
  for (int i = 0; i < 50; ++i) Frame(626, 552, kDc, &reader);
  const long made = allocations::Stop().others;
  fake::SetRecording(true);
  // GDI+'s own memory (the drawing routines' short-lived matrices) is not
  // the module's and is not counted.
  EXPECT_EQ(made, 0);
}

}  // namespace
