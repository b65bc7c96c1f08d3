// Range rings, azimuth lines and the sweep, as the recording fake sees the
// module draw them through the panel host.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GdiplusFake.h"
#include "ScopeHarness.h"

namespace {

constexpr gdip::Argb kGrey = 0xFFB4B4B4;

bool IsGrey(const void* handle) {
  const fake::FakeObject* object = fake::Object(handle);
  return object != nullptr && object->color == kGrey;
}

// The calls of that name drawn with the grey background pen or brush
// (handle index 1 for lines and ellipses, 3 for the brush of a string).
std::vector<fake::Call> GreyCalls(const std::string& name, size_t handleIndex) {
  std::vector<fake::Call> grey;
  for (const fake::Call& call : fake::CallsNamed(name)) {
    if (call.handles.size() > handleIndex && IsGrey(call.handles[handleIndex])) grey.push_back(call);
  }
  return grey;
}

struct RingCase {
  double zoomStep;
  std::vector<double> radii;  // design units, from the ring table
  std::vector<std::u16string> labels;
};

TEST(RangeRings, RingsAndLabelsPerZoomStep) {
  const std::vector<RingCase> cases = {
      {6.0, {276.0, 552.0}, {u"0.5", u"1"}},
      {7.9, {184.0, 368.0, 552.0}, {u"0.5", u"1", u"1.5"}},  // truncated to step 7
      // Range 3.5 is no multiple of 1: the outermost ring stays inside.
      {9.0, {157.71, 315.43, 473.14}, {u"1", u"2", u"3"}},
      {14.0, {157.71, 315.43, 473.14}, {u"10", u"20", u"30"}},
      {19.0,
       {78.86, 157.71, 236.57, 315.43, 394.29, 473.14, 552.0},
       {u"50", u"100", u"150", u"200", u"250", u"300", u"350"}},
      {20.0, {110.4, 220.8, 331.2, 441.6, 552.0}, {u"100", u"200", u"300", u"400", u"500"}},
      {21.0, {}, {}},  // beyond the table: black only
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "ZoomStep0 " << c.zoomStep);
    ScopeHarness harness;
    harness.SetZoom(c.zoomStep);
    ASSERT_TRUE(harness.Frame());

    const std::vector<fake::Call> rings = GreyCalls("GdipDrawEllipse", 1);
    const std::vector<fake::Call> labels = GreyCalls("GdipDrawString", 3);
    ASSERT_EQ(rings.size(), c.radii.size());
    ASSERT_EQ(labels.size(), c.labels.size());
    for (size_t i = 0; i < rings.size(); ++i) {
      const double r = c.radii[i];
      const std::vector<double>& box = rings[i].args;  // x, y, width, height
      EXPECT_NEAR(box[0], -r, 0.01);
      EXPECT_NEAR(box[1], -r, 0.01);
      EXPECT_NEAR(box[2], 2 * r, 0.02);
      EXPECT_NEAR(box[3], 2 * r, 0.02);
      EXPECT_EQ(rings[i].status, gdip::Ok);

      // Top-left corner at the ring's east point, no size, no format.
      const fake::Call& label = labels[i];
      EXPECT_EQ(label.text, c.labels[i]);
      ASSERT_EQ(label.args.size(), 5u);  // length, then the layout rectangle
      EXPECT_EQ(label.args[0], -1);
      EXPECT_NEAR(label.args[1], r, 0.01);
      EXPECT_EQ(label.args[2], 0.0);
      EXPECT_EQ(label.args[3], 0.0);
      EXPECT_EQ(label.args[4], 0.0);
      EXPECT_EQ(label.handles[2], nullptr);
      const fake::FakeObject* font = fake::Object(label.handles[1]);
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(font->emSize, 10.0f);
      EXPECT_EQ(label.status, gdip::Ok);
    }
  }
}

TEST(RangeRings, TwelveAzimuthLinesEveryThirtyDegreesClockwiseFromEast) {
  // 1252 units from the centre: 1252 * cos 30 = 1084.26.
  const gdip::PointF ends[12] = {
      {1084.26f, 626.0f},  {626.0f, 1084.26f},  {0.0f, 1252.0f},      {-626.0f, 1084.26f},
      {-1084.26f, 626.0f}, {-1252.0f, 0.0f},    {-1084.26f, -626.0f}, {-626.0f, -1084.26f},
      {0.0f, -1252.0f},    {626.0f, -1084.26f}, {1084.26f, -626.0f},  {1252.0f, 0.0f},
  };
  ScopeHarness harness;
  harness.SetZoom(6);
  ASSERT_TRUE(harness.Frame());

  const std::vector<fake::Call> lines = GreyCalls("GdipDrawLine", 1);
  ASSERT_EQ(lines.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(testing::Message() << "line " << i + 1);
    const std::vector<double>& a = lines[i].args;
    EXPECT_EQ(a[0], 0.0);
    EXPECT_EQ(a[1], 0.0);
    EXPECT_NEAR(a[2], ends[i].X, 0.02);
    EXPECT_NEAR(a[3], ends[i].Y, 0.02);
    EXPECT_EQ(lines[i].status, gdip::Ok);
  }
}

// The angle of a grey line from the centre, degrees in [0, 360).
double LineAngle(const fake::Call& line) {
  const double degrees = std::atan2(line.args[3], line.args[2]) * 180.0 / 3.14159265358979323846;
  return degrees < -1e-3 ? degrees + 360.0 : std::fabs(degrees);
}

// Each grey line with the angle of the rotation made for it last; the angle
// tells 0 from 360, which the line itself cannot.
struct Sweep {
  double rotation;
  fake::Call line;
};
std::vector<Sweep> GreyLinesWithRotation() {
  std::vector<Sweep> sweeps;
  double rotation = NAN;
  for (const fake::Call& call : fake::Calls()) {
    if (call.name == "GdipRotateMatrix") rotation = call.args.at(0);
    if (call.name == "GdipDrawLine" && IsGrey(call.handles.at(1))) sweeps.push_back({rotation, call});
  }
  return sweeps;
}

TEST(RangeRings, SweepTurnsFourDegreesCounterclockwisePerDrawingFromLoad) {
  ScopeHarness harness;
  harness.SetZoom(6);
  harness.parameters.rangeRings = false;
  harness.parameters.sweep = true;
  for (int frame = 0; frame < 92; ++frame) ASSERT_TRUE(harness.Frame());

  // Only the sweep: no rings, labels or azimuth lines.
  EXPECT_TRUE(GreyCalls("GdipDrawEllipse", 1).empty());
  EXPECT_TRUE(GreyCalls("GdipDrawString", 3).empty());
  const std::vector<Sweep> sweeps = GreyLinesWithRotation();
  ASSERT_EQ(sweeps.size(), 92u);
  const struct {
    int drawing;
    double angle;
  } expected[] = {
      {1, 360.0},              // east
      {2, 356.0},              // turning towards north
      {90, 4.0},   {91, 0.0},  // 0 is not below 0: no wrap yet
      {92, 356.0},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(testing::Message() << "drawing " << e.drawing);
    const Sweep& sweep = sweeps[static_cast<size_t>(e.drawing - 1)];
    EXPECT_EQ(sweep.rotation, e.angle);
    EXPECT_NEAR(std::hypot(sweep.line.args[2], sweep.line.args[3]), 1252.0, 0.01);
    EXPECT_NEAR(LineAngle(sweep.line), std::fmod(e.angle, 360.0), 1e-3);
  }
}

TEST(RangeRings, TwoScopesAdvanceOneSharedSweep) {
  ScopeHarness harness;
  harness.SetZoom(6);
  harness.parameters.rangeRings = false;
  harness.parameters.sweep = true;
  std::unique_ptr<sim::ScopeChain> second = harness.NewChain();
  ASSERT_TRUE(second->Complete());

  ASSERT_TRUE(harness.Frame());
  ASSERT_TRUE(second->Draw(ScopeHarness::kDc, 626, 552, &harness.parameters));
  ASSERT_TRUE(harness.Frame());

  const std::vector<Sweep> sweeps = GreyLinesWithRotation();
  ASSERT_EQ(sweeps.size(), 3u);
  // Each scope sees the line 8 degrees on between two of its own frames.
  EXPECT_EQ(sweeps[0].rotation, 360.0);
  EXPECT_EQ(sweeps[1].rotation, 356.0);
  EXPECT_EQ(sweeps[2].rotation, 352.0);
  EXPECT_NEAR(LineAngle(sweeps[2].line), 352.0, 1e-3);
  EXPECT_NE(sweeps[0].line.handles[0], sweeps[1].line.handles[0]);  // two graphics objects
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
// copied onto it is the cached background. The element is cleared first
// unless the copy replaces its pixels.
Background BackgroundOfFrame(const void* element, int32_t width, int32_t height) {
  int clears = 0;
  for (const fake::Call& clear : fake::CallsNamed("GdipGraphicsClear")) clears += clear.handles[0] == element;
  int onElement = 0;
  int elsewhere = 0;
  for (const fake::Call& ring : GreyCalls("GdipDrawEllipse", 1)) ++(ring.handles[0] == element ? onElement : elsewhere);
  int copies = 0;
  for (const fake::Call& copy : fake::CallsNamed("GdipDrawImageRectI")) {
    copies += copy.handles[0] == element && copy.args == std::vector<double>{0, 0, double(width), double(height)};
  }
  if (onElement > 0 && elsewhere == 0 && copies == 0 && clears == 1) return Background::Direct;
  if (onElement == 0 && elsewhere > 0 && copies == 1 && clears <= 1) return Background::Render;
  if (onElement == 0 && elsewhere == 0 && copies == 1 && clears == 0) return Background::Copy;
  if (onElement == 0 && elsewhere == 0 && copies == 1 && clears == 1) return Background::CopyOverClear;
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
    const std::vector<fake::Call> copies = fake::CallsNamed("GdipDrawImageRectI");
    if (copies.empty() || copies.back().handles[0] != element ||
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
TEST(RangeRings, FastTextCopiesTheBackgroundWhileItStandsStill) {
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
    EXPECT_STREQ(NameOf(BackgroundOfFrame(frame, width, height)), NameOf(step.expected)) << step.change;
  }
  // A frame that ends before the rings (a zoom step beyond the table) is
  // still cleared.
  fake::Reset();
  harness.SetZoom(21);
  ASSERT_TRUE(harness.Frame(width, height));
  EXPECT_EQ(fake::CallsNamed("GdipGraphicsClear").size(), 1u);
  harness.SetZoom(13);
  ASSERT_TRUE(harness.Frame(width, height));
  // A copy that fails leaves the element to be cleared and drawn directly.
  fake::Reset();
  fake::FailCall("GdipDrawImageRectI", gdip::GenericError);
  ASSERT_TRUE(harness.Frame(width, height));
  EXPECT_EQ(fake::CallsNamed("GdipGraphicsClear").size(), 1u);
  EXPECT_GT(GreyCalls("GdipDrawEllipse", 1).size(), 0u);
  // Without fast text nothing of the cache is made or copied.
  fake::Reset();
  harness.host.SetVariable("Pelmora_FastText", 0.0);
  ASSERT_TRUE(harness.Frame(width, height));
  EXPECT_EQ(fake::CountOf("GdipCreateBitmapFromScan0"), 0u);
  EXPECT_EQ(fake::CountOf("GdipDrawImageRectI"), 0u);
}

}  // namespace
