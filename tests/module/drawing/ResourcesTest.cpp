// A scope's pens, brushes, fonts and string format: how they are made on the
// first frame, how widths follow the draw parameters, the font fallback,
// failures, and release.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GdiplusFake.h"
#include "ScopeHarness.h"
#include "core/ModuleState.h"
#include "drawing/ScopeResources.h"
#include "scope/targets/AltitudeBand.h"

namespace {

using fake::Call;
using fake::FakeObject;

// Returns a shared empty object instead of null, so callers can read fields such as width or color
// from the result without a null check. An unknown handle therefore shows up as a mismatch in an
// expectation and does not crash the test.
const FakeObject& Obj(const void* handle) {
  static const FakeObject none{};  // a graphics object: described as "?"
  const FakeObject* object = fake::Object(handle);
  return object != nullptr ? *object : none;
}

// Pads to eight upper-case digits, which the expected strings rely on. The buffer has room for
// those digits and the terminator.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Cuts each 16-bit unit down to a char, which is lossless only for ASCII. That is enough for the
// family names compared here.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// What a created object is, in a few words: "pen FFB4B4B4 2".
std::string Describe(const void* handle) {
  const FakeObject& o = Obj(handle);
  switch (o.kind) {
    case fake::Kind::Brush: return "brush " + Hex(o.color);
    // std::to_string writes six decimals, so 2.0 becomes "2.000000" and the first three characters
    // give "2.0". A width of 10 or more would read "10.", so this form suits only widths below
    // ten.
    case fake::Kind::Pen: return "pen " + Hex(o.color) + " " + std::to_string(o.width).substr(0, 3);
    // The size is cut to a whole number, so 10.5 would also read as 10. Tests that care about the
    // exact size compare emSize as well.
    case fake::Kind::Font: return "font " + Narrow(o.familyName) + " " + std::to_string(int(o.emSize));
    case fake::Kind::StringFormat: return "format";
    default: return "?";
  }
}

// Handles made by successful calls of that name, in order.
std::vector<const void*> Made(const std::string& name) {
  // Failed calls are left out, so a position in the result matches the creation order only when no
  // call of that name failed. The list is read from the call log, which fake::Reset empties, so
  // callers that need the handles later must take them before a reset.
  std::vector<const void*> made;
  for (const Call& call : fake::CallsNamed(name))
    if (call.status == gdip::Ok) made.push_back(call.result);
  return made;
}

// Pens in creation order: BackgroundPen, the five AltitudePens, MeasurePen.
struct Pens {
  // Takes a snapshot of the call log, so a Pens must be built after the first frame and before any
  // fake::Reset. The accessors count on all seven pens having been made: one failed pen would
  // shift the later indices, and at() throws once an index runs past the end.
  Pens() : all(Made("GdipCreatePen2")) {}
  std::vector<const void*> all;
  const void* background() const { return all.at(0); }
  // Band 0 is at index 1, just after the background pen, and band 4 at index 5, which leaves index
  // 6 for the measuring pen.
  const void* altitude(int band) const { return all.at(1 + band); }
  const void* measure() const { return all.at(6); }
};

// Resources made in this process, without a host: for the records' own
// statuses, which the loaded module keeps to itself. Made as a scope makes
// them on its first frame: pens 2.0 wide, fonts of 10 and 6 points.
class LocalResources : public ::testing::Test {
 protected:
  // Clears both the fake's log and the module's state, because these tests share one process and
  // would otherwise see what an earlier test left behind.
  void SetUp() override {
    fake::Reset();
    pelmora::ResetModuleState();
  }
  static void CreateAsAScopeDoes(pelmora::ScopeResources& resources) { resources.Create(2.0f, 2.0f, 10.0f, 6.0f); }
};

// Checks both sides of each band edge. The upper edge belongs to the lower band: 10000 ft is still
// band 0 and 10001 ft is band 1. The int32 extremes must land in the first and last band, not
// outside the arrays.
TEST_F(LocalResources, AltitudeBandsAndTheirColours) {
  pelmora::ScopeResources resources;
  CreateAsAScopeDoes(resources);
  const struct {
    int32_t altitudeFeet;
    int band;
    gdip::Argb color;
  } cases[] = {
      {INT32_MIN, 0, 0xFFFF6E00}, {-1000, 0, 0xFFFF6E00}, {0, 0, 0xFFFF6E00},     {10000, 0, 0xFFFF6E00},
      {10001, 1, 0xFFFF9600},     {20000, 1, 0xFFFF9600}, {20001, 2, 0xFFFFC800}, {30000, 2, 0xFFFFC800},
      {30001, 3, 0xFFFFFF00},     {40000, 3, 0xFFFFFF00}, {40001, 4, 0xFFC8FF00}, {INT32_MAX, 4, 0xFFC8FF00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.altitudeFeet << " ft");
    const int band = pelmora::AltitudeBand(c.altitudeFeet);
    // An assertion and not an expectation, because band indexes the brush and pen arrays on the
    // next lines and a wrong value could read past their ends.
    ASSERT_EQ(band, c.band);
    EXPECT_EQ(Obj(resources.altitudeBrushes[band]->handle).color, c.color);
    EXPECT_EQ(Obj(resources.altitudePens[band]->handle).color, c.color);
    // The pen must be built from the very brush held in the same slot, not merely from one of
    // equal colour.
    EXPECT_EQ(Obj(resources.altitudePens[band]->handle).brush, resources.altitudeBrushes[band]->handle);
  }
}

// Rebuilds the creation order from the call log and compares it with a fixed list. The list has 19
// entries for 18 members: eight brushes, seven pens, two fonts and the format, plus the dash call,
// which changes an existing pen.
TEST(Resources, FirstFrameCreatesTheSetInOrder) {
  ScopeHarness harness;
  ASSERT_TRUE(harness.Frame());

  std::vector<std::string> made;
  for (const Call& call : fake::Calls()) {
    // This call makes no object, so the entry describes the pen it was given. Its place in the
    // list shows that the dashes are set right after the measuring pen is made.
    if (call.name == "GdipSetPenDashArray") {
      made.push_back("dashes " + Describe(call.handles[0]));
    } else if (call.name == "GdipCreateSolidFill" || call.name == "GdipCreatePen2" || call.name == "GdipCreateFont" ||
               call.name == "GdipCreateStringFormat") {
      made.push_back(Describe(call.result));
    }
  }
  // Pens are made 2.0 wide and in world units.
  const std::vector<std::string> expected = {
      "brush FFB4B4B4",          "brush 3232FF32",   "pen FFB4B4B4 2.0", "brush FFFF6E00",   "brush FFFF9600",
      "brush FFFFC800",          "brush FFFFFF00",   "brush FFC8FF00",   "pen FFFF6E00 2.0", "pen FFFF9600 2.0",
      "pen FFFFC800 2.0",        "pen FFFFFF00 2.0", "pen FFC8FF00 2.0", "brush FF00FFFF",   "pen FF00FFFF 2.0",
      "dashes pen FF00FFFF 2.0", "font Tahoma 10",   "font Tahoma 6",    "format",
  };
  EXPECT_EQ(made, expected);
  for (const Call& pen : fake::CallsNamed("GdipCreatePen2")) EXPECT_EQ(pen.args.at(1), gdip::UnitWorld);
  for (const Call& font : fake::CallsNamed("GdipCreateFont")) {
    EXPECT_EQ(font.args.at(1), gdip::FontStyleRegular);
    EXPECT_EQ(font.args.at(2), gdip::UnitPoint);
  }
  const std::vector<Call> format = fake::CallsNamed("GdipCreateStringFormat");
  ASSERT_EQ(format.size(), 1u);
  EXPECT_EQ(format[0].args, (std::vector<double>{0, 0}));

  // The measuring pen: a one-width dash and a four-width gap.
  const Pens pens;
  const std::vector<Call> dashes = fake::CallsNamed("GdipSetPenDashArray");
  ASSERT_EQ(dashes.size(), 1u);
  EXPECT_EQ(dashes[0].handles[0], pens.measure());
  EXPECT_EQ(Obj(pens.measure()).dashes, (std::vector<float>{1.0f, 4.0f}));

  // Nothing is made again on later frames.
  fake::Reset();
  // The log was just emptied, so a zero count below covers this second frame alone.
  ASSERT_TRUE(harness.Frame());
  for (const char* name : {"GdipCreateSolidFill", "GdipCreatePen2", "GdipCreateFont", "GdipCreateStringFormat"}) {
    EXPECT_EQ(fake::CountOf(name), 0u) << name;
  }
}

// Thickness drives the five altitude pens and BckThickness the background pen, while the measuring
// pen keeps its 2.0 throughout. Counting the GdipSetPenWidth calls also shows that a pen is
// touched only when its width differs from the wanted one.
TEST(Resources, PenWidthsFollowTheirOwnParameters) {
  ScopeHarness harness;
  harness.parameters.thickness = 3.5;
  ASSERT_TRUE(harness.Frame());
  const Pens pens;

  // Reads the live widths from the fake on each call, so the same lambda serves every frame. The
  // order is altitude bands 0 to 4, then background, then measuring pen, and the expected lists
  // follow it.
  auto widths = [&] {
    std::vector<float> w;
    for (int band = 0; band < 5; ++band) w.push_back(Obj(pens.altitude(band)).width);
    w.push_back(Obj(pens.background()).width);
    w.push_back(Obj(pens.measure()).width);
    return w;
  };
  // Made 2.0 wide, the altitude pens reach 3.5 before anything is drawn.
  EXPECT_EQ(widths(), (std::vector<float>{3.5f, 3.5f, 3.5f, 3.5f, 3.5f, 2.0f, 2.0f}));
  std::vector<const void*> changed;
  for (const Call& call : fake::CallsNamed("GdipSetPenWidth")) changed.push_back(call.handles[0]);
  // Exactly five calls, in band order. The background and measuring pens already have their width
  // of 2.0 and get no call.
  EXPECT_EQ(changed, (std::vector<const void*>{pens.altitude(0), pens.altitude(1), pens.altitude(2), pens.altitude(3),
                                               pens.altitude(4)}));

  // The rows build on each other because they run on one harness. The first changes only the
  // background pen from 2.0 to 5.0, one call; the second takes the altitude pens from 3.5 to 1.0,
  // five calls; the third repeats it and needs none. Reordering the rows would change the expected
  // counts.
  const struct {
    const char* what;
    double thickness;
    double bckThickness;
    std::vector<float> widths;
    size_t widthCalls;
  } frames[] = {
      {"BckThickness 5", 3.5, 5.0, {3.5f, 3.5f, 3.5f, 3.5f, 3.5f, 5.0f, 2.0f}, 1},
      {"Thickness 1", 1.0, 5.0, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 5.0f, 2.0f}, 5},
      {"unchanged", 1.0, 5.0, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 5.0f, 2.0f}, 0},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.what);
    harness.parameters.thickness = f.thickness;
    harness.parameters.bckThickness = f.bckThickness;
    // Counts by difference instead of resetting the log, since the final check still needs the
    // creation calls of the first frame.
    const size_t before = fake::CountOf("GdipSetPenWidth");
    ASSERT_TRUE(harness.Frame());
    EXPECT_EQ(widths(), f.widths);
    EXPECT_EQ(fake::CountOf("GdipSetPenWidth") - before, f.widthCalls);
  }
  EXPECT_EQ(Made("GdipCreatePen2").size(), 7u);  // changed in place, never re-made
}

// The sizes are read once, when the fonts are made. Without a reader, or with a reader that
// supplies no sizes, the fonts get 10 and 6 points.
TEST(Resources, FontSizesComeFromTheFirstFrameOnly) {
  const struct {
    const char* what;
    bool reader;
    std::optional<double> range, label;
    float rangePoints, labelPoints;
  } cases[] = {
      {"no reader", false, {}, {}, 10.0f, 6.0f},
      {"no font sizes supplied", true, {}, {}, 10.0f, 6.0f},
      {"12 and 8", true, 12.0, 8.0, 12.0f, 8.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopeHarness harness;
    // At this zoom the rings and their labels are drawn, which gives the GdipDrawString calls
    // examined at the end of the case.
    harness.SetZoom(6);
    harness.parameters.rangeFontSize = c.range;
    harness.parameters.labelFontSize = c.label;
    ASSERT_TRUE(c.reader ? harness.Frame() : harness.FrameWithoutReader());
    // Copied before the log is reset below. The range font is made first and the label font
    // second.
    const std::vector<const void*> fonts = Made("GdipCreateFont");
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(Describe(fonts[0]), "font Tahoma " + std::to_string(int(c.rangePoints)));
    EXPECT_EQ(Obj(fonts[0]).emSize, c.rangePoints);
    EXPECT_EQ(Obj(fonts[1]).emSize, c.labelPoints);

    // A later change of the sizes makes no new font; labels keep the first.
    fake::Reset();
    harness.parameters.rangeFontSize = 14.0;
    harness.parameters.labelFontSize = 9.0;
    // This frame has a reader in all three cases, so even a scope whose first frame had none must
    // ignore sizes that arrive later.
    ASSERT_TRUE(harness.Frame());
    EXPECT_EQ(fake::CountOf("GdipCreateFont"), 0u);
    const std::vector<Call> labels = fake::CallsNamed("GdipDrawString");
    ASSERT_FALSE(labels.empty());
    // Index 1 of the handles of GdipDrawString is the font, so the ring label must still use the
    // range font from the first frame.
    EXPECT_EQ(labels[0].handles[1], fonts[0]);
  }
}

// The fallback is decided for each font on its own. It applies when the Tahoma family cannot be
// made and also when the family exists but no font can be made from it. In the second case only
// the first font call fails, so the range font is generic while the label font is still Tahoma.
TEST(Resources, FontsFallBackToTheGenericSansSerifFamily) {
  const struct {
    const char* what;
    std::function<void()> inject;
    const char* rangeFamily;
    const char* labelFamily;
    size_t namedFamilies;  // made by name over both scopes
  } cases[] = {
      {"no Tahoma", [] { fake::FailAlways("GdipCreateFontFamilyFromName", gdip::FontFamilyNotFound); },
       "Generic Sans Serif", "Generic Sans Serif", 0},
      {"no font from Tahoma", [] { fake::FailCall("GdipCreateFont", gdip::GenericError, 1); }, "Generic Sans Serif",
       "Tahoma", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopeHarness harness(false);
    // Injected before the chain is built, so that the failure is in place for whatever the scope
    // creates.
    c.inject();
    harness.chain = harness.NewChain();
    ASSERT_TRUE(harness.Frame());
    const std::vector<const void*> fonts = Made("GdipCreateFont");
    // Made skips the failed attempt, so this is two even in the case where the range font needed a
    // second call.
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(Narrow(Obj(fonts[0]).familyName), c.rangeFamily);
    EXPECT_EQ(Narrow(Obj(fonts[1]).familyName), c.labelFamily);
    EXPECT_EQ(Obj(fonts[0]).emSize, 10.0f);
    EXPECT_EQ(Obj(fonts[1]).emSize, 6.0f);

    // Every family made by name is released; the generic one is fetched
    // once for the module, shared by a second scope, and never released.
    std::unique_ptr<sim::ScopeChain> second = harness.NewChain();
    // The second scope draws while the first is still alive, so GDI+ is not shut down in between
    // and the generic family can be shared.
    ASSERT_TRUE(second->Draw(ScopeHarness::kDc, 626, 552, &harness.parameters));
    second.reset();
    harness.chain.reset();
    EXPECT_EQ(fake::CountOf("GdipGetGenericFontFamilySansSerif"), 1u);
    const std::vector<const void*> named = Made("GdipCreateFontFamilyFromName");
    std::vector<const void*> deleted;
    for (const Call& call : fake::CallsNamed("GdipDeleteFontFamily")) deleted.push_back(call.handles[0]);
    EXPECT_EQ(deleted, named);
    // Each scope asks for Tahoma once per font, so two scopes make four families. The one whose
    // font failed counts too, and must be released like the others. When the name is not found,
    // none is made and none may be deleted.
    EXPECT_EQ(named.size(), c.namedFamilies);
    EXPECT_EQ(fake::LiveObjects(), 0);
  }
}

// The generic family belongs to the GDI+ session it came from: once the last
// scope has shut GDI+ down, a new scope must not use the old handle.
TEST(Resources, GenericFamilyIsFetchedAgainAfterTheLastScopeWent) {
  // The only scope is destroyed at the end of each round, so the second round starts a new GDI+
  // session and has to fetch the family again. This gives two fetches, where two overlapping
  // scopes share one.
  ScopeHarness harness(false);
  fake::FailAlways("GdipCreateFontFamilyFromName", gdip::FontFamilyNotFound);
  for (int scope = 0; scope < 2; ++scope) {
    harness.chain = harness.NewChain();
    ASSERT_TRUE(harness.Frame());
    harness.chain.reset();
  }
  EXPECT_EQ(fake::CountOf("GdipGetGenericFontFamilySansSerif"), 2u);
}

// With neither Tahoma nor the generic family there is nothing to make a font from, so
// GdipCreateFont is not even called. The frame must still succeed and lose no more than its two
// labels.
TEST(Resources, WithoutAnyFamilyTheRingLabelsAreMissing) {
  ScopeHarness harness(false);
  fake::FailAlways("GdipCreateFontFamilyFromName", gdip::FontFamilyNotFound);
  fake::FailAlways("GdipGetGenericFontFamilySansSerif", gdip::GenericError);
  harness.chain = harness.NewChain();
  harness.SetZoom(6);
  ASSERT_TRUE(harness.Frame());

  EXPECT_EQ(fake::CountOf("GdipCreateFont"), 0u);
  // The rings are drawn; their labels go to GDI+ without a font and fail.
  for (const Call& ring : fake::CallsNamed("GdipDrawEllipse")) EXPECT_EQ(ring.status, gdip::Ok);
  const std::vector<Call> labels = fake::CallsNamed("GdipDrawString");
  ASSERT_EQ(labels.size(), 2u);
  for (const Call& label : labels) {
    EXPECT_EQ(label.handles[1], nullptr);
    EXPECT_NE(label.status, gdip::Ok);
  }
  EXPECT_EQ(fake::CountOf("GdipGetGenericFontFamilySansSerif"), 1u);  // not asked again for LabelFont
}

// Each failing creation call leaves its status in the member's record.
TEST_F(LocalResources, FailedCreationKeepsItsStatusInTheRecord) {
  using Member = std::function<std::pair<const void*, gdip::Status>(const pelmora::ScopeResources&)>;
  // Wraps a picker for one member into a function that returns its handle and last status. Casting
  // the handle to const void* lets brushes, pens, fonts and the format share the single Member
  // type.
  auto of = [](auto pick) -> Member {
    return [pick](const pelmora::ScopeResources& r) {
      const auto& record = pick(r);
      return std::make_pair(static_cast<const void*>(record->handle), record->lastStatus);
    };
  };
  // The pickers return auto& because a plain auto would return a copy of the member instead of a
  // reference into the resources.
  const Member backgroundBrush = of([](const pelmora::ScopeResources& r) -> auto& { return r.backgroundBrush; });
  const Member backgroundPen = of([](const pelmora::ScopeResources& r) -> auto& { return r.backgroundPen; });
  const Member measurePen = of([](const pelmora::ScopeResources& r) -> auto& { return r.measurePen; });
  const Member rangeFont = of([](const pelmora::ScopeResources& r) -> auto& { return r.rangeFont; });
  const Member labelFormat = of([](const pelmora::ScopeResources& r) -> auto& { return r.labelFormat; });

  // Where a case fails call number 1, it hits the member it reads: the background brush and
  // background pen are the first of their kind to be made. handleMade tells a creation that failed
  // from a later step that failed on an existing object, as with the dash array.
  const struct {
    const char* what;
    std::function<void()> inject;
    Member member;
    bool handleMade;
    gdip::Status status;
  } cases[] = {
      {"brush", [] { fake::FailCall("GdipCreateSolidFill", gdip::OutOfMemory, 1); }, backgroundBrush, false,
       gdip::OutOfMemory},
      {"pen", [] { fake::FailCall("GdipCreatePen2", gdip::GenericError, 1); }, backgroundPen, false,
       gdip::GenericError},
      // The pen exists and draws solid lines.
      {"dash array", [] { fake::FailCall("GdipSetPenDashArray", gdip::InvalidParameter, 1); }, measurePen, true,
       gdip::InvalidParameter},
      {"font from either family", [] { fake::FailAlways("GdipCreateFont", gdip::GenericError); }, rangeFont, false,
       gdip::GenericError},
      {"no family at all",
       [] {
         // The two calls fail with different codes to show which one is kept: the record ends with
         // OutOfMemory from the generic family, not FontFamilyNotFound from the lookup by name.
         fake::FailAlways("GdipCreateFontFamilyFromName", gdip::FontFamilyNotFound);
         fake::FailAlways("GdipGetGenericFontFamilySansSerif", gdip::OutOfMemory);
       },
       rangeFont, false, gdip::OutOfMemory},
      {"string format", [] { fake::FailCall("GdipCreateStringFormat", gdip::GenericError, 1); }, labelFormat, false,
       gdip::GenericError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both resets come before the injection and the creation, so each case starts with fresh
    // module state and an empty log.
    fake::Reset();
    pelmora::ResetModuleState();
    pelmora::ScopeResources resources;
    c.inject();
    CreateAsAScopeDoes(resources);
    const auto [handle, status] = c.member(resources);
    EXPECT_EQ(handle != nullptr, c.handleMade);
    EXPECT_EQ(status, c.status);
  }
}

// Records that cannot be allocated stay empty: the scope draws without them
// and releases everything it did make.
TEST(Resources, MissingRecordMemorySkipsOnlyThatMember) {
  // First-frame allocations: the graphics record, then the 18 members.
  constexpr int kFirstFrameAllocations = 19;
  // Fails each of the 19 allocations in turn, with a new harness every time, so that each member
  // is missing once while all the others are present.
  for (int nth = 1; nth <= kFirstFrameAllocations; ++nth) {
    SCOPED_TRACE(testing::Message() << "allocation " << nth);
    ScopeHarness harness;
    harness.SetZoom(6);
    // The sweep is switched on so that the frame draws more, with one record missing.
    harness.parameters.sweep = true;
    fake::FailAlloc(nth);
    ASSERT_TRUE(harness.Frame());
    // The failed request is counted as well, so 19 shows that creation went on to the remaining
    // members and did not stop at the gap.
    EXPECT_EQ(fake::CountOf("GdipAlloc"), static_cast<size_t>(kFirstFrameAllocations));
    // A second frame must also cope with the record that stayed empty.
    ASSERT_TRUE(harness.Frame());
    harness.chain.reset();
    EXPECT_EQ(fake::LiveObjects(), 0);
    EXPECT_EQ(fake::LiveAllocations(), 0);
    EXPECT_EQ(fake::DoubleDeletes(), 0);
  }

  // Without the grey brush's record the grey pen is asked of GDI+ from no
  // brush and fails; rings, labels and lines fail with it, nothing else.
  ScopeHarness harness;
  harness.SetZoom(6);
  // Allocation 1 is the graphics record, so number 2 is the first member, the grey background
  // brush.
  fake::FailAlloc(2);
  ASSERT_TRUE(harness.Frame());
  const std::vector<Call> pens = fake::CallsNamed("GdipCreatePen2");
  // All seven pens are still asked for. The first request fails, which leaves the six successful
  // ones counted at the end.
  ASSERT_EQ(pens.size(), 7u);
  EXPECT_EQ(pens[0].handles[0], nullptr);
  EXPECT_EQ(pens[0].status, gdip::InvalidParameter);
  // Two rings, two labels and twelve lines depend on the grey pen or brush. For GdipDrawString the
  // index is 3, the brush, since index 1 holds the font, which is present here.
  const struct {
    const char* name;
    size_t handleIndex;  // of the pen or brush
    size_t count;
  } ungrey[] = {{"GdipDrawEllipse", 1, 2}, {"GdipDrawString", 3, 2}, {"GdipDrawLine", 1, 12}};
  for (const auto& u : ungrey) {
    size_t failed = 0;
    for (const Call& call : fake::CallsNamed(u.name)) {
      // Adds 1 only when the handle is null and the call was refused for it, so calls made with a
      // valid pen or brush do not count.
      failed += call.handles[u.handleIndex] == nullptr && call.status == gdip::InvalidParameter;
    }
    EXPECT_EQ(failed, u.count) << u.name;
  }
  EXPECT_EQ(Made("GdipCreatePen2").size(), 6u);
}

// What the scope's teardown deletes, in order: the graphics objects and
// GDI+'s shutdown by name, the pens, brushes, fonts and formats made on
// the frames before by their descriptions.
std::vector<std::string> ReleasedOnTeardown(ScopeHarness& harness) {
  std::vector<const void*> members;
  for (const char* name : {"GdipCreateSolidFill", "GdipCreatePen2", "GdipCreateFont", "GdipCreateStringFormat"}) {
    for (const void* handle : Made(name)) members.push_back(handle);
  }
  std::vector<std::string> descriptions;
  for (const void* handle : members) descriptions.push_back(Describe(handle));  // before they are deleted

  fake::Reset();
  harness.chain.reset();
  std::vector<std::string> released;
  for (const Call& call : fake::Calls()) {
    if (call.name == "GdipDeleteGraphics" || call.name == "GdiplusShutdown") released.push_back(call.name);
    if (call.name != "GdipDeletePen" && call.name != "GdipDeleteBrush" && call.name != "GdipDeleteFont" &&
        call.name != "GdipDeleteStringFormat")
      continue;
    EXPECT_EQ(call.status, gdip::Ok);
    for (size_t i = 0; i < members.size(); ++i) {
      if (members[i] == call.handles[0]) released.push_back(descriptions[i]);
    }
  }
  return released;
}

TEST(Resources, TeardownReleasesInMemberOrder) {
  ScopeHarness harness;
  ASSERT_TRUE(harness.Frame());
  const std::vector<std::string> released = ReleasedOnTeardown(harness);
  const std::vector<std::string> expected = {
      "GdipDeleteGraphics", "pen FFFF6E00 2.0", "pen FFFF9600 2.0", "pen FFFFC800 2.0", "pen FFFFFF00 2.0",
      "pen FFC8FF00 2.0",   "pen FFB4B4B4 2.0", "pen FF00FFFF 2.0", "brush FFFF6E00",   "brush FFFF9600",
      "brush FFFFC800",     "brush FFFFFF00",   "brush FFC8FF00",   "brush FFB4B4B4",   "brush 3232FF32",
      "brush FF00FFFF",     "font Tahoma 10",   "font Tahoma 6",    "format",           "GdiplusShutdown",
  };
  EXPECT_EQ(released, expected);
  EXPECT_EQ(fake::CountOf("GdipFree"), 19u);  // the graphics record and the 18 members
}

// The conflict alert's red, made on the first frame that shows the alert,
// goes after all the others and before GDI+ is shut down: its pen (at the
// trace width the frames left it), its thin pair pen, then its brush.
TEST(Resources, TeardownReleasesTheAlertsRedLast) {
  ScopeHarness harness;
  harness.SetZoom(13);
  harness.host.SetVariable("Pelmora_ConflictAlert", 1.0);
  ASSERT_TRUE(harness.Frame());
  harness.parameters.thickness = 3.0;
  ASSERT_TRUE(harness.Frame());
  const std::vector<std::string> released = ReleasedOnTeardown(harness);
  ASSERT_GE(released.size(), 4u);
  const std::vector<std::string> last(released.end() - 4, released.end());
  EXPECT_EQ(last,
            (std::vector<std::string>{"pen FFFF0000 3.0", "pen FFFF0000 1.0", "brush FFFF0000", "GdiplusShutdown"}));
  EXPECT_EQ(released.size(), 23u);  // the 20 of a scope without the alert, and the alert's three
  EXPECT_EQ(fake::CountOf("GdipFree"), 22u);
}

// The members are made on the first real frame, so a scope that had none must free nothing. A
// frame with a null device context does not count as one. GDI+ itself is still shut down once,
// because its session belongs to the scope and not to the frame.
TEST(Resources, ScopeWithoutAFrameHasNothingToRelease) {
  const struct {
    const char* what;
    bool nullDcFrame;
  } cases[] = {{"never drawn", false}, {"drawn only into a null device context", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopeHarness harness;
    harness.SetZoom(6);
    if (c.nullDcFrame) harness.Frame(626, 552, nullptr);
    harness.chain.reset();
    EXPECT_EQ(fake::CountOf("GdiplusShutdown"), 1u);
    EXPECT_EQ(fake::CountOf("GdipAlloc"), 0u);
    EXPECT_EQ(fake::CountOf("GdipFree"), 0u);
    for (const char* name :
         {"GdipDeleteGraphics", "GdipDeletePen", "GdipDeleteBrush", "GdipDeleteFont", "GdipDeleteStringFormat"}) {
      EXPECT_EQ(fake::CountOf(name), 0u) << name;
    }
  }
}

}  // namespace
