/*
 * Implements a chain of factories: the panel callback makes aircraft callbacks, these make gauge
 * callbacks, and those make drawables. Each object starts with a count of one, and the Release
 * that brings it to zero deletes it. An aircraft callback creates one ScopeView and passes its
 * pointer down, so the drawables below it draw through the same view. The gauge callback also
 * keeps a number and a text, reached by the property ids that the panel callback looks up by name.
 */
#include "Callbacks.h"

#include <cstring>
#include <new>

#include "scope/ScopeView.h"
#include "scope/frame/DrawParameters.h"

namespace pelmora::exports {

namespace {

// These values index kPropertyNames and kPropertyUnits, so the order must agree in all three and
// kPropertyCount must match: kStringVal, 1, finds "stringval" and -2.
enum PropertyId : int32_t { kFloatVal = 0, kStringVal = 1, kDraw = 2 };
constexpr const char* kPropertyNames[] = {"floatval", "stringval", "Draw"};
constexpr int32_t kPropertyUnits[] = {-1, -2, -1};
constexpr int32_t kPropertyCount = 3;

// Only A to Z change, whatever the C locale, so bytes above 127 compare exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The object itself when the name is ours, without adding a reference.
void* SelfIfCallbackName(void* self, const char* name) {
  return (name != nullptr && EqualsIgnoreAsciiCase(name, kCallbackName)) ? self : nullptr;
}

// Shared by the four kinds: count down, free at zero.
template <typename T>
uint32_t DropReference(T* object, uint32_t& count) {
  // count is a member of object and goes with it, so the result is kept in a local before the
  // delete.
  const uint32_t remaining = --count;
  if (remaining == 0) delete object;
  return remaining;
}

}  // namespace

bool EqualsIgnoreAsciiCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (LowerAscii(*a) != LowerAscii(*b)) return false;
  }
  // The loop stops at the first end of either string; they are equal only if both ended there.
  // "Draw" against "Drawn" compares NUL with 'n' and fails.
  return *a == *b;
}

// --- panel callback -------------------------------------------------------

ScopePanelCallback* ScopePanelCallback::Create() noexcept { return new (std::nothrow) ScopePanelCallback(); }
uint32_t ScopePanelCallback::Retain() noexcept { return ++refCount_; }
uint32_t ScopePanelCallback::Release() noexcept { return DropReference(this, refCount_); }
void* ScopePanelCallback::QueryByName(const char* name) noexcept { return SelfIfCallbackName(this, name); }
int32_t ScopePanelCallback::Constant3() noexcept { return 1; }

ScopeAircraftCallback* ScopePanelCallback::CreateAircraftCallback(uint32_t) noexcept {
  return ScopeAircraftCallback::Create();
}

bool ScopePanelCallback::PropertyIdFromName(const char* name, int32_t* id) noexcept {
  if (name == nullptr || id == nullptr) return false;
  for (int32_t i = 0; i < kPropertyCount; ++i) {
    if (EqualsIgnoreAsciiCase(name, kPropertyNames[i])) {
      *id = i;
      return true;
    }
  }
  // An unknown name leaves *id as it was.
  return false;
}

// Hands out the address of our own constant name: writing the text into
// host memory of unknown size could overrun it.
bool ScopePanelCallback::PropertyNameFromId(int32_t id, const char** name) noexcept {
  // The pointer handed out refers to a string literal, so it stays valid for as long as the module
  // is loaded.
  if (name == nullptr || id < 0 || id >= kPropertyCount) return false;
  *name = kPropertyNames[id];
  return true;
}

bool ScopePanelCallback::PropertyUnits(int32_t id, int32_t* units) noexcept {
  if (units == nullptr) return false;
  // An unknown id still writes -1, which is also the unit of known ids, so only the return value
  // tells them apart.
  const bool known = id >= 0 && id < kPropertyCount;
  *units = known ? kPropertyUnits[id] : -1;
  return known;
}

// --- aircraft callback ----------------------------------------------------

ScopeAircraftCallback* ScopeAircraftCallback::Create() noexcept {
  // The callback is made before its view: if the view cannot be had, the host still gets a working
  // object whose drawables draw nothing. If the callback itself cannot be had, no view is made and
  // the result is null.
  auto* callback = new (std::nothrow) ScopeAircraftCallback(nullptr);
  if (callback != nullptr) callback->view_ = new (std::nothrow) ScopeView();
  return callback;
}

// Gauge callbacks and drawables hold this pointer without owning it, so the view is deleted here
// and nowhere else in the chain.
ScopeAircraftCallback::~ScopeAircraftCallback() { delete view_; }

uint32_t ScopeAircraftCallback::Retain() noexcept { return ++refCount_; }
uint32_t ScopeAircraftCallback::Release() noexcept { return DropReference(this, refCount_); }
void* ScopeAircraftCallback::QueryByName(const char* name) noexcept { return SelfIfCallbackName(this, name); }
ScopeGaugeCallback* ScopeAircraftCallback::CreateGaugeCallback() noexcept { return ScopeGaugeCallback::Create(view_); }
void ScopeAircraftCallback::Notify4() noexcept {}

// --- gauge callback -------------------------------------------------------

ScopeGaugeCallback::ScopeGaugeCallback(ScopeView* view) : view_(view) {
  std::memset(text_, 0, sizeof(text_));
  // What GetStringProperty gives until the host sets another text.
  std::strcpy(text_, "hello world!");
}

ScopeGaugeCallback* ScopeGaugeCallback::Create(ScopeView* view) noexcept {
  return new (std::nothrow) ScopeGaugeCallback(view);
}

uint32_t ScopeGaugeCallback::Retain() noexcept { return ++refCount_; }
uint32_t ScopeGaugeCallback::Release() noexcept { return DropReference(this, refCount_); }
void* ScopeGaugeCallback::QueryByName(const char* name) noexcept { return SelfIfCallbackName(this, name); }
// Counts on from whatever was last set: after SetFloatProperty with 5.0, two calls give 7.0.
void ScopeGaugeCallback::Notify3() noexcept { floatValue_ += 1.0; }

// Gives the address of the gauge's own buffer, not a copy: the text behind it changes with the
// next SetStringProperty, and the pointer is good only while this object lives.
bool ScopeGaugeCallback::GetStringProperty(int32_t id, const char** text) noexcept {
  if (id != kStringVal || text == nullptr) return false;
  *text = text_;
  return true;
}

bool ScopeGaugeCallback::GetFloatProperty(int32_t id, double* value) noexcept {
  if (id != kFloatVal || value == nullptr) return false;
  *value = floatValue_;
  return true;
}

bool ScopeGaugeCallback::SetStringProperty(int32_t id, const char* text) noexcept {
  if (id != kStringVal || text == nullptr) return false;
  // strncpy writes no NUL when the text fills its limit. The buffer is one longer than
  // kTextCapacity and cleared first, so a text of 150 characters keeps its first 100 and
  // text_[100] stays 0.
  std::memset(text_, 0, sizeof(text_));
  std::strncpy(text_, text, kTextCapacity);
  return true;
}

bool ScopeGaugeCallback::SetFloatProperty(int32_t id, double value) noexcept {
  if (id != kFloatVal) return false;
  floatValue_ = value;
  return true;
}

ScopeDrawable* ScopeGaugeCallback::CreateDrawable(uint32_t, ParameterDeclarer* declarer) noexcept {
  // Declared for every drawable; the index is the parameter id.
  if (declarer != nullptr) {
    for (int32_t id = 0; id < kDrawParameterCount; ++id) {
      declarer->DeclareParameter(kDrawParameters[id].name, id, kDrawParameters[id].type);
    }
  }
  // Parameters are declared before this allocation, so they stand even when it fails and null is
  // returned.
  return ScopeDrawable::Create(view_);
}

// --- drawable -------------------------------------------------------------

ScopeDrawable* ScopeDrawable::Create(ScopeView* view) noexcept { return new (std::nothrow) ScopeDrawable(view); }
uint32_t ScopeDrawable::Retain() noexcept { return ++refCount_; }
uint32_t ScopeDrawable::Release() noexcept { return DropReference(this, refCount_); }
int32_t ScopeDrawable::Constant2() noexcept { return 1; }
void ScopeDrawable::Notify3() noexcept {}
void ScopeDrawable::Notify4(uint32_t) noexcept {}

bool ScopeDrawable::Draw(ParameterReader* reader, int32_t width, int32_t height, gdip::DeviceContext dc,
                         void*) noexcept {
  // view_ is null when the aircraft callback could not allocate its view; the frame is then
  // skipped, and the host still gets true.
  if (view_ != nullptr) view_->DrawFrame(dc, width, height, reader);
  return true;
}

bool ScopeDrawable::Query6(uint32_t, uint32_t, uint32_t, uint32_t) noexcept { return false; }
bool ScopeDrawable::Query7(uint32_t) noexcept { return false; }

}  // namespace pelmora::exports
