// Range rings, azimuth lines and the sweep, as the recording fake sees the
// module draw them through the panel host.
#include <cmath>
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

}  // namespace
