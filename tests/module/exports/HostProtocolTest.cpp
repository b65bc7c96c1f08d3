// The module as the panel system sees it: exported records, start and stop,
// and the reference-counted objects, called through the simulator's own view
// of their slot tables.
#include <cstring>
#include <string>

#include "ScopeHarness.h"
#include "TrafficStandIns.h"

namespace {

// The exported records as laid out for this platform (32-bit fields, natural
// alignment for addresses).
struct LinkageView {
  uint32_t identifier;
  void* moduleInit;
  void* moduleDeinit;
  uint32_t reserved12;
  uint32_t reserved16;
  uint32_t fixedValue;
  void* gaugeHeaders[1];
};

// One import entry followed by its terminator pair. With natural alignment each 32-bit identifier
// is padded up to its pointer, so the fields must stay in this order and at these widths to line
// up with the module's record.
struct ImportTableView {
  uint32_t identifier;
  void* services;
  uint32_t terminatorIdentifier;
  void* terminatorPointer;
};

TEST(ModuleExports, RecordsHoldTheirFixedValuesAndTheServiceTable) {
  ScopeHarness harness(false);
  const auto* linkage = static_cast<const LinkageView*>(harness.module->LinkageRecord());
  EXPECT_EQ(linkage->identifier, 0x13u);
  EXPECT_NE(linkage->moduleInit, nullptr);
  EXPECT_NE(linkage->moduleDeinit, nullptr);
  EXPECT_EQ(linkage->reserved12, 0u);
  EXPECT_EQ(linkage->reserved16, 0u);
  EXPECT_EQ(linkage->fixedValue, 0x900u);
  EXPECT_EQ(linkage->gaugeHeaders[0], nullptr);

  const auto* imports = static_cast<const ImportTableView*>(harness.module->ImportTableRecord());
  EXPECT_EQ(imports->identifier, 0x0Fu);
  // Compared by address: the record has to point at the host's own table, not at a copy with the
  // same contents.
  EXPECT_EQ(imports->services, harness.host.ServiceTable());
  EXPECT_EQ(imports->terminatorIdentifier, 0u);
  EXPECT_EQ(imports->terminatorPointer, nullptr);
}

// Loads the module by hand instead of through the harness, because init has to be called once
// before Start, while the import record still has no service table.
TEST(ModuleExports, InitRegistersOnceAndOnlyWithAServiceTable) {
  sim::PanelHost host;
  std::string error;
  auto module = sim::HostedModule::Load(host, PELMORA_FAKE_MODULE, error);
  ASSERT_TRUE(module) << error;
  // The record stores the entry point as a plain address, so it is cast back to a function without
  // parameters or result before the call.
  auto init = reinterpret_cast<void (*)()>(reinterpret_cast<const LinkageView*>(module->LinkageRecord())->moduleInit);

  init();  // Panels still null
  EXPECT_EQ(host.ServiceCalls(sim::kRegisterNamedCallback), 0);
  EXPECT_EQ(module->Callback(), nullptr);

  module->Start();
  EXPECT_EQ(host.ServiceCalls(sim::kInitializeSimVariable), 4)
      << "latitude, longitude, clock and magnetic variation, as soon as the table is known";
  EXPECT_EQ(host.ServiceCalls(sim::kReadSimVariable), 0);
  // A repeated init after Start must change nothing. The count of 1 below covers both calls
  // together, and the four variable records are not initialized a second time.
  init();
  EXPECT_EQ(host.ServiceCalls(sim::kRegisterNamedCallback), 1);
  EXPECT_EQ(host.ServiceCalls(sim::kInitializeSimVariable), 4) << "each record once";
  ASSERT_NE(module->Callback(), nullptr);

  module->Stop();
  EXPECT_EQ(module->Callback(), nullptr) << "deinit removes the registration";
}

// The stand-in host's side of the token records: a read of a record it has
// not initialized (or whose cell fields were overwritten) writes nothing and
// is counted, which every harness checks at its end.
TEST(PanelServices, ReadsOnlyRecordsTheHostInitialized) {
  sim::PanelHost host;
  host.SetSimVariable(sim::kTokenMagneticVariation, 7.5);
  // The service table is an array of untyped addresses indexed by the service constants; each slot
  // is cast to its signature before use.
  auto* const* table = static_cast<void* const*>(host.ServiceTable());
  auto initialize = reinterpret_cast<void (*)(sim::SimVariableRecord*)>(table[sim::kInitializeSimVariable]);
  auto read = reinterpret_cast<void (*)(sim::SimVariableRecord*)>(table[sim::kReadSimVariable]);

  // Both cell fields are zero, so the host has not initialized this record. The value -1.0 differs
  // from the 7.5 set above, which shows whether a read wrote anything.
  sim::SimVariableRecord record = {sim::kTokenMagneticVariation, 0, 0, -1.0, 0, 0};
  read(&record);
  // The braces make a temporary double, so the macro's reference parameter binds to that and not
  // to the record's field.
  EXPECT_EQ(double{record.value}, -1.0);
  EXPECT_EQ(host.UninitializedReads(), 1);

  initialize(&record);
  EXPECT_NE(record.cell, 0);
  read(&record);
  EXPECT_EQ(double{record.value}, 7.5);
  EXPECT_EQ(host.UninitializedReads(), 1);

  // Borrows the valid cell of the first record under a different token. A nonzero cell is not
  // enough: it must belong to the token, so this read is refused and the count goes from 1 to 2.
  sim::SimVariableRecord other = {sim::kTokenOwnLatitude, record.cell, record.cellType, -1.0, 0, 0};
  read(&other);
  EXPECT_EQ(double{other.value}, -1.0) << "another token's cell";
  EXPECT_EQ(host.UninitializedReads(), 2);
}

TEST(PanelCallback, QueryByNameIgnoresLetterCaseOnly) {
  ScopeHarness harness(false);
  sim::PanelCallbackSlots* panel = harness.module->Callback();
  ASSERT_NE(panel, nullptr);
  // One letter short and one letter long rule out a prefix match in either direction; empty and
  // null names must give null.
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"PELMORA", true},   {"pelmora", true}, {"PeLmOrA", true}, {"PELMOR", false},
      {"PELMORAS", false}, {"", false},       {nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(panel->QueryByName(c.name), c.found ? static_cast<void*>(panel) : nullptr)
        << (c.name ? c.name : "(null)");
  }
  EXPECT_EQ(panel->Slot3(), 1);
}

TEST(PanelCallback, PropertyIdsNamesAndUnits) {
  ScopeHarness harness(false);
  sim::PanelCallbackSlots* panel = harness.module->Callback();
  ASSERT_NE(panel, nullptr);

  const struct {
    const char* name;
    int32_t id;  // -1: no such property
  } ids[] = {
      {"floatval", 0}, {"FLOATVAL", 0}, {"StringVal", 1}, {"DRAW", 2},
      {"draw", 2},     {"float", -1},   {"Drawx", -1},    {"", -1},
  };
  for (const auto& c : ids) {
    // 77 is no valid id, so an id written on a failed lookup would show up.
    int32_t id = 77;
    EXPECT_EQ(panel->PropertyIdFromName(c.name, &id), c.id >= 0) << c.name;
    EXPECT_EQ(id, c.id >= 0 ? c.id : 77) << c.name << ": a miss leaves the id alone";
  }
  int32_t id = 0;
  EXPECT_FALSE(panel->PropertyIdFromName(nullptr, &id));
  EXPECT_FALSE(panel->PropertyIdFromName("Draw", nullptr));

  const char* expectedNames[] = {"floatval", "stringval", "Draw"};
  const int32_t expectedUnits[] = {-1, -2, -1};
  for (int32_t i = 0; i < 3; ++i) {
    const char* name = nullptr;
    ASSERT_TRUE(panel->PropertyNameFromId(i, &name));
    EXPECT_STREQ(name, expectedNames[i]);
    int32_t units = 0;
    EXPECT_TRUE(panel->PropertyUnits(i, &units));
    EXPECT_EQ(units, expectedUnits[i]);
  }
  const char* name = "untouched";
  EXPECT_FALSE(panel->PropertyNameFromId(3, &name));
  EXPECT_FALSE(panel->PropertyNameFromId(-1, &name));
  EXPECT_FALSE(panel->PropertyNameFromId(0, nullptr));
  EXPECT_STREQ(name, "untouched");
  // Unlike the name lookup, which leaves its output untouched on a bad id, the units lookup
  // overwrites it with -1. Starting from 0 makes that write visible.
  int32_t units = 0;
  EXPECT_FALSE(panel->PropertyUnits(5, &units));
  EXPECT_EQ(units, -1);
  EXPECT_FALSE(panel->PropertyUnits(0, nullptr));
}

TEST(GaugeCallback, PropertiesBelongToTheGaugeCallback) {
  ScopeHarness harness;
  sim::GaugeCallbackSlots* gauge = harness.chain->gauge;
  ASSERT_NE(gauge, nullptr);
  double value = -1.0;
  const char* text = nullptr;
  ASSERT_TRUE(gauge->GetFloatProperty(0, &value));
  EXPECT_EQ(value, 0.0);
  ASSERT_TRUE(gauge->GetStringProperty(1, &text));
  EXPECT_STREQ(text, "hello world!");

  // Each Slot3 call adds one to the float property, so three calls take it from 0.0 to 3.0.
  // Setting it afterwards replaces the running value.
  for (int i = 0; i < 3; ++i) gauge->Slot3();
  gauge->GetFloatProperty(0, &value);
  EXPECT_EQ(value, 3.0);
  EXPECT_TRUE(gauge->SetFloatProperty(0, 2.5));
  gauge->GetFloatProperty(0, &value);
  EXPECT_EQ(value, 2.5);
  // Id 0 holds only the float and id 1 only the string; asking for either through the other type's
  // accessor fails, as does a null destination.
  EXPECT_FALSE(gauge->SetFloatProperty(1, 9.0));
  EXPECT_FALSE(gauge->GetFloatProperty(1, &value));
  EXPECT_FALSE(gauge->GetStringProperty(0, &text));
  EXPECT_FALSE(gauge->GetFloatProperty(0, nullptr));
  EXPECT_FALSE(gauge->GetStringProperty(1, nullptr));
  EXPECT_EQ(gauge->QueryByName("Pelmora"), static_cast<void*>(gauge));
}

// Tries both sides of the limit: 150 characters are cut to the first 100, while exactly 100 come
// back whole, so the terminator does not count towards the limit. The text is fetched again after
// every set, and refused sets leave the stored text as it was.
TEST(GaugeCallback, StringPropertyKeepsAtMostOneHundredCharacters) {
  ScopeHarness harness;
  sim::GaugeCallbackSlots* gauge = harness.chain->gauge;
  const char* text = nullptr;
  const std::string longText(150, 'x');
  const std::string exact(100, 'y');

  ASSERT_TRUE(gauge->SetStringProperty(1, longText.c_str()));
  gauge->GetStringProperty(1, &text);
  EXPECT_EQ(std::string(text), longText.substr(0, 100));

  ASSERT_TRUE(gauge->SetStringProperty(1, exact.c_str()));
  gauge->GetStringProperty(1, &text);
  EXPECT_EQ(std::string(text), exact);

  EXPECT_FALSE(gauge->SetStringProperty(0, "other"));
  EXPECT_FALSE(gauge->SetStringProperty(1, nullptr));
  gauge->GetStringProperty(1, &text);
  EXPECT_EQ(std::string(text), exact);
}

// The position in the list is the id the reader is later asked for. The type codes agree with the
// reads FrameTest expects, "i0 d1 d2 b3 b4 i5 d6 d7": 3 goes with an int, 2 with a double and 1
// with a bool. Reordering the declarations would break that pairing.
TEST(GaugeCallback, DeclaresTheEightDrawParametersInIdOrder) {
  ScopeHarness harness;
  const struct {
    const char* name;
    int32_t type;
  } expected[] = {
      {"Brightness", 3}, {"Thickness", 2},     {"BckThickness", 2},  {"RangeRings", 1},
      {"Sweep", 1},      {"LabelPosition", 3}, {"RangeFontSize", 2}, {"LabelFontSize", 2},
  };
  const auto& declared = harness.chain->declarer.declared;
  ASSERT_EQ(declared.size(), 8u);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(declared[i].name, expected[i].name);
    EXPECT_EQ(declared[i].id, i);
    EXPECT_EQ(declared[i].type, expected[i].type) << expected[i].name;
  }

  // Without a declarer the drawable is still created, with nothing declared. The caller holds its
  // single reference, so one Release brings the count to 0.
  sim::DrawableSlots* withoutDeclarer = harness.chain->gauge->CreateDrawable(0, nullptr);
  ASSERT_NE(withoutDeclarer, nullptr);
  EXPECT_EQ(withoutDeclarer->Release(), 0u);
}

TEST(Drawable, FixedAnswersAndDrawAlwaysSucceeds) {
  ScopeHarness harness;
  sim::DrawableSlots* drawable = harness.chain->drawable;
  EXPECT_EQ(drawable->Slot2(), 1);
  EXPECT_FALSE(drawable->Slot6(1, 2, 3, 4));
  EXPECT_FALSE(drawable->Slot7(1));
  drawable->Slot3();
  drawable->Slot4(5);
  EXPECT_TRUE(drawable->Draw(nullptr, 626, 552, nullptr, nullptr));
  EXPECT_EQ(fake::CountOf("GdipCreateFromHDC"), 0u) << "a null device context draws nothing";
  // A frame with a real device context creates one graphics object, which shows that the zero
  // above came from the null context and not from calls going unrecorded.
  EXPECT_TRUE(harness.FrameWithoutReader());
  EXPECT_EQ(fake::CountOf("GdipCreateFromHDC"), 1u);
}

// The chain holds one reference to each object, so Retain answers 2 and Release 1, each returning
// the new count.
TEST(ReferenceCounts, EachObjectCountsAndTheAircraftOwnsTheScope) {
  ScopeHarness harness;
  sim::ScopeChain& chain = *harness.chain;
  EXPECT_EQ(chain.drawable->Retain(), 2u);
  EXPECT_EQ(chain.drawable->Release(), 1u);
  EXPECT_EQ(chain.gauge->Retain(), 2u);
  EXPECT_EQ(chain.gauge->Release(), 1u);
  EXPECT_EQ(chain.aircraft->Retain(), 2u);
  EXPECT_EQ(chain.aircraft->Release(), 1u);
  // Draws once so that the scope has started GDI+ and holds objects; otherwise the teardown checks
  // below would have nothing to measure.
  harness.Frame();
  const int startups = fake::StartupCount();

  harness.chain.reset();  // drawable, gauge, then aircraft go
  EXPECT_EQ(fake::ShutdownCount(), startups) << "the aircraft's last release tears its scope down";
  EXPECT_EQ(fake::LiveObjects(), 0);
  EXPECT_EQ(fake::LiveAllocations(), 0);
}

TEST(ReferenceCounts, TheHostsReferenceOutlivesDeinit) {
  ScopeHarness harness(false);
  sim::PanelCallbackSlots* panel = harness.module->Callback();
  ASSERT_NE(panel, nullptr);
  panel->Retain();  // the host keeps one of its own
  harness.module->Stop();
  // The lookup adds no reference: Stop gives up the module's one, leaving only the host's, and the
  // Release below therefore reaches 0.
  EXPECT_EQ(panel->QueryByName("PELMORA"), static_cast<void*>(panel)) << "still alive";
  EXPECT_EQ(panel->Release(), 0u);
}

TEST(Drawables, OfOneAircraftShareItsScope) {
  ScopeHarness harness;
  sim::GaugeCallbackSlots* secondGauge = harness.chain->aircraft->CreateGaugeCallback();
  sim::DrawableSlots* second = secondGauge->CreateDrawable(0, nullptr);
  void* otherDc = reinterpret_cast<void*>(0x2000);

  // Contexts alternate between first, other and first again. One shared scope makes three graphics
  // objects and deletes two, the last still being in use. With a scope per drawable each would
  // keep its own, giving two creations and no deletions.
  harness.Frame();
  second->Draw(nullptr, 626, 552, otherDc, nullptr);
  harness.Frame();

  // One scope, one graphics object at a time: each change of device context
  // replaces it.
  const auto creations = fake::CallsNamed("GdipCreateFromHDC");
  ASSERT_EQ(creations.size(), 3u);
  EXPECT_EQ(creations[1].handles[0], otherDc);
  EXPECT_EQ(fake::CountOf("GdipDeleteGraphics"), 2u);
  EXPECT_EQ(fake::CountOf("GdiplusStartup"), 1u) << "both draw through the aircraft's one scope";

  // The test took these two references itself and the chain does not know of them, so they are
  // released here, drawable before gauge, before the harness goes.
  second->Release();
  secondGauge->Release();
}

}  // namespace
