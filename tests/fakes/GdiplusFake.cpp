/*
 * Stands in for the GDI+ flat API so that tests can watch and steer the code that calls it,
 * without drawing a pixel. Each exported function opens an Entry, which logs the call when
 * recording is on and looks up any injected failure; Proceed() then settles the status, and the
 * function changes state only if that is Ok. Handles are pointers to FakeObject records kept in
 * one shared State, so a deleted or foreign handle is refused instead of followed. The functions
 * in namespace fake arm failures, read the log and count what is still alive. Reset() starts a new
 * generation rather than freeing anything. Nothing here takes a lock, so calls must not overlap
 * between threads.
 */
#include "GdiplusFake.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

using namespace gdip;

namespace fake {
namespace {

constexpr Status kNotImplemented = 6;

// Armed by FailCall or FailAlways and consumed by Injected. With always set, remaining is not read
// and the entry stays until Reset; otherwise it is erased once it has struck.
struct Failure {
  std::string name;
  Status status;
  int remaining;  // calls until it strikes, this one included
  bool always;
};

// The single instance behind S(). Reset clears only part of it: objects, allocations, the generic
// family and lastToken carry over from one test to the next.
struct State {
  std::vector<Call> calls;
  std::vector<Failure> failures;
  // Deleted objects stay in here until ForgetDeleted, which is what lets a stale handle be told
  // from one that was never given out.
  std::unordered_set<const void*> objects;          // every object ever made
  std::unordered_map<void*, unsigned> allocations;  // live GdipAlloc blocks, by generation
  // Made on first request and then handed to every caller, so it is kept out of deletion and out
  // of the live count.
  FakeObject* genericSansSerif = nullptr;
  bool recording = true;
  // Raised by Reset and stamped on new objects and allocations, so leftovers of an earlier test do
  // not show up in the live counts of the next.
  unsigned generation = 0;
  // Not cleared by Reset, so a token from before a Reset is not handed out again after it.
  uintptr_t lastToken = 0;
  int doubleDeletes = 0;
  int startups = 0;
  int shutdowns = 0;
};

// Never destroyed: a module may still call in while the process exits.
State& S() {
  // Built on first use, so a call made during another file's static initialisation finds it ready.
  static State* state = new State();
  return *state;
}

// The status an injected failure gives this call, or Ok. Every pending
// failure of the name counts the call. Allocates nothing.
Status Injected(const char* name) {
  Status result = Ok;
  std::vector<Failure>& failures = S().failures;
  // The index moves on only when nothing was erased, since erasing shifts the next failure into
  // the same slot. If several failures strike on one call, the last one in the list gives the
  // status.
  for (size_t i = 0; i < failures.size();) {
    Failure& f = failures[i];
    // The order of the tests matters: another name leaves the count alone, and a permanent failure
    // skips the decrement. With remaining 2, the first matching call brings it to 1 and passes,
    // the second brings it to 0 and fails.
    if (f.name == name && (f.always || --f.remaining == 0)) {
      result = f.status;
      if (!f.always) {
        failures.erase(failures.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
    }
    ++i;
  }
  return result;
}

// One call in progress: records it when recording is on and settles its
// status. Each flat function names what it got, then asks Proceed() whether
// to act.
// Depth of fake calls in progress: what the fake allocates for itself is
// GDI+'s memory, not the caller's.
int busyDepth = 0;

// Lives for the whole body of a flat function. The arguments are logged before Proceed() is asked,
// so refused and failed calls appear in the log with what they were given.
class Entry {
 public:
  // The comma expression raises the depth before anything else runs, so Busy() is already true
  // when the log grows and the name is copied into it.
  explicit Entry(const char* name) : injected_((++busyDepth, Injected(name))) {
    // With recording off only the log entry is left out. Injected failures, argument checks,
    // object changes and counters work as usual.
    if (!S().recording) return;
    S().calls.emplace_back();
    S().calls.back().name = name;
    index_ = S().calls.size() - 1;
  }

  ~Entry() { --busyDepth; }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  // Appends rather than replaces, so a function may add its numbers in several steps, as
  // GdipSetPenDashArray does.
  Entry& Args(std::initializer_list<double> values) {
    if (Call* call = Recorded()) call->args.insert(call->args.end(), values);
    return *this;
  }
  Entry& Handles(std::initializer_list<const void*> values) {
    if (Call* call = Recorded()) call->handles.insert(call->handles.end(), values);
    return *this;
  }
  // Length -1: up to the NUL.
  Entry& Text(const Char* text, int32_t length) {
    Call* call = Recorded();
    // This runs before the arguments are judged, so it has to cope with bad ones itself: null text
    // or a length below -1 is logged as no text.
    if (call == nullptr || text == nullptr || length < -1) return *this;
    const Char* end = text;
    if (length == -1) {
      while (*end != 0) ++end;
    } else {
      // An explicit length is taken as it is, with no search for a NUL, so the buffer must really
      // hold that many characters.
      end = text + length;
    }
    call->text.assign(text, end);
    return *this;
  }
  Entry& Types(const uint8_t* types, int32_t count) {
    // A null array or a count of zero or less leaves the list empty, which keeps the copy off
    // memory the later check is going to refuse.
    if (Call* call = Recorded(); call != nullptr && types != nullptr && count > 0)
      call->types.assign(types, types + count);
    return *this;
  }
  Entry& Points(const PointF* points, int32_t count) {
    if (Call* call = Recorded(); call != nullptr && points != nullptr && count > 0)
      call->points.assign(points, points + count);
    return *this;
  }
  void Result(const void* result) {
    if (Call* call = Recorded()) call->result = result;
  }

  // True when the call may act: no failure injected and its arguments valid;
  // otherwise the status is the injected one or the refusal.
  bool Proceed(bool valid, Status refusal = InvalidParameter) {
    // An injected failure wins over a refusal, so a test gets the status it asked for even when
    // the arguments are bad as well.
    status_ = injected_ != Ok ? injected_ : (valid ? Ok : refusal);
    if (Call* call = Recorded()) call->status = status_;
    return status_ == Ok;
  }
  Status Returned() const { return status_; }
  bool WasInjected() const { return injected_ != Ok; }

 private:
  // Looks the record up by index each time because a growing log moves its elements. The pointer
  // returned must not be kept across another call's entry.
  Call* Recorded() { return index_ < S().calls.size() ? &S().calls[index_] : nullptr; }

  Status injected_;
  Status status_ = Ok;
  // The largest size_t is below no possible log size, so an unrecorded call finds no record.
  size_t index_ = static_cast<size_t>(-1);
};

// The object behind a handle of that kind, deleted or not; null otherwise.
FakeObject* Find(const void* handle, Kind kind) {
  // Membership is tested on the address alone, before the cast and the read of kind. A null or
  // foreign pointer is therefore never dereferenced.
  if (S().objects.count(handle) == 0) return nullptr;
  auto* object = static_cast<FakeObject*>(const_cast<void*>(handle));
  return object->kind == kind ? object : nullptr;
}

// The object behind a handle of that kind that is still alive.
FakeObject* Live(const void* handle, Kind kind) {
  // Used by calls that need a working object. Delete and WorldToDevice use Find instead, because
  // they must also see deleted ones.
  FakeObject* object = Find(handle, kind);
  return object != nullptr && !object->deleted ? object : nullptr;
}

// The set holds the only lasting reference to the object. Deleting a handle merely marks it;
// ForgetDeleted frees the memory.
FakeObject* NewObject(Kind kind) {
  auto* object = new FakeObject();
  object->kind = kind;
  object->generation = S().generation;
  S().objects.insert(object);
  return object;
}

// A creation call: a new object when the call may proceed (the output then
// points to it), else null with the output cleared.
template <typename Handle>
FakeObject* Create(Entry& entry, bool valid, Handle** out, Kind kind) {
  // Asked before the null check on the output, so that a call without an output pointer still gets
  // its refusal, or its injected status, into the log.
  const bool proceed = entry.Proceed(valid && out != nullptr);
  if (out == nullptr) return nullptr;
  *out = nullptr;
  if (!proceed) return nullptr;
  FakeObject* object = NewObject(kind);
  *out = reinterpret_cast<Handle*>(object);
  // Logging the new handle ties the object to the call that made it, so a test can find the
  // creation arguments from a handle seen later.
  entry.Result(object);
  return object;
}

Status Delete(const char* name, const void* handle, Kind kind) {
  Entry entry(name);
  entry.Handles({handle});
  // Find and not Live, so that an object deleted earlier can be told from an unknown handle.
  FakeObject* object = Find(handle, kind);
  // Taken before the deletion below, which changes the flag it reads.
  const bool alive = object != nullptr && !object->deleted;
  // The generic family is shared: deleting it is harmless and leaves it alive.
  if (entry.Proceed(alive) && object != S().genericSansSerif) object->deleted = true;
  // On a first delete alive is true, so nothing is counted although the object is now marked. On a
  // second, alive is false and the mark is set: the call is refused and counted. An injected
  // failure is not counted and leaves the object as it was.
  if (object != nullptr && object->deleted && !alive && !entry.WasInjected()) ++S().doubleDeletes;
  return entry.Returned();
}

// Passes false as the validity so that its own status becomes the refusal. An injected failure
// still takes precedence.
Status NotImplemented(const char* name, std::initializer_list<const void*> handles) {
  Entry entry(name);
  entry.Handles(handles);
  entry.Proceed(false, kNotImplemented);
  return entry.Returned();
}

// Matrices: m11 m12 m21 m22 dx dy, points as row vectors: p' = p * M.

using Matrix = std::array<double, 6>;

// The result applies a first and b second. With a scaling by 2 and b moving x by 10, x = 3 becomes
// 16; with the two swapped, dx comes out as 20 and x = 3 becomes 26.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],        a[2] * b[0] + a[3] * b[2],
          a[2] * b[1] + a[3] * b[3], a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
}

// Prepend applies op to points before m (m = op * m), append after (m = m * op).
void Combine(float m[6], const Matrix& op, MatrixOrder order) {
  // The product is worked out in doubles from a copy and rounded to float once, when it is stored.
  const Matrix current = {m[0], m[1], m[2], m[3], m[4], m[5]};
  const Matrix combined = order == MatrixOrderAppend ? Multiply(current, op) : Multiply(op, current);
  for (int i = 0; i < 6; ++i) m[i] = static_cast<float>(combined[i]);
}

// Any other value is refused by Transform, so Combine can treat whatever is not append as prepend.
bool ValidOrder(MatrixOrder order) { return order == MatrixOrderPrepend || order == MatrixOrderAppend; }

// Combines op into the matrix of a live object of that kind.
Status Transform(const char* name, const void* handle, Kind kind, const Matrix& op, MatrixOrder order,
                 std::initializer_list<double> args) {
  Entry entry(name);
  entry.Handles({handle}).Args(args);
  FakeObject* object = Live(handle, kind);
  // The object is touched only after Proceed() agrees, so a dead handle, a bad order or an
  // injected failure leaves the matrix unchanged.
  if (entry.Proceed(object != nullptr && ValidOrder(order))) Combine(object->m, op, order);
  return entry.Returned();
}

// The point comes in by value and both coordinates are computed from that copy, so a caller may
// store the result over the point it passed.
PointF Apply(const float m[6], PointF p) { return {p.X * m[0] + p.Y * m[2] + m[4], p.X * m[1] + p.Y * m[3] + m[5]}; }

// A call that only checks its handles and records its numbers.
Status Plain(const char* name, std::initializer_list<const void*> handles, bool valid,
             std::initializer_list<double> args) {
  // For calls with no effect beyond the log. The caller works out valid from its Live lookups
  // before the entry is opened.
  Entry entry(name);
  entry.Handles(handles).Args(args);
  entry.Proceed(valid);
  return entry.Returned();
}

}  // namespace

void Reset() {
  // Handles made earlier go on working and can still be deleted; they just no longer count as
  // live. Pending failures are dropped and recording is switched back on.
  State& s = S();
  s.calls.clear();
  s.failures.clear();
  s.recording = true;
  ++s.generation;
  s.doubleDeletes = 0;
  s.startups = 0;
  s.shutdowns = 0;
}

void ForgetDeleted() {
  // After this the handles of deleted objects are unknown: deleting one again is refused but not
  // counted as a double delete, and a new object may get the same address. Pointers obtained from
  // Object() for deleted objects dangle.
  std::unordered_set<const void*>& objects = S().objects;
  for (auto it = objects.begin(); it != objects.end();) {
    const auto* object = static_cast<const FakeObject*>(*it);
    if (!object->deleted) {
      ++it;
      continue;
    }
    // Erasing yields the next iterator and removes the address from the set before the object
    // itself is freed.
    it = objects.erase(it);
    delete object;
  }
}

// Refers to the log itself, so a later recorded call may move the elements and Reset empties it.
// CallsNamed returns copies that outlast both.
const std::vector<Call>& Calls() { return S().calls; }

std::vector<Call> CallsNamed(const std::string& name) {
  std::vector<Call> named;
  for (const Call& call : S().calls)
    if (call.name == name) named.push_back(call);
  return named;
}

size_t CountOf(const std::string& name) {
  size_t count = 0;
  for (const Call& call : S().calls) count += call.name == name ? 1 : 0;
  return count;
}

void SetRecording(bool on) { S().recording = on; }

// An nth of 1 means the next call of that name. Every pending failure counts every such call, so
// arming the same name with 1 and with 2 makes the next two calls fail.
void FailCall(const std::string& name, Status status, int nth) { S().failures.push_back({name, status, nth, false}); }
void FailAlways(const std::string& name, Status status) { S().failures.push_back({name, status, 0, true}); }
// GdipAlloc returns a pointer and no status, so the caller sees only null; the OutOfMemory shows
// in the log alone.
void FailAlloc(int nth) { FailCall("GdipAlloc", OutOfMemory, nth); }

// Also returns deleted objects, until ForgetDeleted frees them, so a test can inspect what has
// already been released.
const FakeObject* Object(const void* handle) {
  return S().objects.count(handle) != 0 ? static_cast<const FakeObject*>(handle) : nullptr;
}

bool Busy() { return busyDepth > 0; }

int LiveObjects() {
  int live = 0;
  for (const void* handle : S().objects) {
    const auto* object = static_cast<const FakeObject*>(handle);
    // The generic family has to be left out because it is never marked deleted and would otherwise
    // look like a leak in the generation that first asked for it.
    live += !object->deleted && object->generation == S().generation && object != S().genericSansSerif;
  }
  return live;
}

int LiveAllocations() {
  int live = 0;
  // Blocks from before the last Reset stay in the map so that GdipFree still accepts them, but
  // they are not counted here.
  for (const auto& allocation : S().allocations) live += allocation.second == S().generation;
  return live;
}

int DoubleDeletes() { return S().doubleDeletes; }
int StartupCount() { return S().startups; }
int ShutdownCount() { return S().shutdowns; }

PointF WorldToDevice(const void* graphics, PointF point) {
  // Uses the matrix as it stands now, even on a deleted graphics object. An unknown handle gives
  // the point back unchanged.
  const FakeObject* object = Find(graphics, Kind::Graphics);
  return object != nullptr ? Apply(object->m, point) : point;
}

}  // namespace fake

using fake::Create;
using fake::Entry;
using fake::FakeObject;
using fake::Kind;
using fake::Live;
using fake::Plain;
using fake::S;

extern "C" {

Status GdiplusStartup(uintptr_t* token, const StartupInput* input, void* /*output*/) {
  Entry entry("GdiplusStartup");
  // A null input adds no number to the log and is then refused below.
  if (input != nullptr) entry.Args({double(input->GdiplusVersion)});
  if (entry.Proceed(token != nullptr && input != nullptr)) {
    *token = ++S().lastToken;
    ++S().startups;
    entry.Result(reinterpret_cast<const void*>(*token));
  }
  return entry.Returned();
}

void GdiplusShutdown(uintptr_t token) {
  Entry entry("GdiplusShutdown");
  entry.Args({double(token)});
  // The token is only logged, not compared with those given out. An injected failure leaves the
  // count alone, which is the only effect it can have here besides the logged status.
  if (entry.Proceed(true)) ++S().shutdowns;
}

void* GdipAlloc(size_t size) {
  Entry entry("GdipAlloc");
  entry.Args({double(size)});
  if (!entry.Proceed(true)) return nullptr;
  // malloc may return null for a size of zero, which a caller would take for a failed allocation,
  // so at least one byte is requested.
  void* memory = std::malloc(size != 0 ? size : 1);
  S().allocations[memory] = S().generation;
  entry.Result(memory);
  return memory;
}

void GdipFree(void* ptr) {
  Entry entry("GdipFree");
  entry.Handles({ptr});
  // Looked up before the verdict because the verdict depends on it. Null is accepted and does
  // nothing; after an injected failure the block stays allocated and still counts as live.
  auto found = S().allocations.find(ptr);
  // A pointer GdipAlloc never gave is refused rather than freed.
  if (!entry.Proceed(ptr == nullptr || found != S().allocations.end()) || ptr == nullptr) return;
  // Reached only with a pointer that was found, so the iterator is valid here.
  S().allocations.erase(found);
  std::free(ptr);
}

Status GdipCreateFromHDC(DeviceContext hdc, GpGraphics** graphics) {
  Entry entry("GdipCreateFromHDC");
  entry.Handles({hdc});
  // The returned object is not needed, since the output and the status are already settled. The
  // device context is checked for null and logged, but not used.
  Create(entry, hdc != nullptr, graphics, Kind::Graphics);
  return entry.Returned();
}

Status GdipDeleteGraphics(GpGraphics* graphics) { return fake::Delete("GdipDeleteGraphics", graphics, Kind::Graphics); }

Status GdipResetWorldTransform(GpGraphics* graphics) {
  Entry entry("GdipResetWorldTransform");
  entry.Handles({graphics});
  FakeObject* object = Live(graphics, Kind::Graphics);
  const float identity[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  if (entry.Proceed(object != nullptr)) std::copy(identity, identity + 6, object->m);
  return entry.Returned();
}

Status GdipScaleWorldTransform(GpGraphics* graphics, Real sx, Real sy, MatrixOrder order) {
  const fake::Matrix op = {sx, 0, 0, sy, 0, 0};
  return fake::Transform("GdipScaleWorldTransform", graphics, Kind::Graphics, op, order, {sx, sy, double(order)});
}

Status GdipTranslateWorldTransform(GpGraphics* graphics, Real dx, Real dy, MatrixOrder order) {
  const fake::Matrix op = {1, 0, 0, 1, dx, dy};
  return fake::Transform("GdipTranslateWorldTransform", graphics, Kind::Graphics, op, order, {dx, dy, double(order)});
}

Status GdipGraphicsClear(GpGraphics* graphics, Argb color) {
  // A double holds any 32-bit colour exactly, so the logged number can be compared without a
  // tolerance.
  return Plain("GdipGraphicsClear", {graphics}, Live(graphics, Kind::Graphics), {double(color)});
}

Status GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
  return Plain("GdipSetSmoothingMode", {graphics}, Live(graphics, Kind::Graphics), {double(mode)});
}

Status GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint) {
  return Plain("GdipSetTextRenderingHint", {graphics}, Live(graphics, Kind::Graphics), {double(hint)});
}

Status GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode) {
  return Plain("GdipSetCompositingMode", {graphics}, Live(graphics, Kind::Graphics), {double(mode)});
}

Status GdipCreateSolidFill(Argb color, GpBrush** brush) {
  Entry entry("GdipCreateSolidFill");
  entry.Args({double(color)});
  // Create returns null for a refused or failed call, so the colour is set only on a brush that
  // was really made.
  if (FakeObject* object = Create(entry, true, brush, Kind::Brush)) object->color = color;
  return entry.Returned();
}

Status GdipDeleteBrush(GpBrush* brush) { return fake::Delete("GdipDeleteBrush", brush, Kind::Brush); }

Status GdipCreatePen2(GpBrush* brush, Real width, Unit unit, GpPen** pen) {
  Entry entry("GdipCreatePen2");
  entry.Handles({brush}).Args({width, double(unit)});
  // The pen copies the colour now and remains usable after the brush is deleted. The brush handle
  // it keeps may by then be stale, so look it up through Object() before reading from it.
  const FakeObject* source = Live(brush, Kind::Brush);
  if (FakeObject* object = Create(entry, source != nullptr, pen, Kind::Pen)) {
    object->color = source->color;
    object->brush = brush;
    object->width = width;
    object->unit = unit;
  }
  return entry.Returned();
}

Status GdipDeletePen(GpPen* pen) { return fake::Delete("GdipDeletePen", pen, Kind::Pen); }

Status GdipSetPenWidth(GpPen* pen, Real width) {
  Entry entry("GdipSetPenWidth");
  entry.Handles({pen}).Args({width});
  FakeObject* object = Live(pen, Kind::Pen);
  if (entry.Proceed(object != nullptr)) object->width = width;
  return entry.Returned();
}

Status GdipSetPenDashArray(GpPen* pen, const Real* dashes, int32_t count) {
  Entry entry("GdipSetPenDashArray");
  entry.Handles({pen});
  const bool haveDashes = dashes != nullptr && count > 0;
  // The dashes are logged first and their count last: dashes 4 and 2 give 4, 2, 2. Without a
  // usable array only the count is logged.
  for (int32_t i = 0; haveDashes && i < count; ++i) entry.Args({dashes[i]});
  entry.Args({double(count)});
  FakeObject* object = Live(pen, Kind::Pen);
  if (entry.Proceed(object != nullptr && haveDashes)) object->dashes.assign(dashes, dashes + count);
  return entry.Returned();
}

Status GdipCreateFontFamilyFromName(const Char* name, GpFontCollection* collection, GpFontFamily** family) {
  Entry entry("GdipCreateFontFamilyFromName");
  entry.Handles({collection}).Text(name, -1);
  // Any non-null name yields a family, even an empty one. To test what a caller does when a font
  // is missing, inject a failure for this function.
  if (FakeObject* object = Create(entry, name != nullptr, family, Kind::FontFamily)) {
    const Char* end = name;
    while (*end != 0) ++end;
    object->familyName.assign(name, end);
  }
  return entry.Returned();
}

Status GdipGetGenericFontFamilySansSerif(GpFontFamily** family) {
  Entry entry("GdipGetGenericFontFamilySansSerif");
  // Does the steps of Create by hand, because Create would make a new object on each call where
  // this one must return the same shared family.
  const bool proceed = entry.Proceed(family != nullptr);
  if (family == nullptr) return entry.Returned();
  *family = nullptr;
  if (!proceed) return entry.Returned();
  if (S().genericSansSerif == nullptr) {
    S().genericSansSerif = fake::NewObject(Kind::FontFamily);
    S().genericSansSerif->familyName = u"Generic Sans Serif";
  }
  *family = reinterpret_cast<GpFontFamily*>(S().genericSansSerif);
  entry.Result(S().genericSansSerif);
  return entry.Returned();
}

Status GdipDeleteFontFamily(GpFontFamily* family) {
  return fake::Delete("GdipDeleteFontFamily", family, Kind::FontFamily);
}

Status GdipCreateFont(const GpFontFamily* family, Real emSize, int32_t style, int32_t unit, GpFont** font) {
  Entry entry("GdipCreateFont");
  entry.Handles({family}).Args({emSize, double(style), double(unit)});
  const FakeObject* source = Live(family, Kind::FontFamily);
  // The family name is copied into the font, so the font stays usable after its family is deleted.
  if (FakeObject* object = Create(entry, source != nullptr, font, Kind::Font)) {
    object->familyName = source->familyName;
    object->emSize = emSize;
    object->style = style;
    object->unit = unit;
  }
  return entry.Returned();
}

Status GdipDeleteFont(GpFont* font) { return fake::Delete("GdipDeleteFont", font, Kind::Font); }

Status GdipGetFontSize(GpFont* font, Real* size) {
  Entry entry("GdipGetFontSize");
  entry.Handles({font});
  const FakeObject* object = Live(font, Kind::Font);
  // Gives back the size passed at creation with no conversion, whatever unit the font was made
  // with.
  if (entry.Proceed(object != nullptr && size != nullptr)) *size = object->emSize;
  return entry.Returned();
}

Status GdipCreateStringFormat(int32_t flags, uint16_t language, GpStringFormat** format) {
  Entry entry("GdipCreateStringFormat");
  entry.Args({double(flags), double(language)});
  Create(entry, true, format, Kind::StringFormat);
  return entry.Returned();
}

Status GdipDeleteStringFormat(GpStringFormat* format) {
  return fake::Delete("GdipDeleteStringFormat", format, Kind::StringFormat);
}

Status GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align) {
  Entry entry("GdipSetStringFormatAlign");
  entry.Handles({format}).Args({double(align)});
  FakeObject* object = Live(format, Kind::StringFormat);
  if (entry.Proceed(object != nullptr)) object->align = align;
  return entry.Returned();
}

Status GdipDrawLine(GpGraphics* graphics, GpPen* pen, Real x1, Real y1, Real x2, Real y2) {
  // The coordinates are logged as passed, before the world transform. WorldToDevice turns them
  // into device positions, but only while the graphics object still has the matrix it had at this
  // call.
  return Plain("GdipDrawLine", {graphics, pen}, Live(graphics, Kind::Graphics) && Live(pen, Kind::Pen),
               {x1, y1, x2, y2});
}

// A path is made whole from its points and types; its figures each start
// with a start point, as GDI+ requires.
Status GdipCreatePath2(const PointF* points, const uint8_t* types, int32_t count, FillMode mode, GpPath** path) {
  Entry entry("GdipCreatePath2");
  // The geometry is kept in this log record and not on the path object. To learn what a later draw
  // or fill showed, match its path handle with the result of this call.
  entry.Args({double(count), double(mode)}).Points(points, count).Types(types, count);
  // Only the first point's type is checked. The mask strips the top bit, which GDI+ uses to mark
  // the end of a closed figure, before the comparison.
  const bool valid = points != nullptr && types != nullptr && count > 0 && (types[0] & 0x7F) == PathPointTypeStart;
  Create(entry, valid, path, Kind::Path);
  return entry.Returned();
}

Status GdipDeletePath(GpPath* path) { return fake::Delete("GdipDeletePath", path, Kind::Path); }

Status GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  return Plain("GdipDrawPath", {graphics, pen, path},
               Live(graphics, Kind::Graphics) && Live(pen, Kind::Pen) && Live(path, Kind::Path), {});
}

Status GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  return Plain("GdipFillPath", {graphics, brush, path},
               Live(graphics, Kind::Graphics) && Live(brush, Kind::Brush) && Live(path, Kind::Path), {});
}

Status GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const PointF* points, int32_t count) {
  Entry entry("GdipDrawPolygon");
  entry.Handles({graphics, pen}).Args({double(count)}).Points(points, count);
  entry.Proceed(Live(graphics, Kind::Graphics) && Live(pen, Kind::Pen) && points != nullptr && count > 0);
  return entry.Returned();
}

Status GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const PointF* points, int32_t count, FillMode mode) {
  Entry entry("GdipFillPolygon");
  entry.Handles({graphics, brush}).Args({double(count), double(mode)}).Points(points, count);
  entry.Proceed(Live(graphics, Kind::Graphics) && Live(brush, Kind::Brush) && points != nullptr && count > 0);
  return entry.Returned();
}

Status GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, Real x, Real y, Real width, Real height) {
  return Plain("GdipDrawEllipse", {graphics, pen}, Live(graphics, Kind::Graphics) && Live(pen, Kind::Pen),
               {x, y, width, height});
}

Status GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, Real x, Real y, Real width, Real height) {
  return Plain("GdipFillEllipse", {graphics, brush}, Live(graphics, Kind::Graphics) && Live(brush, Kind::Brush),
               {x, y, width, height});
}

Status GdipDrawString(GpGraphics* graphics, const Char* text, int32_t length, const GpFont* font, const RectF* layout,
                      const GpStringFormat* format, const GpBrush* brush) {
  Entry entry("GdipDrawString");
  entry.Handles({graphics, font, format, brush}).Args({double(length)}).Text(text, length);
  // The layout follows the length, giving five numbers in all. A null layout leaves just the
  // length, and the call is refused.
  if (layout != nullptr) entry.Args({layout->X, layout->Y, layout->Width, layout->Height});
  // A null format is allowed and means the default one, but a format that is given must still be
  // alive.
  const bool formatOk = format == nullptr || Live(format, Kind::StringFormat) != nullptr;
  entry.Proceed(Live(graphics, Kind::Graphics) && Live(font, Kind::Font) && Live(brush, Kind::Brush) && formatOk &&
                text != nullptr && layout != nullptr && length >= -1);
  return entry.Returned();
}

// Text laid out by a simple model (fake::MeasuredWidth): every character half
// an em wide, a sixth of an em of padding at each side, a line 1.2 em high.
Status GdipMeasureString(GpGraphics* graphics, const Char* text, int32_t length, const GpFont* font,
                         const RectF* layout, const GpStringFormat* format, RectF* box, int32_t* codepointsFitted,
                         int32_t* linesFilled) {
  Entry entry("GdipMeasureString");
  entry.Handles({graphics, font, format}).Args({double(length)}).Text(text, length);
  const bool formatOk = format == nullptr || Live(format, Kind::StringFormat) != nullptr;
  const FakeObject* fontObject = Live(font, Kind::Font);
  // On a refusal or an injected failure the box and both counts are left as the caller had them.
  if (!entry.Proceed(Live(graphics, Kind::Graphics) && fontObject != nullptr && formatOk && text != nullptr &&
                     layout != nullptr && box != nullptr && length >= -1)) {
    return entry.Returned();
  }
  int32_t count = length;
  if (count == -1) {
    for (count = 0; text[count] != 0;) ++count;
  }
  // The height depends on the em alone: an em of 10 units gives 12. The layout supplies only the
  // position; its width and height are not read, so text neither wraps nor gets cut.
  const float em = fake::EmUnits(fontObject->emSize);
  *box = {layout->X, layout->Y, fake::MeasuredWidth(fontObject->emSize, count), 1.2f * em};
  if (codepointsFitted != nullptr) *codepointsFitted = count;
  // Any text with characters in it counts as one line, even with line breaks inside, and empty
  // text as none. Both counts are optional outputs.
  if (linesFilled != nullptr) *linesFilled = count > 0 ? 1 : 0;
  return entry.Returned();
}

Status GdipCreateMatrix(GpMatrix** matrix) {
  Entry entry("GdipCreateMatrix");
  Create(entry, true, matrix, Kind::Matrix);
  return entry.Returned();
}

Status GdipDeleteMatrix(GpMatrix* matrix) { return fake::Delete("GdipDeleteMatrix", matrix, Kind::Matrix); }

Status GdipSetMatrixElements(GpMatrix* matrix, Real m11, Real m12, Real m21, Real m22, Real dx, Real dy) {
  Entry entry("GdipSetMatrixElements");
  entry.Handles({matrix}).Args({m11, m12, m21, m22, dx, dy});
  FakeObject* object = Live(matrix, Kind::Matrix);
  if (!entry.Proceed(object != nullptr)) return entry.Returned();
  const float elements[6] = {m11, m12, m21, m22, dx, dy};
  // Replaces the whole matrix, unlike the translate and rotate calls, which combine with what is
  // there.
  std::copy(elements, elements + 6, object->m);
  return entry.Returned();
}

Status GdipTranslateMatrix(GpMatrix* matrix, Real dx, Real dy, MatrixOrder order) {
  const fake::Matrix op = {1, 0, 0, 1, dx, dy};
  return fake::Transform("GdipTranslateMatrix", matrix, Kind::Matrix, op, order, {dx, dy, double(order)});
}

// Positive angles turn clockwise on a screen whose y axis points down.
Status GdipRotateMatrix(GpMatrix* matrix, Real angleDegrees, MatrixOrder order) {
  const double radians = angleDegrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  // At 90 degrees c is about 0 and s is 1, so the point (1, 0) goes to (0, 1), which is downwards
  // on the screen.
  const fake::Matrix op = {c, s, -s, c, 0, 0};
  return fake::Transform("GdipRotateMatrix", matrix, Kind::Matrix, op, order, {angleDegrees, double(order)});
}

Status GdipTransformMatrixPoints(GpMatrix* matrix, PointF* points, int32_t count) {
  Entry entry("GdipTransformMatrixPoints");
  // Points() copies the array, so the log keeps the input values although the loop below
  // overwrites the caller's points in place.
  entry.Handles({matrix}).Args({double(count)}).Points(points, count);
  const FakeObject* object = Live(matrix, Kind::Matrix);
  if (!entry.Proceed(object != nullptr && points != nullptr && count > 0)) return entry.Returned();
  for (int32_t i = 0; i < count; ++i) points[i] = fake::Apply(object->m, points[i]);
  return entry.Returned();
}

// Part of a bitmap copied onto a graphics object at whole pixels.
Status GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, int32_t x, int32_t y, int32_t srcX, int32_t srcY,
                               int32_t srcWidth, int32_t srcHeight, Unit srcUnit) {
  // A source unit other than pixels is refused. The unit is not among the logged numbers, so a
  // wrong one shows only in the status.
  return Plain("GdipDrawImagePointRectI", {graphics, image},
               Live(graphics, Kind::Graphics) && Live(image, Kind::Bitmap) != nullptr && srcUnit == UnitPixel,
               {double(x), double(y), double(srcX), double(srcY), double(srcWidth), double(srcHeight)});
}

// A bitmap copied onto a graphics object at whole pixels.
Status GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, int32_t x, int32_t y, int32_t width, int32_t height) {
  return Plain("GdipDrawImageRectI", {graphics, image},
               Live(graphics, Kind::Graphics) && Live(image, Kind::Bitmap) != nullptr,
               {double(x), double(y), double(width), double(height)});
}

// Every graphics object of the fake lays text out at 96 dots per inch.
Status GdipGetDpiY(GpGraphics* graphics, Real* dpi) {
  Entry entry("GdipGetDpiY");
  entry.Handles({graphics});
  if (entry.Proceed(Live(graphics, Kind::Graphics) != nullptr && dpi != nullptr)) *dpi = 96.0f;
  return entry.Returned();
}

// The canvas calls: tests draw on the fake through a made-up device context,
// so only bitmaps and their graphics exist; pixels, DCs and files do not.
Status GdipCreateBitmapFromScan0(int32_t width, int32_t height, int32_t stride, int32_t format,
                                 unsigned char* /*scan0*/, GpBitmap** bitmap) {
  Entry entry("GdipCreateBitmapFromScan0");
  entry.Args({double(width), double(height), double(stride), double(format)});
  // The size and format are found only in the log, since the bitmap object does not store them
  // here. A width or height of zero or less is refused.
  Create(entry, width > 0 && height > 0, bitmap, Kind::Bitmap);
  return entry.Returned();
}

Status GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  Entry entry("GdipGetImageGraphicsContext");
  entry.Handles({image});
  // The graphics is an object of its own and counts as live separately, so disposing of the image
  // does not release it.
  Create(entry, Live(image, Kind::Bitmap) != nullptr, graphics, Kind::Graphics);
  return entry.Returned();
}

// The output is left unwritten, so a caller has to go by the status and not by the value of its
// device context.
Status GdipGetDC(GpGraphics* graphics, DeviceContext* /*hdc*/) { return fake::NotImplemented("GdipGetDC", {graphics}); }

Status GdipReleaseDC(GpGraphics* graphics, DeviceContext hdc) {
  return fake::NotImplemented("GdipReleaseDC", {graphics, hdc});
}

Status GdipDisposeImage(GpImage* image) { return fake::Delete("GdipDisposeImage", image, Kind::Bitmap); }

Status GdipBitmapLockBits(GpBitmap* bitmap, const Rect* /*rect*/, uint32_t /*flags*/, int32_t /*format*/,
                          BitmapData* /*data*/) {
  return fake::NotImplemented("GdipBitmapLockBits", {bitmap});
}

Status GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* /*data*/) {
  return fake::NotImplemented("GdipBitmapUnlockBits", {bitmap});
}

Status GdipGetImageEncodersSize(uint32_t* /*count*/, uint32_t* /*size*/) {
  // Neither the count nor the size is written, so a caller that ignores the status reads back
  // whatever it had put there.
  return fake::NotImplemented("GdipGetImageEncodersSize", {});
}

Status GdipGetImageEncoders(uint32_t /*count*/, uint32_t /*size*/, ImageCodecInfo* /*encoders*/) {
  return fake::NotImplemented("GdipGetImageEncoders", {});
}

Status GdipSaveImageToFile(GpImage* image, const Char* /*fileName*/, const Guid* /*encoder*/,
                           const void* /*parameters*/) {
  // No file is created; the log shows the image handle but not the file name.
  return fake::NotImplemented("GdipSaveImageToFile", {image});
}

}  // extern "C"
