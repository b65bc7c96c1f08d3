/*
 * Turns each record method into a GDI+ flat call on the held handle, with the status kept through
 * Note, so that a caller may skip checking single calls and still find a failure in lastStatus.
 * Text takes one more step on its way: drawing and measuring both send it through ShownText, so a
 * measured box fits what is drawn. The Make functions at the end fill fresh records, whose handles
 * RecordDeleter later hands to the DeleteHandle overloads. Path, matrix, font family and bitmap
 * records delete their handles in their own destructors instead.
 */
#include "GdiObjects.h"

namespace pelmora::gdi {

using namespace gdip;

namespace {

// NUL is left out because it ends a text; 0xA0 and above pass unchanged.
bool IsControl(Char c) { return (c >= 0x01 && c <= 0x1F) || (c >= 0x7F && c <= 0x9F); }

// Text as it goes to GDI+: the text itself when it holds no control
// character (the usual case, copied nowhere), otherwise a copy of its first
// kCapacity - 1 characters with each control character replaced.
class ShownText {
 public:
  // Counts the closing NUL, so a copy holds at most 255 characters.
  static constexpr int32_t kCapacity = 256;

  // length -1: up to the NUL.
  ShownText(const Char* text, int32_t length) : text_(text), length_(length) {
    // A null text goes on to GDI+ as it is; the scan below would read through it.
    if (text == nullptr) return;
    // The length is tested before the character, so a counted text needs no NUL and is not read
    // past its end.
    int32_t i = 0;
    while ((length < 0 || i < length) && text[i] != 0 && !IsControl(text[i])) ++i;
    // The scan met no control character, so the caller's text and length stand.
    if ((length >= 0 && i >= length) || text[i] == 0) return;
    // Copying starts over from the first character, not from where the scan stopped: "AB", 0x07,
    // "C" stops it at 2 and is copied as "AB?C".
    int32_t copied = 0;
    for (; copied < kCapacity - 1 && (length < 0 || copied < length) && text[copied] != 0; ++copied) {
      copied_[copied] = IsControl(text[copied]) ? kControlStandIn : text[copied];
    }
    copied_[copied] = 0;
    text_ = copied_;
    // A counted length becomes what was really copied: 300 characters give 255, and a NUL at index
    // 4 gives 4.
    length_ = length < 0 ? -1 : copied;
  }
  // text_ may point into this object's own copied_, so a copy would point into the buffer of the
  // other object.
  ShownText(const ShownText&) = delete;
  ShownText& operator=(const ShownText&) = delete;

  const Char* Text() const { return text_; }
  int32_t Length() const { return length_; }

 private:
  // Either the caller's text, which must outlive this object, or copied_.
  const Char* text_;
  int32_t length_;
  // Left unset unless the text needed replacing.
  Char copied_[kCapacity];
};

}  // namespace

// The count rises even when GDI+ refuses the width: a new count may mean the same look, but a
// setter never changes the pen under an old count.
Status PenRecord::SetWidth(float width) {
  ++changes;
  return Note(GdipSetPenWidth(handle, width));
}
Status PenRecord::SetDashArray(const float* dashes, int32_t count) {
  ++changes;
  return Note(GdipSetPenDashArray(handle, dashes, count));
}

float FontRecord::Size() {
  Real size = 0.0f;
  Note(GdipGetFontSize(handle, &size));
  return size;
}

Status StringFormatRecord::SetAlign(StringAlignment align) { return Note(GdipSetStringFormatAlign(handle, align)); }

Status GraphicsRecord::ResetWorldTransform() { return Note(GdipResetWorldTransform(handle)); }
Status GraphicsRecord::ScaleWorldTransform(float sx, float sy, MatrixOrder order) {
  return Note(GdipScaleWorldTransform(handle, sx, sy, order));
}
Status GraphicsRecord::TranslateWorldTransform(float dx, float dy, MatrixOrder order) {
  return Note(GdipTranslateWorldTransform(handle, dx, dy, order));
}
Status GraphicsRecord::Clear(Argb color) { return Note(GdipGraphicsClear(handle, color)); }
Status GraphicsRecord::SetSmoothingMode(SmoothingMode mode) { return Note(GdipSetSmoothingMode(handle, mode)); }
Status GraphicsRecord::SetTextRenderingHint(TextRenderingHint hint) {
  return Note(GdipSetTextRenderingHint(handle, hint));
}
Status GraphicsRecord::SetCompositingMode(CompositingMode mode) { return Note(GdipSetCompositingMode(handle, mode)); }

Status GraphicsRecord::DrawLine(const PenRecord* pen, PointF a, PointF b) {
  return Note(GdipDrawLine(handle, HandleOf(pen), a.X, a.Y, b.X, b.Y));
}
Status GraphicsRecord::DrawPolygon(const PenRecord* pen, const PointF* points, int32_t count) {
  return Note(GdipDrawPolygon(handle, HandleOf(pen), points, count));
}
// With the alternate mode, areas the outline encloses an even number of times stay unfilled.
Status GraphicsRecord::FillPolygon(const BrushRecord* brush, const PointF* points, int32_t count) {
  return Note(GdipFillPolygon(handle, HandleOf(brush), points, count, FillModeAlternate));
}
Status GraphicsRecord::DrawEllipse(const PenRecord* pen, float x, float y, float width, float height) {
  return Note(GdipDrawEllipse(handle, HandleOf(pen), x, y, width, height));
}
Status GraphicsRecord::FillEllipse(const BrushRecord* brush, float x, float y, float width, float height) {
  return Note(GdipFillEllipse(handle, HandleOf(brush), x, y, width, height));
}
Status GraphicsRecord::DrawText(const Char* text, const FontRecord* font, PointF origin, const BrushRecord* brush,
                                const StringFormatRecord* format) {
  const RectF layout = {origin.X, origin.Y, 0.0f, 0.0f};
  // Must live until the GDI+ call returns, since the text passed may be its own buffer.
  const ShownText shown(text, -1);
  return Note(
      GdipDrawString(handle, shown.Text(), shown.Length(), HandleOf(font), &layout, HandleOf(format), HandleOf(brush)));
}
Status GraphicsRecord::DrawImage(GpImage* image, int32_t x, int32_t y, int32_t width, int32_t height) {
  return Note(GdipDrawImageRectI(handle, image, x, y, width, height));
}

Status GraphicsRecord::DrawImagePart(GpImage* image, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width,
                                     int32_t height) {
  return Note(GdipDrawImagePointRectI(handle, image, x, y, srcX, srcY, width, height, UnitPixel));
}
float GraphicsRecord::DpiY() {
  Real dpi = 0.0f;
  Note(GdipGetDpiY(handle, &dpi));
  return dpi;
}

// Prepended steps act on a point in reverse order of the calls, so the translation comes first:
// with scale 2 and dx 10, world x 5 lands on (5 + 10) x 2 = 30.
void ScaleTranslate::ApplyTo(GraphicsRecord& graphics) const {
  graphics.ScaleWorldTransform(scaleX, scaleY, MatrixOrderPrepend);
  graphics.TranslateWorldTransform(dx, dy, MatrixOrderPrepend);
}

RectF GraphicsRecord::MeasureText(const Char* text, int32_t length, const FontRecord* font,
                                  const StringFormatRecord* format) {
  const RectF layout = {0.0f, 0.0f, 0.0f, 0.0f};
  RectF box = {0.0f, 0.0f, 0.0f, 0.0f};
  const ShownText shown(text, length);
  if (Note(GdipMeasureString(handle, shown.Text(), shown.Length(), HandleOf(font), &layout, HandleOf(format), &box,
                             nullptr, nullptr)) != Ok) {
    return {0.0f, 0.0f, 0.0f, 0.0f};
  }
  return box;
}

Status GraphicsRecord::DrawPath(const PenRecord* pen, const PathRecord& path) {
  return Note(GdipDrawPath(handle, HandleOf(pen), path.handle));
}
Status GraphicsRecord::FillPath(const BrushRecord* brush, const PathRecord& path) {
  return Note(GdipFillPath(handle, HandleOf(brush), path.handle));
}

PathRecord::PathRecord(const PointF* points, const uint8_t* types, int32_t count) {
  Note(GdipCreatePath2(points, types, count, FillModeAlternate, &handle));
}
PathRecord::~PathRecord() {
  if (handle != nullptr) GdipDeletePath(handle);
}

MatrixRecord::MatrixRecord() { Note(GdipCreateMatrix(&handle)); }
MatrixRecord::~MatrixRecord() {
  if (handle != nullptr) GdipDeleteMatrix(handle);
}
Status MatrixRecord::Reset() { return Note(GdipSetMatrixElements(handle, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f)); }
Status MatrixRecord::Translate(float dx, float dy, MatrixOrder order) {
  return Note(GdipTranslateMatrix(handle, dx, dy, order));
}
Status MatrixRecord::Rotate(float angleDegrees, MatrixOrder order) {
  return Note(GdipRotateMatrix(handle, angleDegrees, order));
}
// Both branches turn points about centre; they differ in whether this happens before (prepend) or
// after (append) what the matrix already holds. For 90 degrees about (10, 0), the point (12, 0) is
// shifted to (2, 0), turned to (0, 2) and shifted back to (10, 2). Failures show only in
// lastStatus.
void MatrixRecord::RotateAt(float angleDegrees, PointF centre, MatrixOrder order) {
  if (order == MatrixOrderPrepend) {
    Translate(centre.X, centre.Y, order);
    Rotate(angleDegrees, order);
    Translate(-centre.X, -centre.Y, order);
  } else {
    Translate(-centre.X, -centre.Y, order);
    Rotate(angleDegrees, order);
    Translate(centre.X, centre.Y, order);
  }
}
Status MatrixRecord::TransformPoints(PointF* points, int32_t count) {
  return Note(GdipTransformMatrixPoints(handle, points, count));
}

FontFamilyRecord::FontFamilyRecord(const Char* name) {
  if (Note(GdipCreateFontFamilyFromName(name, nullptr, &handle)) != Ok) handle = nullptr;
}
FontFamilyRecord::~FontFamilyRecord() {
  if (handle != nullptr) GdipDeleteFontFamily(handle);
}

// GDI+ takes the stride in bytes, hence the 4 per pixel, and uses the pixels in place, so they
// must outlive the bitmap. If creation fails, the earlier bitmap is gone all the same.
Status BitmapRecord::MakeOver(uint32_t* first, int32_t width, int32_t height, int32_t stridePixels) {
  Dispose();
  return Note(GdipCreateBitmapFromScan0(width, height, stridePixels * 4, kPixelFormat32bppPArgb,
                                        reinterpret_cast<unsigned char*>(first), &handle));
}

void BitmapRecord::Dispose() {
  if (handle != nullptr) GdipDisposeImage(handle);
  // Keeps a second Dispose, or the destructor after one, from disposing the same image twice.
  handle = nullptr;
}

Status CopyOpaque(GraphicsRecord& graphics, GpImage* image, int32_t width, int32_t height,
                  const ScaleTranslate& transform) {
  // Under the identity transform (0, 0) is the top-left pixel and the image is not scaled; ApplyTo
  // below also relies on starting from identity.
  graphics.ResetWorldTransform();
  graphics.SetCompositingMode(CompositingModeSourceCopy);
  const Status copied = graphics.DrawImage(image, 0, 0, width, height);
  // Blending and the transform are put back even when the copy failed, and the mode becomes
  // source-over whatever it was before. Only the copy's status is returned.
  graphics.SetCompositingMode(CompositingModeSourceOver);
  transform.ApplyTo(graphics);
  return copied;
}

void DeleteHandle(GpGraphics* handle) { GdipDeleteGraphics(handle); }
void DeleteHandle(GpPen* handle) { GdipDeletePen(handle); }
void DeleteHandle(GpBrush* handle) { GdipDeleteBrush(handle); }
void DeleteHandle(GpFont* handle) { GdipDeleteFont(handle); }
void DeleteHandle(GpStringFormat* handle) { GdipDeleteStringFormat(handle); }

// Empty only when memory runs out. When GDI+ itself fails, the record still comes back, with the
// reason in lastStatus, so a non-empty result alone does not prove that there is an object to draw
// with.
RecordPtr<GraphicsRecord> MakeGraphics(DeviceContext dc) {
  auto record = AllocateRecord<GraphicsRecord>();
  if (record) record->lastStatus = GdipCreateFromHDC(dc, &record->handle);
  return record;
}

RecordPtr<BrushRecord> MakeSolidBrush(Argb color) {
  auto record = AllocateRecord<BrushRecord>();
  if (record) record->lastStatus = GdipCreateSolidFill(color, &record->handle);
  return record;
}

// Widths are in world units, so they scale with the element.
RecordPtr<PenRecord> MakePen(const BrushRecord* brush, float width) {
  auto record = AllocateRecord<PenRecord>();
  if (record) record->lastStatus = GdipCreatePen2(HandleOf(brush), width, UnitWorld, &record->handle);
  return record;
}

RecordPtr<StringFormatRecord> MakeStringFormat() {
  auto record = AllocateRecord<StringFormatRecord>();
  if (record) record->lastStatus = GdipCreateStringFormat(0, 0, &record->handle);
  return record;
}

}  // namespace pelmora::gdi
