// Frames of one or two scopes under whatever the host, the multiplayer gauge
// and the element hand them. The input is a script of steps: change a named
// variable or the scope's options, a simulator variable, the traffic interface's answers, the
// player table or the gauge's presence; inject a GDI+ failure; make or drop
// a scope; draw a frame. Each input starts from a freshly loaded module.
//
// Beyond the sanitizers' own reports, after every frame: every label and
// call-sign buffer is terminated within its size, the traffic list holds at
// most 556 slots, wide call signs match their narrow text and pick slots are
// slot indices. After the last scope is gone: no GDI+ object or record is
// left, nothing was deleted twice, and GDI+ was shut down once per scope.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "FuzzHost.h"
#include "GdiplusFake.h"
#include "core/ModuleState.h"
#include "exports/Callbacks.h"
#include "host/ImportTable.h"
#include "scope/ScopeView.h"
#include "scope/map/MapSource.h"
#include "sectors/MapLoader.h"

namespace {

using fuzzhost::TheWorld;
using fuzzhost::World;

constexpr int kMaxSteps = 256;
constexpr int kMaxFrames = 48;
constexpr int kScopeSlots = 2;
void* const kDcs[] = {reinterpret_cast<void*>(0x1000), reinterpret_cast<void*>(0x2000), nullptr};

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "frame_fuzzer: %s\n", what);
  std::abort();
}

// --- values ---------------------------------------------------------------

// Numbers a host may hand over: ordinary ones, the edges of every range the
// module converts to, and what is not a number at all.
double Value(FuzzedDataProvider& in) {
  static const double kSpecial[] = {
      std::numeric_limits<double>::quiet_NaN(),
      -std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::max(),
      -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::denorm_min(),
      -0.0,
      2147483647.0,
      2147483648.0,
      -2147483649.0,
      4294967296.0,
      3.5e38,
      -3.5e38,
      1e300,
      -1e15,
      100.0,
      100.9,
      0.9,
      -0.9,
  };
  switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: return in.ConsumeIntegralInRange<int>(-3, 25);
    case 1: return kSpecial[in.ConsumeIntegralInRange<size_t>(0, std::size(kSpecial) - 1)];
    case 2: return in.ConsumeFloatingPointInRange<double>(-2.0, 2.0);
    case 3: return in.ConsumeFloatingPointInRange<double>(-1e6, 1e6);
    default: {
      const uint64_t bits = in.ConsumeIntegral<uint64_t>();
      double value;
      std::memcpy(&value, &bits, sizeof value);
      return value;
    }
  }
}

int32_t IntValue(FuzzedDataProvider& in) {
  static const int32_t kSpecial[] = {0, 1, 2, 3, 4, 5, -1, INT32_MIN, INT32_MAX};
  if (in.ConsumeBool()) return kSpecial[in.ConsumeIntegralInRange<size_t>(0, std::size(kSpecial) - 1)];
  return in.ConsumeIntegral<int32_t>();
}

// Element sides a host may report: a panel's, none, next to none, the
// largest the scope draws and just past it, absurd ones, and any.
int32_t ElementSide(FuzzedDataProvider& in) {
  static const int32_t kSides[] = {626, 552, 1, 0, -1, 8192, 8193, 100000};
  if (in.ConsumeBool()) return kSides[in.ConsumeIntegralInRange<size_t>(0, std::size(kSides) - 1)];
  return IntValue(in);
}

// Names with control bytes among their characters, or any bytes at all.
std::string Name(FuzzedDataProvider& in, size_t longest) {
  static const char* const kNames[] = {"CTL\x01\x09\x1F", "\x7F\x85\x9F", "\x1B[31mRED", "A\rB\nC\x08"};
  if (in.ConsumeBool()) return kNames[in.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)];
  return in.ConsumeRandomLengthString(longest);
}

// Raw simulator units: metres north of the equator, 2^48 units per turn.
double RawLatitude(double degrees) { return degrees * 40007000.0 / 360.0; }
double RawLongitude(double degrees) { return degrees * 281474976710656.0 / 360.0; }

// --- the scope's options ----------------------------------------------------

// One option variable, or all of them at once, to values a gauge (or a
// hostile host) may hold: in and out of each option's range, and not numbers.
void SetOptions(FuzzedDataProvider& in) {
  World& world = TheWorld();
  if (in.ConsumeBool()) {
    world.SetOption(in.ConsumeIntegralInRange<int32_t>(0, pelmora::kOptionVariableCount - 1), Value(in));
    return;
  }
  for (int32_t option = 0; option < pelmora::kOptionVariableCount; ++option) world.SetOption(option, Value(in));
}

// --- the element's draw parameters ---------------------------------------

// Supplies or withholds each parameter as the input says.
class ScriptedReader final : public pelmora::host::ParameterReader {
 public:
  explicit ScriptedReader(FuzzedDataProvider& in) : in_(in) {}
  bool ReadBoolParameter(int32_t, bool* value) override {
    if (!in_.ConsumeBool()) return false;
    *value = in_.ConsumeBool();
    return true;
  }
  bool ReadIntParameter(int32_t, int32_t* value) override {
    if (!in_.ConsumeBool()) return false;
    *value = IntValue(in_);
    return true;
  }
  bool ReadDoubleParameter(int32_t, double* value) override {
    if (!in_.ConsumeBool()) return false;
    *value = Value(in_);
    return true;
  }

 private:
  FuzzedDataProvider& in_;
};

// --- the player table -----------------------------------------------------

template <typename T>
void Put(unsigned char* record, size_t offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

void EditPlayerTable(FuzzedDataProvider& in) {
  unsigned char* table = TheWorld().gauge.table;
  unsigned char* record =
      table + in.ConsumeIntegralInRange<size_t>(0, fuzzhost::kPlayerRecords - 1) * fuzzhost::kPlayerRecordBytes;
  switch (in.ConsumeIntegralInRange<int>(0, 8)) {
    case 0: {  // a name, terminated when it is shorter than the field
      const std::string name = Name(in, 128);
      std::memcpy(record, name.data(), name.size());
      if (name.size() < 128) record[name.size()] = '\0';
      break;
    }
    case 1: std::memset(record, in.ConsumeIntegralInRange<int>(1, 255), 128); break;  // no terminator at all
    case 2: Put<int32_t>(record, 128, IntValue(in)); break;
    case 3: {  // somewhere near the own aircraft, when that is at 0, 0
      Put<double>(record, 136, RawLatitude(in.ConsumeFloatingPointInRange<double>(-3.0, 3.0)));
      Put<double>(record, 144, RawLongitude(in.ConsumeFloatingPointInRange<double>(-3.0, 3.0)));
      break;
    }
    case 4: Put<double>(record, 136 + 8 * in.ConsumeIntegralInRange<size_t>(0, 2), Value(in)); break;
    case 5: Put<float>(record, 160 + 4 * in.ConsumeIntegralInRange<size_t>(0, 1), static_cast<float>(Value(in))); break;
    case 6: Put<float>(record, 180, static_cast<float>(Value(in))); break;
    case 7: {  // raw bytes anywhere in the record
      const size_t offset = in.ConsumeIntegralInRange<size_t>(0, fuzzhost::kPlayerRecordBytes - 1);
      const std::string bytes = in.ConsumeRandomLengthString(16);
      std::memcpy(record + offset, bytes.data(), std::min(bytes.size(), fuzzhost::kPlayerRecordBytes - offset));
      break;
    }
    default: {  // every record in use, each with a name of 49 characters or more
      for (size_t i = 0; i < fuzzhost::kPlayerRecords; ++i) {
        unsigned char* r = table + i * fuzzhost::kPlayerRecordBytes;
        std::snprintf(reinterpret_cast<char*>(r), 128, "PLAYER-%03zu-%s", i, std::string(60, 'W').c_str());
        Put<int32_t>(r, 128, 1);
        Put<double>(r, 136, RawLatitude(0.01 * static_cast<double>(i % 16) - 0.08));
        Put<double>(r, 144, RawLongitude(0.01 * static_cast<double>(i / 16) - 0.08));
        Put<double>(r, 152, 1000.0 + 100.0 * static_cast<double>(i));
        Put<float>(r, 160, 300.0f);
        Put<float>(r, 180, static_cast<float>(i));
      }
      break;
    }
  }
}

// --- the traffic interface ------------------------------------------------

void EditTraffic(FuzzedDataProvider& in) {
  fake::ScriptedTraffic& traffic = TheWorld().traffic;
  switch (in.ConsumeIntegralInRange<int>(0, 6)) {
    case 0:
      traffic.idsWritten = in.ConsumeIntegralInRange<uint32_t>(0, 556);
      traffic.countReported = in.ConsumeBool() ? traffic.idsWritten : in.ConsumeIntegral<uint32_t>();
      break;
    case 1: traffic.values.push_back(in.ConsumeBool() ? std::optional<double>(Value(in)) : std::nullopt); break;
    case 2: traffic.texts.push_back(in.ConsumeRandomLengthString(40)); break;
    case 3: traffic.reducedMode.push_back(in.ConsumeBool() ? in.ConsumeIntegral<uint32_t>() : 0u); break;
    case 4: {
      fake::ScriptedTraffic::Name name;
      switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: name.null = true; break;
        case 1: {  // a long name without a terminator
          const size_t length = in.ConsumeIntegralInRange<size_t>(16, 64);
          name.bytes.assign(length, static_cast<char>(in.ConsumeIntegralInRange<int>(1, 255)));
          break;
        }
        default: {
          const std::string text = Name(in, 40);
          name.bytes.assign(text.c_str(), text.c_str() + text.size() + 1);
          break;
        }
      }
      traffic.names.push_back(std::move(name));
      break;
    }
    case 5: traffic.variableIds.push_back(in.ConsumeIntegral<uint32_t>()); break;
    default: {  // a busy sky: 300 aircraft near the own position, above the ground
      traffic.idsWritten = 300;
      traffic.countReported = 300;
      // Latitude, longitude, heading, height and speed of two kinds of
      // aircraft, taking turns (in ordinary mode).
      traffic.values = {0.05, 0.02, 90.0, 5000.0, 250.0, -0.03, 0.04, 270.0, 15000.0, 400.0};
      break;
    }
  }
}

// --- checks ---------------------------------------------------------------

template <typename CharT>
bool Terminated(const CharT* text, size_t capacity) {
  for (size_t i = 0; i < capacity; ++i) {
    if (text[i] == 0) return true;
  }
  return false;
}

void CheckLabels() {
  const pelmora::ModuleState& module = pelmora::Module();
  if (!Terminated(module.ringLabel, std::size(module.ringLabel))) Broken("ring label not terminated");
  if (!Terminated(module.measureLabel, std::size(module.measureLabel))) Broken("measure label not terminated");
  if (!Terminated(module.dataBlockLabel, std::size(module.dataBlockLabel))) Broken("data block label not terminated");
}

void CheckScope(const pelmora::ScopeView& view) {
  CheckLabels();
  const pelmora::TargetPicks& picks = view.Picks();
  if (!Terminated(picks.first.callsign, sizeof picks.first.callsign)) Broken("first pick not terminated");
  if (!Terminated(picks.second.callsign, sizeof picks.second.callsign)) Broken("second pick not terminated");
  const auto inSlots = [](int32_t slot) { return slot >= 0 && slot < static_cast<int32_t>(pelmora::kTrafficSlots); };
  if (!inSlots(picks.first.slot) || !inSlots(picks.second.slot)) Broken("pick slot outside the list");
  const pelmora::TrafficList* traffic = view.Traffic();
  if (traffic == nullptr) return;
  const uint32_t count = traffic->GetCount();
  if (count > pelmora::kTrafficSlots) Broken("more targets than slots");
  for (uint32_t i = 0; i < count; ++i) {
    const pelmora::TrafficTarget& target = *traffic->GetTarget(i);
    const char* narrow = target.Callsign();
    const gdip::Char* wide = target.CallsignWide();
    if (!Terminated(narrow, pelmora::kCallsignCapacity)) Broken("call sign not terminated");
    if (!Terminated(wide, pelmora::kCallsignCapacity + 1)) Broken("wide call sign not terminated");
    for (size_t k = 0;; ++k) {
      if (wide[k] != static_cast<unsigned char>(narrow[k])) Broken("wide call sign differs from the narrow one");
      if (narrow[k] == '\0') break;
    }
  }
}

// --- the host's side of the callbacks ----------------------------------------

class QuietDeclarer final : public pelmora::host::ParameterDeclarer {
 public:
  void Slot0() override {}
  void Slot1() override {}
  void Slot2() override {}
  void Slot3() override {}
  void DeclareParameter(const char*, int32_t, int32_t) override {}
};

// Text from the host in a buffer of exactly its length and terminator.
std::unique_ptr<char[]> HostText(FuzzedDataProvider& in) {
  const std::string text = in.ConsumeRandomLengthString(300);
  std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
  std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
  return buffer;
}

// One aircraft -> gauge -> element chain as the host walks it, released in
// the host's order. Its scope is out of reach; the labels it writes are not.
struct Chain {
  pelmora::exports::ScopePanelCallback* panel = nullptr;
  pelmora::exports::ScopeAircraftCallback* aircraft = nullptr;
  pelmora::exports::ScopeGaugeCallback* gauge = nullptr;
  pelmora::exports::ScopeDrawable* drawable = nullptr;
  QuietDeclarer declarer;
  int scopesMade = 0;

  ~Chain() { Release(); }

  void Step(FuzzedDataProvider& in) {
    if (panel == nullptr) {
      panel = pelmora::exports::ScopePanelCallback::Create();
      aircraft = panel->CreateAircraftCallback(0);
      ++scopesMade;
      gauge = aircraft->CreateGaugeCallback();
      drawable = gauge->CreateDrawable(0, in.ConsumeBool() ? &declarer : nullptr);
      return;
    }
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: {
        ScriptedReader reader(in);
        drawable->Draw(in.ConsumeBool() ? &reader : nullptr, 626, 552, kDcs[0], nullptr);
        CheckLabels();
        break;
      }
      case 1: {
        const std::unique_ptr<char[]> text = HostText(in);
        const int32_t id = IntValue(in);
        gauge->SetStringProperty(id, text.get());
        const char* back = nullptr;
        if (gauge->GetStringProperty(id, &back) &&
            !Terminated(back, pelmora::exports::ScopeGaugeCallback::kTextCapacity + 1)) {
          Broken("string property not terminated");
        }
        break;
      }
      case 2: {
        const std::unique_ptr<char[]> name = HostText(in);
        int32_t id = 0;
        const char* known = nullptr;
        int32_t units = 0;
        panel->PropertyIdFromName(name.get(), &id);
        panel->PropertyNameFromId(IntValue(in), &known);
        panel->PropertyUnits(IntValue(in), &units);
        panel->QueryByName(name.get());
        aircraft->QueryByName(name.get());
        gauge->QueryByName(name.get());
        break;
      }
      default: Release(); break;
    }
  }

  void Release() {
    if (panel == nullptr) return;
    drawable->Release();
    gauge->Release();
    aircraft->Release();
    panel->Release();
    panel = nullptr;
  }
};

// --- the map ----------------------------------------------------------------

// A small map of every layer around the traffic (which stands near 0 N 0 E),
// read once; each input chooses whether the scopes have it.
const pelmora::sectors::LoadedMap* FuzzMap() {
  static const std::unique_ptr<pelmora::sectors::LoadedMap> map = [] {
    static const char kText[] =
        "#define blue 16711680\n"
        "[VOR]\nVOR 113.000 N000.03.00.000 E000.02.00.000\n"
        "[NDB]\nNB 375.000 S000.02.00.000 E000.01.00.000\n"
        "[AIRPORT]\nAPT 118.100 N000.00.30.000 E000.00.30.000 D\n"
        "[RUNWAY]\n09 27 090 270 N000.00.30.000 E000.00.00.000 N000.00.30.000 E000.01.30.000 APT\n"
        "18 36 000 360 N000.01.00.000 E000.00.45.000 N000.00.00.000 E000.00.45.000 APT\n"
        "[FIXES]\nFIXA N000.05.00.000 W000.05.00.000\nFIXB S000.05.00.000 E000.05.00.000\n"
        "[ARTCC]\nBOX N001.00.00.000 W001.00.00.000 N001.00.00.000 E001.00.00.000\n"
        "BOX N001.00.00.000 E001.00.00.000 S001.00.00.000 E001.00.00.000 blue\n"
        "[SID]\nDEP 1A VOR VOR FIXA FIXA\n"
        "[GEO]\nS000.30.00.000 W179.59.00.000 S000.30.00.000 E179.59.00.000 blue\n"
        "N000.10.00.000 W000.10.00.000 N000.10.00.000 E000.10.00.000 blue\n"
        "[REGIONS]\nblue S000.10.00.000 W000.10.00.000\n S000.12.00.000 W000.08.00.000\n"
        " S000.08.00.000 W000.06.00.000\n"
        "[LABELS]\n\"LAKE\" S000.10.00.000 W000.08.00.000 blue\n";
    pelmora::sectors::MapLoader loader;
    loader.BeginFile("fuzz.sct", sizeof kText - 1);
    loader.Feed(kText, sizeof kText - 1);
    loader.EndFile(false);
    return loader.Finish();
  }();
  return map.get();
}

// --- one input ------------------------------------------------------------

struct Run {
  std::unique_ptr<pelmora::ScopeView> scopes[kScopeSlots];
  Chain chain;
  int scopesMade = 0;  // each starts GDI+ (which may fail) and shuts it down

  void Make(int slot) {
    scopes[slot].reset();
    scopes[slot] = std::make_unique<pelmora::ScopeView>();
    ++scopesMade;
  }

  void Frame(FuzzedDataProvider& in) {
    const int slot = in.ConsumeIntegralInRange<int>(0, kScopeSlots - 1);
    if (!scopes[slot]) Make(slot);
    void* dc = kDcs[in.ConsumeIntegralInRange<size_t>(0, std::size(kDcs) - 1)];
    int32_t width = 626;
    int32_t height = 552;
    if (in.ConsumeBool()) {
      width = ElementSide(in);
      height = ElementSide(in);
    }
    ScriptedReader reader(in);
    scopes[slot]->DrawFrame(dc, width, height, in.ConsumeBool() ? &reader : nullptr);
    CheckScope(*scopes[slot]);
  }

  void InjectFailure(FuzzedDataProvider& in) {
    // Creation and drawing calls only: a failed delete would leave objects
    // behind that no module could free.
    static const char* const kCalls[] = {
        "GdipAlloc",
        "GdiplusStartup",
        "GdipCreateFromHDC",
        "GdipCreateSolidFill",
        "GdipCreatePen2",
        "GdipCreateFontFamilyFromName",
        "GdipCreateFont",
        "GdipCreateStringFormat",
        "GdipGetGenericFontFamilySansSerif",
        "GdipCreateMatrix",
        "GdipGetFontSize",
        "GdipSetPenWidth",
        "GdipDrawString",
        "GdipTransformMatrixPoints",
        "GdipRotateMatrix",
    };
    const char* call = kCalls[in.ConsumeIntegralInRange<size_t>(0, std::size(kCalls) - 1)];
    fake::FailCall(call, gdip::GenericError, in.ConsumeIntegralInRange<int>(1, 40));
  }

  // The mouse on or near a target the scope has placed, so that picks find
  // something.
  void MouseOnTarget(FuzzedDataProvider& in) {
    const pelmora::ScopeView* scope = scopes[in.ConsumeIntegralInRange<int>(0, kScopeSlots - 1)].get();
    if (scope == nullptr) return;
    const size_t slot = in.ConsumeIntegralInRange<size_t>(0, pelmora::kTrafficSlots - 1);
    const gdip::PointF at = scope->TargetPosition(static_cast<int32_t>(slot));
    World& world = TheWorld();
    world.SetVariable(fuzzhost::kMouseX, at.X + 626.0 + in.ConsumeIntegralInRange<int>(-25, 25));
    world.SetVariable(fuzzhost::kMouseY, at.Y + 552.0 + in.ConsumeIntegralInRange<int>(-25, 25));
  }

  void Finish() {
    chain.Release();
    for (auto& scope : scopes) scope.reset();
    if (fake::DoubleDeletes() != 0) Broken("a GDI+ object was deleted twice");
    if (fake::LiveObjects() != 0) Broken("GDI+ objects left after the last scope");
    if (fake::LiveAllocations() != 0) Broken("GDI+ records left after the last scope");
    if (fake::ShutdownCount() != scopesMade + chain.scopesMade) Broken("GDI+ not shut down once per scope");
    if (fake::StartupCount() > fake::ShutdownCount()) Broken("GDI+ started more often than scopes were made");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  World& world = TheWorld();
  world.Reset();
  fake::Reset();
  fake::SetRecording(false);
  pelmora::ResetModuleState();
  pelmora::BindPanelServices(fuzzhost::Services());

  // How the host names its variables: one id each, one id for all, or any.
  switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: break;
    case 1:
      for (int32_t& id : world.variableIds) id = 7;
      for (int32_t& id : world.optionIds) id = 7;
      break;
    default:
      for (int32_t& id : world.variableIds) id = in.ConsumeIntegral<int32_t>();
      for (int32_t& id : world.optionIds) id = in.ConsumeIntegral<int32_t>();
      break;
  }
  world.SetVariable(fuzzhost::kZoomStep, 13.0);
  pelmora::UseSectorMap(in.ConsumeBool() ? FuzzMap() : nullptr);
  world.SetVariable(fuzzhost::kSourceFsAi, 1.0);
  world.SetVariable(fuzzhost::kSourceWexnet, 1.0);

  Run run;
  int frames = 0;
  for (int step = 0; step < kMaxSteps && frames < kMaxFrames && in.remaining_bytes() > 0; ++step) {
    switch (in.ConsumeIntegralInRange<int>(0, 14)) {
      case 1:
        world.SetVariable(
            static_cast<fuzzhost::NamedVariable>(in.ConsumeIntegralInRange<int>(0, fuzzhost::kNamedVariableCount - 1)),
            Value(in));
        break;
      case 2: world.simVariables[fuzzhost::kSimTokens[in.ConsumeIntegralInRange<size_t>(0, 3)]] = Value(in); break;
      case 3:
        world.simVariables[pelmora::host::kTokenHostClockSeconds] += in.ConsumeFloatingPointInRange<double>(0.0, 3.0);
        break;
      case 4: EditPlayerTable(in); break;
      case 5: EditTraffic(in); break;
      case 6: {
        fuzzhost::Gauge& gauge = world.gauge;
        gauge.loaded = in.ConsumeBool();
        gauge.exported = in.ConsumeBool();
        gauge.result = in.ConsumeBool() ? 1 : IntValue(in);
        gauge.data = static_cast<fuzzhost::Gauge::Data>(in.ConsumeIntegralInRange<int>(0, 2));
        break;
      }
      case 7:  // the host's traffic interface as the next scope will find it
        world.offersProvider = in.ConsumeBool();
        world.provider.offersTraffic = in.ConsumeBool();
        break;
      case 8: run.Make(in.ConsumeIntegralInRange<int>(0, kScopeSlots - 1)); break;
      case 9: run.scopes[in.ConsumeIntegralInRange<int>(0, kScopeSlots - 1)].reset(); break;
      case 10: run.InjectFailure(in); break;
      case 11:  // a measuring tool at one of its steps, or just past them
        world.SetVariable(fuzzhost::kUserAction, in.ConsumeIntegralInRange<int>(0, 5));
        world.SetVariable(fuzzhost::kActionStep, in.ConsumeIntegralInRange<int>(0, 6));
        break;
      case 12: run.MouseOnTarget(in); break;
      case 13: run.chain.Step(in); break;
      case 14: SetOptions(in); break;
      default:
        run.Frame(in);
        ++frames;
        break;
    }
  }
  run.Finish();
  ImportTable.panels.services = nullptr;
  fake::ForgetDeleted();
  return 0;
}
