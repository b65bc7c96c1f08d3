// The thin layer through which the module holds every GDI+ object: a record
// of the handle and the last failing status of calls made through it.
// Records of pens, brushes, fonts, string formats and the graphics object
// live in GdiplusAlloc'ed memory and are owned by RecordPtr; matrices and
// font families are locals of the routine that uses them, and bitmaps
// members of what keeps their pixels. A null record or handle is
// passed on to GDI+ as a null handle, which fails there with a status that
// is recorded like any other failure: nothing here dereferences null.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "GdiplusFlat.h"

namespace pelmora::gdi {

template <typename Handle>
struct Record {
  Handle* handle = nullptr;
  gdip::Status lastStatus = gdip::Ok;

  // Keeps a failing status; a success leaves the last failure in place.
  gdip::Status Note(gdip::Status status) {
    if (status != gdip::Ok) lastStatus = status;
    return status;
  }
};

template <typename R>
auto HandleOf(const R* record) -> decltype(record->handle) {
  return record != nullptr ? record->handle : nullptr;
}

struct BrushRecord : Record<gdip::GpBrush> {};

struct PenRecord : Record<gdip::GpPen> {
  gdip::Status SetWidth(float width);
  gdip::Status SetDashArray(const float* dashes, int32_t count);
  // Counts the changes made through the record: what a pen drew with one
  // count may look otherwise with the next.
  uint32_t changes = 0;
};

struct FontRecord : Record<gdip::GpFont> {
  float Size();  // em size in the font's unit; 0 when GDI+ gives none
};

struct StringFormatRecord : Record<gdip::GpStringFormat> {
  gdip::Status SetAlign(gdip::StringAlignment align);
};

class PathRecord;

// What a control character in a text is shown as.
constexpr gdip::Char kControlStandIn = '?';

struct GraphicsRecord : Record<gdip::GpGraphics> {
  gdip::Status ResetWorldTransform();
  gdip::Status ScaleWorldTransform(float sx, float sy, gdip::MatrixOrder order);
  gdip::Status TranslateWorldTransform(float dx, float dy, gdip::MatrixOrder order);
  gdip::Status Clear(gdip::Argb color);
  gdip::Status SetSmoothingMode(gdip::SmoothingMode mode);
  gdip::Status SetTextRenderingHint(gdip::TextRenderingHint hint);
  gdip::Status SetCompositingMode(gdip::CompositingMode mode);

  gdip::Status DrawLine(const PenRecord* pen, gdip::PointF a, gdip::PointF b);
  gdip::Status DrawPolygon(const PenRecord* pen, const gdip::PointF* points, int32_t count);
  gdip::Status FillPolygon(const BrushRecord* brush, const gdip::PointF* points, int32_t count);
  gdip::Status DrawEllipse(const PenRecord* pen, float x, float y, float width, float height);
  gdip::Status DrawPath(const PenRecord* pen, const PathRecord& path);
  gdip::Status FillPath(const BrushRecord* brush, const PathRecord& path);
  gdip::Status FillEllipse(const BrushRecord* brush, float x, float y, float width, float height);
  // Text whose layout rectangle is the origin with no size: no wrapping or
  // clipping; a format's alignment applies about the origin, and without a
  // format the origin is the text's top-left corner. Up to the NUL.
  //
  // Here and in MeasureText, control characters (U+0001 to U+001F, U+007F
  // to U+009F) reach GDI+ as kControlStandIn: names from the host may hold
  // any byte, and libgdiplus laid such text out on a tiny element (626 x 1
  // pixels) in a way that left its text rendering broken for the whole
  // process. A text with one is drawn up to its 255th character.
  gdip::Status DrawText(const gdip::Char* text, const FontRecord* font, gdip::PointF origin, const BrushRecord* brush,
                        const StringFormatRecord* format = nullptr);
  // A bitmap at its own size, its top-left corner at (x, y) in world units.
  gdip::Status DrawImage(gdip::GpImage* image, int32_t x, int32_t y, int32_t width, int32_t height);
  // Its width x height pixels from (srcX, srcY), unscaled, at (x, y).
  gdip::Status DrawImagePart(gdip::GpImage* image, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width,
                             int32_t height);
  // Dots per inch at which fonts of point sizes are laid out in world units;
  // 0 when GDI+ gives none.
  float DpiY();
  // The box of length characters of text (-1: up to the NUL) laid out as
  // DrawText lays them out; an empty box when GDI+ gives none.
  gdip::RectF MeasureText(const gdip::Char* text, int32_t length, const FontRecord* font,
                          const StringFormatRecord* format);
};

// A path made whole for one drawing routine from points and their types
// (gdip::PathPointType): its figures are drawn or filled in one call each.
// The path is deleted when the routine leaves; the handle is null when GDI+
// made none (lastStatus says why).
class PathRecord : public Record<gdip::GpPath> {
 public:
  PathRecord(const gdip::PointF* points, const uint8_t* types, int32_t count);
  ~PathRecord();
  PathRecord(const PathRecord&) = delete;
  PathRecord& operator=(const PathRecord&) = delete;
};

// A world transform of a scale prepended by a translation, as the frame
// builds it: pixel = (world + translation) x scale.
struct ScaleTranslate {
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float dx = 0.0f;
  float dy = 0.0f;

  bool operator==(const ScaleTranslate& o) const {
    return scaleX == o.scaleX && scaleY == o.scaleY && dx == o.dx && dy == o.dy;
  }
  // Turns graphics' identity world transform into this one.
  void ApplyTo(GraphicsRecord& graphics) const;
};

// An opaque bitmap of width x height pixels onto graphics, its top-left
// corner on graphics' top-left pixel, whose world transform is `transform`
// before and after. Its pixels replace graphics' as they are: a plain copy
// does that without blending each one.
gdip::Status CopyOpaque(GraphicsRecord& graphics, gdip::GpImage* image, int32_t width, int32_t height,
                        const ScaleTranslate& transform);

// A matrix that lives for one drawing routine: created identity, deleted
// when the routine leaves, however it leaves.
class MatrixRecord : public Record<gdip::GpMatrix> {
 public:
  MatrixRecord();
  ~MatrixRecord();
  MatrixRecord(const MatrixRecord&) = delete;
  MatrixRecord& operator=(const MatrixRecord&) = delete;

  gdip::Status Reset();
  gdip::Status Translate(float dx, float dy, gdip::MatrixOrder order);
  gdip::Status Rotate(float angleDegrees, gdip::MatrixOrder order);
  // Prepend: translate by +centre, rotate, translate by -centre, each
  // prepended; append: the mirror sequence, each appended.
  void RotateAt(float angleDegrees, gdip::PointF centre, gdip::MatrixOrder order);
  gdip::Status TransformPoints(gdip::PointF* points, int32_t count);
};

// A font family made by name for one routine: the handle is null when GDI+
// made none (lastStatus says why), and the family is deleted when the
// routine leaves, however it leaves.
class FontFamilyRecord : public Record<gdip::GpFontFamily> {
 public:
  explicit FontFamilyRecord(const gdip::Char* name);
  ~FontFamilyRecord();
  FontFamilyRecord(const FontFamilyRecord&) = delete;
  FontFamilyRecord& operator=(const FontFamilyRecord&) = delete;
};

// A bitmap over premultiplied ARGB pixels that its owner keeps, disposed
// when the record goes or is made over other pixels; the handle is null
// while there is none (lastStatus says why GDI+ made none).
class BitmapRecord : public Record<gdip::GpBitmap> {
 public:
  BitmapRecord() = default;
  ~BitmapRecord() { Dispose(); }
  BitmapRecord(const BitmapRecord&) = delete;
  BitmapRecord& operator=(const BitmapRecord&) = delete;

  // width x height pixels from first, rows stridePixels apart; the bitmap
  // held before is disposed first.
  gdip::Status MakeOver(uint32_t* first, int32_t width, int32_t height, int32_t stridePixels);
  void Dispose();
};

// Deleting a record deletes its GDI+ object first, then returns the memory.
void DeleteHandle(gdip::GpGraphics* handle);
void DeleteHandle(gdip::GpPen* handle);
void DeleteHandle(gdip::GpBrush* handle);
void DeleteHandle(gdip::GpFont* handle);
void DeleteHandle(gdip::GpStringFormat* handle);

template <typename R>
struct RecordDeleter {
  void operator()(R* record) const noexcept {
    if (record->handle != nullptr) DeleteHandle(record->handle);
    record->~R();
    GdipFree(record);
  }
};

template <typename R>
using RecordPtr = std::unique_ptr<R, RecordDeleter<R>>;

// A fresh record in GDI+'s memory, or empty when memory cannot be had.
template <typename R>
RecordPtr<R> AllocateRecord() {
  void* memory = GdipAlloc(sizeof(R));
  if (memory == nullptr) return RecordPtr<R>();
  return RecordPtr<R>(new (memory) R());
}

RecordPtr<GraphicsRecord> MakeGraphics(gdip::DeviceContext dc);
RecordPtr<BrushRecord> MakeSolidBrush(gdip::Argb color);
RecordPtr<PenRecord> MakePen(const BrushRecord* brush, float width);
RecordPtr<StringFormatRecord> MakeStringFormat();

}  // namespace pelmora::gdi
