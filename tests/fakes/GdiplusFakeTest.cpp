// The fake's own logic: matrix conventions, failure injection, refusal of
// bad handles, object lifetimes and silent mode.
#include "GdiplusFake.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

using namespace gdip;

// Counts operator new while armed, to prove silent drawing allocates nothing.
// (GCC cannot see that these new and delete pair malloc with free.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Armed only around the drawing calls of the silent mode test, so allocations made by gtest, the
// fixture and the other tests are not counted.
bool countAllocations = false;
// Nothing sets this back to zero. That works while a single test arms the counter; a second one
// would have to clear it first.
int allocations = 0;
}  // namespace

// Replaces the global operator for the whole program. malloc(0) may return null, which would look
// like exhausted memory here, so an empty request asks for one byte.
void* operator new(std::size_t size) {
  if (countAllocations) ++allocations;
  if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
  throw std::bad_alloc();
}
// Memory from the operator above comes from malloc and must go back through free. The sized form
// below is needed too, since compilers may call either one.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

class GdiplusFake : public ::testing::Test {
 protected:
  // The fake's state is shared by all tests in the process. Resetting before each one starts the
  // counts at zero, drops pending failures and turns recording back on, so tests may leave objects
  // undeleted.
  void SetUp() override { fake::Reset(); }

  // The helpers use EXPECT because gtest's ASSERT macros return without a value and do not compile
  // in a function that returns one. After a failure the test goes on with whatever handle came
  // back.
  GpGraphics* MakeGraphics() {
    GpGraphics* graphics = nullptr;
    EXPECT_EQ(GdipCreateFromHDC(&dc, &graphics), Ok);
    return graphics;
  }
  GpBrush* MakeBrush(Argb color = 0xFF00FF00) {
    GpBrush* brush = nullptr;
    EXPECT_EQ(GdipCreateSolidFill(color, &brush), Ok);
    return brush;
  }
  GpPen* MakePen(GpBrush* brush) {
    GpPen* pen = nullptr;
    EXPECT_EQ(GdipCreatePen2(brush, 1.5f, UnitWorld, &pen), Ok);
    return pen;
  }

  // Only its address is used, never its value. The same address also serves as a pointer that is
  // not a fake object.
  int dc = 0;  // any non-null pointer serves as a device context
};

// Translate reads a and b as offsets, Rotate reads a as degrees, and Set ignores a, b and order.
struct MatrixStep {
  enum { Translate, Rotate, Set } op;
  float a, b;
  MatrixOrder order;
};

TEST_F(GdiplusFake, MatrixFollowsGdiplusConventions) {
  struct Case {
    const char* what;
    std::vector<MatrixStep> steps;
    PointF in, out;
  };
  // Worked through for the two pairs: with prepend, (1,0) is rotated to (0,1) and then moved to
  // (10,1); with append, it is moved to (11,0) and then rotated to (0,11).
  const Case cases[] = {
      // Positive angles turn clockwise on a y-down screen.
      {"rotate 90", {{MatrixStep::Rotate, 90, 0, MatrixOrderPrepend}}, {1, 0}, {0, 1}},
      {"rotate -90", {{MatrixStep::Rotate, -90, 0, MatrixOrderAppend}}, {1, 0}, {0, -1}},
      // Prepend: the later operation reaches the points first.
      {"translate, then prepend rotate",
       {{MatrixStep::Translate, 10, 0, MatrixOrderPrepend}, {MatrixStep::Rotate, 90, 0, MatrixOrderPrepend}},
       {1, 0},
       {10, 1}},
      {"translate, then append rotate",
       {{MatrixStep::Translate, 10, 0, MatrixOrderAppend}, {MatrixStep::Rotate, 90, 0, MatrixOrderAppend}},
       {1, 0},
       {0, 11}},
      // Elements m11 m12 m21 m22 dx dy: (1,0) picks up m11 and m12.
      {"elements", {{MatrixStep::Set, 0, 0, MatrixOrderPrepend}}, {1, 0}, {6, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GpMatrix* matrix = nullptr;
    ASSERT_EQ(GdipCreateMatrix(&matrix), Ok);
    for (const MatrixStep& step : c.steps) {
      Status status = Ok;
      switch (step.op) {
        case MatrixStep::Translate: status = GdipTranslateMatrix(matrix, step.a, step.b, step.order); break;
        case MatrixStep::Rotate: status = GdipRotateMatrix(matrix, step.a, step.order); break;
        // With these elements (1,0) becomes (1 + 5, 2 + 6) = (6,8). As y is 0, m21 and m22 play no
        // part in the result.
        case MatrixStep::Set: status = GdipSetMatrixElements(matrix, 1, 2, 3, 4, 5, 6); break;
      }
      EXPECT_EQ(status, Ok);
    }
    // The transform writes its results over its input, so it gets a copy and c.in stays intact for
    // the check of the recorded points.
    PointF point = c.in;
    ASSERT_EQ(GdipTransformMatrixPoints(matrix, &point, 1), Ok);
    // The sine and cosine of 90 degrees are not exact in floating point, hence a tolerance instead
    // of equality.
    EXPECT_NEAR(point.X, c.out.X, 1e-4);
    EXPECT_NEAR(point.Y, c.out.Y, 1e-4);
    // The recorded points are the ones passed in, not the results.
    const fake::Call& call = fake::Calls().back();
    ASSERT_EQ(call.points.size(), 1u);
    EXPECT_EQ(call.points[0].X, c.in.X);
    // Must stay after the last use of call: the delete is recorded as well, and a growing call
    // list can move its elements and leave the reference dangling.
    GdipDeleteMatrix(matrix);
  }
}

TEST_F(GdiplusFake, WorldTransformOrdersAndResets) {
  GpGraphics* graphics = MakeGraphics();
  GdipScaleWorldTransform(graphics, 2, 2, MatrixOrderPrepend);
  GdipTranslateWorldTransform(graphics, 10, 0, MatrixOrderPrepend);  // translate, then scale
  // The translation reaches the point first: (1 + 10) x 2 = 22.
  EXPECT_FLOAT_EQ(fake::WorldToDevice(graphics, {1, 0}).X, 22);

  // Without this the second pair would pile up on the first scale and translation.
  GdipResetWorldTransform(graphics);
  GdipScaleWorldTransform(graphics, 2, 2, MatrixOrderPrepend);
  GdipTranslateWorldTransform(graphics, 10, 0, MatrixOrderAppend);  // scale, then translate
  // Now the scale comes first: 1 x 2 + 10 = 12.
  EXPECT_FLOAT_EQ(fake::WorldToDevice(graphics, {1, 0}).X, 12);
}

TEST_F(GdiplusFake, InjectedFailureStrikesTheNthCallOnly) {
  GpBrush* brush = MakeBrush();  // before FailCall: does not count
  fake::FailCall("GdipCreateSolidFill", OutOfMemory, 2);
  Status statuses[3];
  GpBrush* brushes[3];
  for (int i = 0; i < 3; ++i) {
    brushes[i] = brush;  // a failing creation must clear it
    statuses[i] = GdipCreateSolidFill(0xFF000000, &brushes[i]);
  }
  EXPECT_EQ(statuses[0], Ok);
  EXPECT_EQ(statuses[1], OutOfMemory);
  EXPECT_EQ(brushes[1], nullptr);
  EXPECT_EQ(statuses[2], Ok);
  // Index 2 is the loop's second call, because MakeBrush made the first recorded one.
  EXPECT_EQ(fake::CallsNamed("GdipCreateSolidFill")[2].status, OutOfMemory);
  EXPECT_EQ(fake::LiveObjects(), 3);  // the failed call made nothing

  fake::FailAlways("GdipSetPenDashArray", GenericError);
  // Counts GdipAlloc calls only, so the pen made in between does not use the failure up.
  fake::FailAlloc(1);
  GpPen* pen = MakePen(brush);
  const float dashes[] = {4, 2};
  EXPECT_EQ(GdipSetPenDashArray(pen, dashes, 2), GenericError);
  EXPECT_EQ(GdipSetPenDashArray(pen, dashes, 2), GenericError);
  EXPECT_TRUE(fake::Object(pen)->dashes.empty());
  EXPECT_EQ(GdipAlloc(16), nullptr);

  fake::Reset();  // forgets the failures
  // The pen dates from before the Reset and still works; only the injected failures are gone.
  EXPECT_EQ(GdipSetPenDashArray(pen, dashes, 2), Ok);
  EXPECT_EQ(fake::Object(pen)->dashes, std::vector<float>({4, 2}));
}

TEST_F(GdiplusFake, RefusesMissingOrStaleHandlesButRecordsTheCall) {
  GpGraphics* graphics = MakeGraphics();
  GpBrush* brush = MakeBrush();
  GpPen* pen = MakePen(brush);
  GpPen* deletedPen = MakePen(brush);
  GdipDeletePen(deletedPen);
  // Starts as a valid handle, so finding null afterwards proves that the refused creation cleared
  // it.
  GpPen* newPen = pen;
  GpFont* font = nullptr;
  GpGraphics* newGraphics = nullptr;
  Real size = 0;
  const PointF points[] = {{0, 0}, {1, 0}, {0, 1}};
  const RectF layout = {0, 0, 0, 0};
  // Taken after the setup, including the deleted pen, so that any change comes from the refused
  // calls.
  const int before = fake::LiveObjects();

  // The calls run while the table is initialized, and a braced list is evaluated from first to
  // last. Row i therefore matches the i-th of the newest recorded calls.
  const struct {
    const char* name;
    Status status;
  } cases[] = {
      {"GdipDrawLine", GdipDrawLine(graphics, nullptr, 0, 0, 1, 1)},
      {"GdipDrawLine", GdipDrawLine(nullptr, pen, 0, 0, 1, 1)},
      {"GdipDrawLine", GdipDrawLine(graphics, deletedPen, 0, 0, 1, 1)},
      {"GdipDrawLine", GdipDrawLine(graphics, reinterpret_cast<GpPen*>(brush), 0, 0, 1, 1)},  // wrong kind
      {"GdipFillPolygon", GdipFillPolygon(graphics, nullptr, points, 3, FillModeAlternate)},
      {"GdipDrawString", GdipDrawString(graphics, u"A", -1, nullptr, &layout, nullptr, brush)},
      {"GdipCreatePen2", GdipCreatePen2(nullptr, 1, UnitWorld, &newPen)},
      {"GdipCreateFont", GdipCreateFont(nullptr, 10, 0, UnitPixel, &font)},
      {"GdipCreateFromHDC", GdipCreateFromHDC(nullptr, &newGraphics)},
      {"GdipSetPenWidth", GdipSetPenWidth(nullptr, 9)},
      {"GdipGetFontSize", GdipGetFontSize(nullptr, &size)},
      {"GdipTranslateWorldTransform", GdipTranslateWorldTransform(nullptr, 1, 1, MatrixOrderAppend)},
      {"GdipDeleteBrush", GdipDeleteBrush(nullptr)},
  };
  // No other fake call may come between the table and this line, or the rows would be compared
  // with the wrong calls.
  const size_t firstCase = fake::Calls().size() - std::size(cases);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Several rows share a function name, so the index tells which one failed.
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].status, InvalidParameter);
    EXPECT_EQ(fake::Calls()[firstCase + i].name, cases[i].name);
    EXPECT_EQ(fake::Calls()[firstCase + i].status, InvalidParameter);
  }
  EXPECT_EQ(newPen, nullptr);
  EXPECT_EQ(newGraphics, nullptr);
  EXPECT_EQ(fake::LiveObjects(), before);
  EXPECT_EQ(fake::Object(pen)->width, 1.5f);

  // A second delete is refused and counted; the stale handle stays readable.
  EXPECT_EQ(GdipDeletePen(deletedPen), InvalidParameter);
  // The pen's first delete does not count, and neither does the null brush delete in the table.
  EXPECT_EQ(fake::DoubleDeletes(), 1);
  EXPECT_TRUE(fake::Object(deletedPen)->deleted);
  EXPECT_EQ(fake::Object(&dc), nullptr);
}

// Long runs free what was deleted; a handle of it is then refused as one
// the fake never made, and objects still alive are untouched.
TEST_F(GdiplusFake, ForgetDeletedFreesOnlyDeletedObjects) {
  GpMatrix* kept = nullptr;
  GpMatrix* dropped = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&kept), Ok);
  ASSERT_EQ(GdipCreateMatrix(&dropped), Ok);
  GdipDeleteMatrix(dropped);
  fake::ForgetDeleted();

  // Only the address is looked up. No object may be created between ForgetDeleted and these
  // checks, as it could land on the freed address and make the handle valid again.
  EXPECT_EQ(fake::Object(dropped), nullptr);
  EXPECT_EQ(GdipDeleteMatrix(dropped), InvalidParameter);
  // Unlike a stale handle whose object is still kept, this one has no record left to show it was
  // deleted, so it is refused without being counted.
  EXPECT_EQ(fake::DoubleDeletes(), 0);
  ASSERT_NE(fake::Object(kept), nullptr);
  EXPECT_EQ(GdipRotateMatrix(kept, 90, MatrixOrderPrepend), Ok);
  EXPECT_EQ(fake::LiveObjects(), 1);
  GdipDeleteMatrix(kept);
}

TEST_F(GdiplusFake, CountsLiveObjectsAndAllocationsSinceReset) {
  // Made before the Reset and released near the end, to show that releasing older objects and
  // memory leaves the new counts at 0 instead of pushing them to -1.
  GpBrush* older = MakeBrush();
  void* olderMemory = GdipAlloc(8);
  fake::Reset();
  EXPECT_EQ(fake::LiveObjects(), 0);
  EXPECT_EQ(fake::LiveAllocations(), 0);

  GpFontFamily* generic = nullptr;
  GpFontFamily* again = nullptr;
  GdipGetGenericFontFamilySansSerif(&generic);
  GdipGetGenericFontFamilySansSerif(&again);
  EXPECT_EQ(generic, again);  // one shared family
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(generic, 12, 0, UnitPixel, &font), Ok);
  EXPECT_EQ(fake::Object(font)->familyName, u"Generic Sans Serif");
  void* memory = GdipAlloc(8);
  EXPECT_EQ(fake::LiveObjects(), 1);  // the font; never the generic family
  EXPECT_EQ(fake::LiveAllocations(), 1);

  GdipDeleteFont(font);
  GdipDeleteFontFamily(generic);  // harmless: it stays usable
  GdipFree(memory);
  GdipFree(olderMemory);
  GdipDeleteBrush(older);
  EXPECT_EQ(fake::LiveObjects(), 0);
  EXPECT_EQ(fake::LiveAllocations(), 0);
  // Font creation needs a valid family, so success shows that the earlier delete did not
  // invalidate the generic one.
  EXPECT_EQ(GdipCreateFont(generic, 12, 0, UnitPixel, &font), Ok);
}

TEST_F(GdiplusFake, RecordsDrawStringTextToLengthOrNul) {
  GpGraphics* graphics = MakeGraphics();
  GpBrush* brush = MakeBrush();
  GpFontFamily* family = nullptr;
  GpFont* font = nullptr;
  GdipCreateFontFamilyFromName(u"Tahoma", nullptr, &family);
  GdipCreateFont(family, 8, 0, UnitPixel, &font);
  const RectF layout = {1, 2, 3, 4};
  GdipDrawString(graphics, u"KLM123", -1, font, &layout, nullptr, brush);
  GdipDrawString(graphics, u"KLM123", 3, font, &layout, nullptr, brush);

  const std::vector<fake::Call> calls = fake::CallsNamed("GdipDrawString");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, u"KLM123");
  EXPECT_EQ(calls[1].text, u"KLM");
  // The length comes first, then the layout's X, Y, Width and Height.
  EXPECT_EQ(calls[1].args, std::vector<double>({3, 1, 2, 3, 4}));
  // The absent string format keeps its place as a null, so positions in the list always match the
  // parameters.
  EXPECT_EQ(calls[1].handles, std::vector<const void*>({graphics, font, nullptr, brush}));
  EXPECT_EQ(fake::Object(font)->familyName, u"Tahoma");
}

TEST_F(GdiplusFake, MeasuresTextByItsModelToLengthOrNul) {
  GpGraphics* graphics = MakeGraphics();
  GpFontFamily* family = nullptr;
  GpFont* font = nullptr;
  GdipCreateFontFamilyFromName(u"Tahoma", nullptr, &family);
  // 6 points x 96 / 72 = 8 units.
  GdipCreateFont(family, 6, 0, UnitPoint, &font);  // an em of 8 units
  const RectF layout = {10, 20, 0, 0};
  RectF box = {};
  int32_t fitted = 0;
  int32_t lines = 0;
  ASSERT_EQ(GdipMeasureString(graphics, u"KLM123", -1, font, &layout, nullptr, &box, &fitted, &lines), Ok);
  // 8 x (6 x 0.5 + 1/3) is about 26.67. The layout's zero width and height neither limit the box
  // nor the number of fitted characters.
  EXPECT_FLOAT_EQ(box.Width, 8.0f * (3.0f + 1.0f / 3.0f));  // six half-ems and the padding
  // One line is 1.2 em high: 1.2 x 8 = 9.6.
  EXPECT_FLOAT_EQ(box.Height, 9.6f);
  EXPECT_EQ(box.X, 10.0f);
  EXPECT_EQ(fitted, 6);
  EXPECT_EQ(lines, 1);
  // The fitted and line counts are optional outputs. Two characters give 8 x (1 + 1/3), about
  // 10.67.
  ASSERT_EQ(GdipMeasureString(graphics, u"KLM123", 2, font, &layout, nullptr, &box, nullptr, nullptr), Ok);
  EXPECT_FLOAT_EQ(box.Width, 8.0f * (1.0f + 1.0f / 3.0f));
  EXPECT_EQ(fake::CallsNamed("GdipMeasureString")[1].text, u"KL");

  GdipDeleteFont(font);
  // Clears the previous measurement, so a width of 0 afterwards shows that the refused call wrote
  // nothing.
  box = {};
  EXPECT_EQ(GdipMeasureString(graphics, u"KLM123", -1, font, &layout, nullptr, &box, nullptr, nullptr),
            InvalidParameter);
  EXPECT_EQ(box.Width, 0.0f) << "a refused call leaves the box alone";
}

TEST_F(GdiplusFake, SilentModeRecordsAndAllocatesNothingWhileDrawing) {
  GpGraphics* graphics = MakeGraphics();
  GpBrush* brush = MakeBrush();
  GpPen* pen = MakePen(brush);
  GpFontFamily* family = nullptr;
  GpFont* font = nullptr;
  GpMatrix* matrix = nullptr;
  GdipGetGenericFontFamilySansSerif(&family);
  GdipCreateFont(family, 8, 0, UnitPixel, &font);
  GdipCreateMatrix(&matrix);
  fake::FailAlways("GdipSetStringFormatAlign", GenericError);  // pending failures are searched on every call
  // Comes after all the setup, because creation calls allocate even in silent mode. It is not
  // switched back here; the Reset in the next SetUp does that.
  fake::SetRecording(false);
  const size_t recorded = fake::Calls().size();

  PointF points[] = {{0, 0}, {10, 0}, {0, 10}};
  const RectF layout = {0, 0, 0, 0};
  // Keep assertions out of the armed stretch: gtest may allocate, and that would be counted too.
  countAllocations = true;
  GdipDrawLine(graphics, pen, 0, 0, 1, 1);
  GdipFillPolygon(graphics, brush, points, 3, FillModeAlternate);
  // The text is too long for the inline buffer of common string implementations, so copying it
  // into a string would show up as an allocation.
  GdipDrawString(graphics, u"A rather long label text", -1, font, &layout, nullptr, brush);
  GdipRotateMatrix(matrix, 90, MatrixOrderPrepend);
  GdipTransformMatrixPoints(matrix, points, 3);
  GdipSetPenWidth(pen, 3);
  countAllocations = false;

  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(fake::Calls().size(), recorded);
  EXPECT_EQ(fake::Object(pen)->width, 3);  // objects still change
  // The quarter turn takes (10,0) to (0,10), so the matrix was really rotated and applied while
  // silent.
  EXPECT_NEAR(points[1].Y, 10, 1e-4);
}

}  // namespace
