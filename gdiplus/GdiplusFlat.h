// Our own declarations of the GDI+ flat C API: only the functions, types and
// constants that Pelmora and its simulator use. On Windows they bind to
// gdiplus.dll (stdcall, so a wrong parameter list fails at link time through
// the decorated import names); on Linux to libgdiplus or to the recording fake.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// On 32-bit x86 the decoration carries the parameter bytes, as in _GdipDeletePen@4. 64-bit Windows
// has one calling convention and no such suffix, so there the linker can't catch a wrong list.
#define GDIP_API __stdcall
#else
#define GDIP_API
#endif

namespace gdip {

// GDI+ text is UTF-16. Linux wchar_t is 32-bit, so char16_t stands in there.
#if defined(_WIN32)
using Char = wchar_t;
// Pastes the prefix onto its argument, so s has to be a string literal itself; a macro name passed
// here would not be expanded first.
#define GDIP_TEXT(s) L##s
#else
using Char = char16_t;
#define GDIP_TEXT(s) u##s
#endif

using Status = int32_t;
using Argb = uint32_t;
using Real = float;
using DeviceContext = void*;  // an HDC

// Not the full set of GDI+ codes. Success is zero, so a caller should compare with Ok rather than
// look for the failures named here.
enum : Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  FontFamilyNotFound = 14,
};

enum MatrixOrder : int32_t { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
enum Unit : int32_t { UnitWorld = 0, UnitPixel = 2, UnitPoint = 3 };
enum FillMode : int32_t { FillModeAlternate = 0 };
enum SmoothingMode : int32_t { SmoothingModeAntiAlias = 4 };
enum TextRenderingHint : int32_t { TextRenderingHintAntiAlias = 4 };
enum CompositingMode : int32_t { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum StringAlignment : int32_t { StringAlignmentNear = 0, StringAlignmentCenter = 1 };
enum FontStyle : int32_t { FontStyleRegular = 0 };
enum CombineMode : int32_t { CombineModeReplace = 0 };
// A path's point types: a figure starts, a line runs to the point, and a
// flag on a figure's last point closes it.
enum PathPointType : uint8_t { PathPointTypeStart = 0, PathPointTypeLine = 1, PathPointTypeCloseSubpath = 0x80 };

constexpr int32_t kPixelFormat32bppArgb = 0x26200A;
// Premultiplied ARGB: GDI+ draws straight into a caller's buffer of this format.
constexpr int32_t kPixelFormat32bppPArgb = 0xE200B;
// Three bytes a pixel, blue first, as a device context of 24 bits per pixel holds them.
constexpr int32_t kPixelFormat24bppRgb = 0x21808;
constexpr uint32_t kImageLockModeRead = 1;

// Passed as arrays to the polygon and matrix calls, so it has to stay two adjacent floats with
// nothing added.
struct PointF {
  Real X;
  Real Y;
};

// Position and size, not two corners: {10, 20, 30, 40} ends at x = 40, y = 60.
struct RectF {
  Real X;
  Real Y;
  Real Width;
  Real Height;
};

struct Rect {
  int32_t X;
  int32_t Y;
  int32_t Width;
  int32_t Height;
};

// GdiplusVersion has to be 1 for this record. The two switches are Windows BOOLs, hence 32-bit
// integers rather than bool.
struct StartupInput {
  uint32_t GdiplusVersion;
  void* DebugEventCallback;
  int32_t SuppressBackgroundThread;
  int32_t SuppressExternalCodecs;
};

// libgdiplus writes more than the Windows record into it (84 bytes on
// x86-64), so the record carries spare room.
struct BitmapData {
  uint32_t Width;
  uint32_t Height;
  // Bytes from one row to the next, negative for a bottom-up image. Row y starts at Scan0 + y *
  // Stride, so don't step by Width * 4.
  int32_t Stride;
  int32_t PixelFormat;
  void* Scan0;
  uintptr_t Reserved;
  // Has to stay last, so that the fields above keep their Windows offsets. On x86-64 those take 32
  // bytes and the whole record 160.
  unsigned char spare[128];
};

struct Guid {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  unsigned char Data4[8];
};

// The field order is the ABI. The text pointers lead into the same block that GdipGetImageEncoders
// fills, so they die with it; copy Clsid out before freeing the block.
struct ImageCodecInfo {
  Guid Clsid;
  Guid FormatID;
  const Char* CodecName;
  const Char* DllName;
  const Char* FormatDescription;
  const Char* FilenameExtension;
  const Char* MimeType;
  uint32_t Flags;
  uint32_t Version;
  uint32_t SigCount;
  uint32_t SigSize;
  const unsigned char* SigPattern;
  const unsigned char* SigMask;
};

// Opaque handles. A solid fill is a brush, a bitmap is an image.
struct GpGraphics;
struct GpPen;
struct GpBrush;
struct GpFont;
struct GpFontFamily;
struct GpFontCollection;
struct GpStringFormat;
struct GpMatrix;
struct GpImage;
struct GpPath;
using GpBitmap = GpImage;

}  // namespace gdip

extern "C" {

// Has to succeed before the other GDI+ calls are made; the token goes to GdiplusShutdown. Output
// may be null unless SuppressBackgroundThread is set.
gdip::Status GDIP_API GdiplusStartup(uintptr_t* token, const gdip::StartupInput* input, void* output);
// Delete every GDI+ object first; deleting one after shutdown is not allowed.
void GDIP_API GdiplusShutdown(uintptr_t token);
void* GDIP_API GdipAlloc(size_t size);
void GDIP_API GdipFree(void* ptr);

gdip::Status GDIP_API GdipCreateFromHDC(gdip::DeviceContext hdc, gdip::GpGraphics** graphics);
gdip::Status GDIP_API GdipDeleteGraphics(gdip::GpGraphics* graphics);
gdip::Status GDIP_API GdipResetWorldTransform(gdip::GpGraphics* graphics);
gdip::Status GDIP_API GdipScaleWorldTransform(gdip::GpGraphics* graphics, gdip::Real sx, gdip::Real sy,
                                              gdip::MatrixOrder order);
gdip::Status GDIP_API GdipTranslateWorldTransform(gdip::GpGraphics* graphics, gdip::Real dx, gdip::Real dy,
                                                  gdip::MatrixOrder order);
gdip::Status GDIP_API GdipGraphicsClear(gdip::GpGraphics* graphics, gdip::Argb color);
gdip::Status GDIP_API GdipSetSmoothingMode(gdip::GpGraphics* graphics, gdip::SmoothingMode mode);
gdip::Status GDIP_API GdipSetTextRenderingHint(gdip::GpGraphics* graphics, gdip::TextRenderingHint hint);
gdip::Status GDIP_API GdipSetCompositingMode(gdip::GpGraphics* graphics, gdip::CompositingMode mode);
gdip::Status GDIP_API GdipSetClipRect(gdip::GpGraphics* graphics, gdip::Real x, gdip::Real y, gdip::Real width,
                                      gdip::Real height, gdip::CombineMode mode);
gdip::Status GDIP_API GdipResetClip(gdip::GpGraphics* graphics);

gdip::Status GDIP_API GdipCreateSolidFill(gdip::Argb color, gdip::GpBrush** brush);
gdip::Status GDIP_API GdipDeleteBrush(gdip::GpBrush* brush);
gdip::Status GDIP_API GdipCreatePen2(gdip::GpBrush* brush, gdip::Real width, gdip::Unit unit, gdip::GpPen** pen);
gdip::Status GDIP_API GdipDeletePen(gdip::GpPen* pen);
gdip::Status GDIP_API GdipSetPenWidth(gdip::GpPen* pen, gdip::Real width);
// Dashes and gaps count in pen widths: {3, 1} on a pen of width 2 draws 6 and skips 2, and
// GdipSetPenWidth changes both.
gdip::Status GDIP_API GdipSetPenDashArray(gdip::GpPen* pen, const gdip::Real* dashes, int32_t count);

// A null collection searches the installed fonts. A missing name gives FontFamilyNotFound, where
// GdipGetGenericFontFamilySansSerif can step in.
gdip::Status GDIP_API GdipCreateFontFamilyFromName(const gdip::Char* name, gdip::GpFontCollection* collection,
                                                   gdip::GpFontFamily** family);
gdip::Status GDIP_API GdipGetGenericFontFamilySansSerif(gdip::GpFontFamily** family);
gdip::Status GDIP_API GdipDeleteFontFamily(gdip::GpFontFamily* family);
gdip::Status GDIP_API GdipCreateFont(const gdip::GpFontFamily* family, gdip::Real emSize, int32_t style, int32_t unit,
                                     gdip::GpFont** font);
gdip::Status GDIP_API GdipDeleteFont(gdip::GpFont* font);
gdip::Status GDIP_API GdipGetFontSize(gdip::GpFont* font, gdip::Real* size);

gdip::Status GDIP_API GdipCreateStringFormat(int32_t flags, uint16_t language, gdip::GpStringFormat** format);
gdip::Status GDIP_API GdipDeleteStringFormat(gdip::GpStringFormat* format);
gdip::Status GDIP_API GdipSetStringFormatAlign(gdip::GpStringFormat* format, gdip::StringAlignment align);

gdip::Status GDIP_API GdipDrawLine(gdip::GpGraphics* graphics, gdip::GpPen* pen, gdip::Real x1, gdip::Real y1,
                                   gdip::Real x2, gdip::Real y2);
// Joins the last point to the first itself, so the first need not be repeated.
gdip::Status GDIP_API GdipDrawPolygon(gdip::GpGraphics* graphics, gdip::GpPen* pen, const gdip::PointF* points,
                                      int32_t count);
gdip::Status GDIP_API GdipFillPolygon(gdip::GpGraphics* graphics, gdip::GpBrush* brush, const gdip::PointF* points,
                                      int32_t count, gdip::FillMode mode);
// Takes the bounding box, not the centre: a circle of radius 5 around (100, 100) is 95, 95, 10,
// 10.
gdip::Status GDIP_API GdipDrawEllipse(gdip::GpGraphics* graphics, gdip::GpPen* pen, gdip::Real x, gdip::Real y,
                                      gdip::Real width, gdip::Real height);
gdip::Status GDIP_API GdipFillEllipse(gdip::GpGraphics* graphics, gdip::GpBrush* brush, gdip::Real x, gdip::Real y,
                                      gdip::Real width, gdip::Real height);
// Length counts UTF-16 units, not characters; -1 means the text ends at its null.
gdip::Status GDIP_API GdipDrawString(gdip::GpGraphics* graphics, const gdip::Char* text, int32_t length,
                                     const gdip::GpFont* font, const gdip::RectF* layout,
                                     const gdip::GpStringFormat* format, const gdip::GpBrush* brush);
// The box a text would take drawn in layout with format, in world units;
// the two counts may be null.
gdip::Status GDIP_API GdipMeasureString(gdip::GpGraphics* graphics, const gdip::Char* text, int32_t length,
                                        const gdip::GpFont* font, const gdip::RectF* layout,
                                        const gdip::GpStringFormat* format, gdip::RectF* boundingBox,
                                        int32_t* codepointsFitted, int32_t* linesFilled);

// A path of figures from points and their types (PathPointType), drawn or
// filled whole in one call.
gdip::Status GDIP_API GdipCreatePath2(const gdip::PointF* points, const uint8_t* types, int32_t count,
                                      gdip::FillMode mode, gdip::GpPath** path);
gdip::Status GDIP_API GdipDeletePath(gdip::GpPath* path);
gdip::Status GDIP_API GdipDrawPath(gdip::GpGraphics* graphics, gdip::GpPen* pen, gdip::GpPath* path);
gdip::Status GDIP_API GdipFillPath(gdip::GpGraphics* graphics, gdip::GpBrush* brush, gdip::GpPath* path);

gdip::Status GDIP_API GdipCreateMatrix(gdip::GpMatrix** matrix);
gdip::Status GDIP_API GdipDeleteMatrix(gdip::GpMatrix* matrix);
// x' = m11 * x + m21 * y + dx and y' = m12 * x + m22 * y + dy.
gdip::Status GDIP_API GdipSetMatrixElements(gdip::GpMatrix* matrix, gdip::Real m11, gdip::Real m12, gdip::Real m21,
                                            gdip::Real m22, gdip::Real dx, gdip::Real dy);
gdip::Status GDIP_API GdipTranslateMatrix(gdip::GpMatrix* matrix, gdip::Real dx, gdip::Real dy,
                                          gdip::MatrixOrder order);
// Positive angles turn clockwise on a y-down surface: 90 degrees takes (1, 0) to (0, 1).
gdip::Status GDIP_API GdipRotateMatrix(gdip::GpMatrix* matrix, gdip::Real angleDegrees, gdip::MatrixOrder order);
// Overwrites the points in place; keep a copy if the untransformed ones are needed again.
gdip::Status GDIP_API GdipTransformMatrixPoints(gdip::GpMatrix* matrix, gdip::PointF* points, int32_t count);

// Text drawn once into a small bitmap and copied onto the scope afterwards.
gdip::Status GDIP_API GdipDrawImageRectI(gdip::GpGraphics* graphics, gdip::GpImage* image, int32_t x, int32_t y,
                                         int32_t width, int32_t height);
// Only the part of the image from (srcX, srcY), unscaled, at (x, y).
gdip::Status GDIP_API GdipDrawImagePointRectI(gdip::GpGraphics* graphics, gdip::GpImage* image, int32_t x, int32_t y,
                                              int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                                              gdip::Unit srcUnit);
// Turns points into pixels: 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels.
gdip::Status GDIP_API GdipGetDpiY(gdip::GpGraphics* graphics, gdip::Real* dpi);

// Used by the simulator's canvas only.
gdip::Status GDIP_API GdipCreateBitmapFromScan0(int32_t width, int32_t height, int32_t stride, int32_t format,
                                                unsigned char* scan0, gdip::GpBitmap** bitmap);
gdip::Status GDIP_API GdipGetImageGraphicsContext(gdip::GpImage* image, gdip::GpGraphics** graphics);
// Until GdipReleaseDC hands the DC back, drawing calls on this graphics fail as busy.
gdip::Status GDIP_API GdipGetDC(gdip::GpGraphics* graphics, gdip::DeviceContext* hdc);
gdip::Status GDIP_API GdipReleaseDC(gdip::GpGraphics* graphics, gdip::DeviceContext hdc);
gdip::Status GDIP_API GdipDisposeImage(gdip::GpImage* image);
gdip::Status GDIP_API GdipBitmapLockBits(gdip::GpBitmap* bitmap, const gdip::Rect* rect, uint32_t flags, int32_t format,
                                         gdip::BitmapData* data);
gdip::Status GDIP_API GdipBitmapUnlockBits(gdip::GpBitmap* bitmap, gdip::BitmapData* data);
// Size is in bytes and exceeds count * sizeof(ImageCodecInfo), since the texts follow the records;
// allocate by size.
gdip::Status GDIP_API GdipGetImageEncodersSize(uint32_t* count, uint32_t* size);
gdip::Status GDIP_API GdipGetImageEncoders(uint32_t count, uint32_t size, gdip::ImageCodecInfo* encoders);
// Encoder is the codec's Clsid, not its FormatID. Null parameters take the encoder's defaults.
gdip::Status GDIP_API GdipSaveImageToFile(gdip::GpImage* image, const gdip::Char* fileName, const gdip::Guid* encoder,
                                          const void* parameters);

// Used by the picture checks of the Windows smoke tests (Linux only).
gdip::Status GDIP_API GdipCreateBitmapFromFile(const gdip::Char* fileName, gdip::GpBitmap** bitmap);
gdip::Status GDIP_API GdipGetImageWidth(gdip::GpImage* image, uint32_t* width);
gdip::Status GDIP_API GdipGetImageHeight(gdip::GpImage* image, uint32_t* height);
}
