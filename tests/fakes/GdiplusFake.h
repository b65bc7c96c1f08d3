// The recording fake of the GDI+ flat API. Tests link it in place of GDI+;
// it is a shared library, so a test and a module it loads share one state.
//
// Every handle it hands out points to a FakeObject that lives until the
// process ends (a deleted object is only marked), so a stale handle can still
// be looked up. Calls that need a handle and get none, a deleted one, one of
// another kind or a pointer the fake never made return InvalidParameter and
// change nothing, like GDI+. Not thread-safe: one thread draws at a time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "GdiplusFlat.h"

namespace fake {

// One call into the flat API, in the order it was made.
struct Call {
  std::string name;                  // "GdipDrawLine"
  std::vector<double> args;          // numbers in parameter order (a dash array:
                                     // its values, then the count); GdipDrawString
                                     // appends the layout X, Y, Width, Height
  std::vector<const void*> handles;  // handle arguments in parameter order
  std::u16string text;               // drawn text (to the length, or to NUL for -1), family names
  std::vector<gdip::PointF> points;  // polygon and path points; points as passed to
                                     // GdipTransformMatrixPoints, before the transform
  std::vector<uint8_t> types;        // a path's point types
  const void* result = nullptr;      // the created handle, GdipAlloc's pointer,
                                     // GdiplusStartup's token
  gdip::Status status = gdip::Ok;    // what the call returned
};

enum class Kind { Graphics, Pen, Brush, Font, FontFamily, StringFormat, Matrix, Bitmap, Path };

// What a handle points to. Only the fields of its kind are meaningful.
struct FakeObject {
  Kind kind;
  gdip::Argb color = 0;         // brush; pen (taken from its brush)
  float width = 0.0f;           // pen
  std::vector<float> dashes;    // pen
  float emSize = 0.0f;          // font
  int32_t style = 0;            // font
  int32_t unit = 0;             // pen, font
  std::u16string familyName;    // family; font (copied from its family)
  int32_t align = 0;            // string format
  const void* brush = nullptr;  // pen: the brush it was made from
  // Matrix elements m11 m12 m21 m22 dx dy; a graphics object's world matrix.
  float m[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  bool deleted = false;
  unsigned generation = 0;  // the Reset() period it was made in
};

// Forgets calls, failures and counters, and turns recording back on. Objects
// and allocations made before stay valid (the module may still hold them)
// but no longer count in LiveObjects() and LiveAllocations().
void Reset();

// Frees the objects already deleted, so that a long run (a fuzzer, a soak)
// does not keep every matrix it ever made. Their handles then count as
// never made: a later call with one is refused, as a stale handle is.
void ForgetDeleted();

const std::vector<Call>& Calls();
std::vector<Call> CallsNamed(const std::string& name);
size_t CountOf(const std::string& name);

// Off: no call is recorded and no call allocates memory, except the creation
// calls (their objects) and GdipAlloc. Objects still change as when on.
void SetRecording(bool on);

// The nth call of that function from now returns status and does nothing
// else; a creation call leaves its output null.
void FailCall(const std::string& name, gdip::Status status, int nth = 1);
void FailAlways(const std::string& name, gdip::Status status);
// The nth GdipAlloc from now returns null.
void FailAlloc(int nth = 1);

const FakeObject* Object(const void* handle);  // null for a pointer the fake never made
// True while a fake function runs (its own allocations are GDI+'s).
bool Busy();
int LiveObjects();      // made since Reset() and not deleted; the generic family never counts
int LiveAllocations();  // GdipAlloc'ed since Reset() and not GdipFree'd
int DoubleDeletes();    // GdipDelete* of an object already deleted
int StartupCount();
int ShutdownCount();

// What GdipMeasureString gives for text in a font of emSize points: an em
// of emSize x 96 / 72 world units, half an em per character and a sixth of
// an em of padding at each side.
inline float EmUnits(float emSizePoints) { return emSizePoints * 96.0f / 72.0f; }
inline float MeasuredWidth(float emSizePoints, int characters) {
  return EmUnits(emSizePoints) * (0.5f * static_cast<float>(characters) + 1.0f / 3.0f);
}

// A point through the graphics object's world matrix; unchanged for an
// unknown handle.
gdip::PointF WorldToDevice(const void* graphics, gdip::PointF point);

}  // namespace fake
