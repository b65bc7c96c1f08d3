/*
 * Gives a module a device context to draw into and reads the result back as 32-bit pixels. Create
 * and ReadPixels exist twice, once over a Windows DIB section and once over a libgdiplus bitmap,
 * each with its own Surface holding the platform objects. Pixel and SavePng are shared and work
 * from ReadPixels, which refreshes pixels_ from the surface at every call. A reference obtained
 * from it therefore shows the newer picture after the next call.
 */
#include "Canvas.h"

#include <cstring>
#include <memory>

#include "GdiplusFlat.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace sim {

using namespace gdip;

namespace {

// GDI+ for the simulator's own use (bitmaps, PNG), started once.
void EnsureGdiplus() {
  // The token doubles as the "already started" mark: GdiplusStartup fills it in, and later calls
  // return at once.
  static uintptr_t token = 0;
  if (token != 0) return;
  const StartupInput input = {1, nullptr, 0, 0};
  GdiplusStartup(&token, &input, nullptr);
}

// Owners of the GDI+ objects behind a canvas and its PNG files: each deletes
// its object when it goes, so no path leaves one behind.
struct BitmapDeleter {
  void operator()(GpBitmap* bitmap) const { GdipDisposeImage(bitmap); }
};
using BitmapPtr = std::unique_ptr<GpBitmap, BitmapDeleter>;
struct GraphicsDeleter {
  void operator()(GpGraphics* graphics) const { GdipDeleteGraphics(graphics); }
};
using GraphicsPtr = std::unique_ptr<GpGraphics, GraphicsDeleter>;

// A bitmap over 32-bit ARGB pixels that stay the caller's; empty when GDI+
// makes none.
BitmapPtr MakeBitmap(int width, int height, uint32_t* pixels, Status& status, int stride = 0,
                     int32_t format = kPixelFormat32bppArgb) {
  GpBitmap* bitmap = nullptr;
  // A stride of 0 stands for rows of four bytes a pixel without padding. With null pixels GDI+
  // allocates the memory itself; otherwise the caller's buffer must outlive the bitmap. The status
  // is handed back so that the caller can report it.
  status = GdipCreateBitmapFromScan0(width, height, stride != 0 ? stride : width * 4, format,
                                     reinterpret_cast<unsigned char*>(pixels), &bitmap);
  return BitmapPtr(status == Ok ? bitmap : nullptr);
}

// Makes one Char of each char without decoding, so ASCII text such as "image/png" comes through
// unchanged.
std::basic_string<Char> Widen(const std::string& text) { return std::basic_string<Char>(text.begin(), text.end()); }

bool FindPngEncoder(Guid& clsid) {
  uint32_t count = 0;
  uint32_t size = 0;
  if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0) return false;
  // GDI+ asks for a size in bytes, larger than count records, because the strings the records
  // point to are stored behind them. That is why this is a byte buffer, and why the class id is
  // copied out before it goes.
  std::vector<unsigned char> storage(size);
  auto* encoders = reinterpret_cast<ImageCodecInfo*>(storage.data());
  if (GdipGetImageEncoders(count, size, encoders) != Ok) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const Char* mime = encoders[i].MimeType;
    if (mime != nullptr && Widen("image/png") == mime) {
      clsid = encoders[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

#if defined(_WIN32)

struct Canvas::Surface {
  HDC memoryDc = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ previous = nullptr;
  unsigned char* bits = nullptr;
  ~Surface() {
    // A bitmap cannot be deleted while it is selected into a context, so the previous one is put
    // back first. The pixel memory belongs to the DIB and goes with it.
    if (memoryDc != nullptr) SelectObject(memoryDc, previous);
    if (dib != nullptr) DeleteObject(dib);
    if (memoryDc != nullptr) DeleteDC(memoryDc);
  }
};

std::unique_ptr<Canvas> Canvas::Create(int width, int height, std::string& error, int bitsPerPixel) {
  EnsureGdiplus();
  std::unique_ptr<Canvas> canvas(new Canvas(width, height, bitsPerPixel));
  canvas->surface_.reset(new Surface());
  Surface& s = *canvas->surface_;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel == 24 ? 24 : 32);
  info.bmiHeader.biCompression = BI_RGB;
  s.memoryDc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  s.dib = CreateDIBSection(s.memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Whichever of the two was made is freed by Surface's destructor when the canvas goes on return.
  if (s.memoryDc == nullptr || s.dib == nullptr) {
    error = "cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " device context";
    return nullptr;
  }
  s.bits = static_cast<unsigned char*>(bits);
  s.previous = SelectObject(s.memoryDc, s.dib);
  canvas->dc_ = s.memoryDc;
  return canvas;
}

// Defined here, where Surface is a complete type, as the unique_ptr to it requires.
Canvas::~Canvas() = default;

const std::vector<uint32_t>& Canvas::ReadPixels() {
  // GDI may hold drawing calls back in a batch; without the flush the memory could lack the latest
  // ones.
  GdiFlush();
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  for (int y = 0; y < height_; ++y) {
    // Rows are padded to a multiple of four bytes: at 24 bits a width of 5 takes 15 bytes of
    // pixels and a stride of 16.
    const unsigned char* row = surface_->bits + static_cast<ptrdiff_t>(y) * Stride();
    uint32_t* out = &pixels_[static_cast<size_t>(y) * width_];
    if (bitsPerPixel_ != 24) std::memcpy(out, row, static_cast<size_t>(width_) * 4);
    // Does nothing at 32 bits, where the row has been copied whole. Blue comes first in memory, so
    // the bytes 10 20 30 (hex) become 0x302010, and the loop below makes that 0xFF302010.
    for (int x = 0; bitsPerPixel_ == 24 && x < width_; ++x) {
      out[x] = uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
    }
  }
  for (uint32_t& pixel : pixels_) pixel |= 0xFF000000;  // GDI leaves the alpha byte alone
  return pixels_;
}

#else

// Members in the order of their making: the graphics object goes before the
// bitmap it draws into, and the bitmap before its pixels.
struct Canvas::Surface {
  std::vector<uint32_t> buffer;
  BitmapPtr bitmap;
  GraphicsPtr graphics;
};

std::unique_ptr<Canvas> Canvas::Create(int width, int height, std::string& error, int bitsPerPixel) {
  EnsureGdiplus();
  std::unique_ptr<Canvas> canvas(new Canvas(width, height, bitsPerPixel));
  canvas->surface_.reset(new Surface());
  Surface& s = *canvas->surface_;
  const int stride = canvas->Stride();
  if (bitsPerPixel != 24) s.buffer.assign(static_cast<size_t>(stride / 4) * height, 0);
  Status status = GenericError;
  const int32_t format = bitsPerPixel == 24 ? kPixelFormat24bppRgb : kPixelFormat32bppArgb;
  // libgdiplus keeps a 24-bit bitmap's pixels in memory of its own, four
  // bytes a pixel: given the caller's three, it writes past them.
  uint32_t* pixels = bitsPerPixel == 24 ? nullptr : s.buffer.data();
  // A width or height of 0 leaves the bitmap empty; the steps below are then skipped and Create
  // ends in the error.
  if (width > 0 && height > 0) s.bitmap = MakeBitmap(width, height, pixels, status, pixels ? stride : 0, format);
  GpGraphics* graphics = nullptr;
  if (s.bitmap && GdipGetImageGraphicsContext(s.bitmap.get(), &graphics) == Ok) s.graphics.reset(graphics);
  // The context is taken once and held for the canvas' whole life, to be given back in the
  // destructor.
  const bool made = s.graphics && GdipGetDC(s.graphics.get(), &canvas->dc_) == Ok;
  if (!made) {
    error = "cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " device context";
    return nullptr;
  }
  return canvas;
}

Canvas::~Canvas() {
  // This body runs before the members are destroyed, so the graphics object that lent the context
  // still exists. dc_ is null when Create failed on the way.
  if (dc_ != nullptr) GdipReleaseDC(surface_->graphics.get(), dc_);
}

// libgdiplus hands the pixels out only through a lock.
const std::vector<uint32_t>& Canvas::ReadPixels() {
  BitmapData data;
  std::memset(&data, 0, sizeof(data));
  const Rect all = {0, 0, width_, height_};
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  // A 24-bit bitmap is read as it is: libgdiplus' conversion of one to 32
  // bits fails.
  const int32_t format = bitsPerPixel_ == 24 ? kPixelFormat24bppRgb : kPixelFormat32bppArgb;
  // When the lock fails the caller gets a picture of the right size with all pixels 0.
  if (GdipBitmapLockBits(surface_->bitmap.get(), &all, kImageLockModeRead, format, &data) != Ok) return pixels_;
  for (int y = 0; y < height_; ++y) {
    // The row length is the one the lock reports, which need not equal Stride().
    const auto* row = static_cast<const unsigned char*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
    uint32_t* out = &pixels_[static_cast<size_t>(y) * width_];
    if (bitsPerPixel_ != 24) std::memcpy(out, row, static_cast<size_t>(width_) * 4);
    for (int x = 0; bitsPerPixel_ == 24 && x < width_; ++x) {
      // A 24-bit pixel has no alpha, so it is made opaque here; 32-bit pixels keep the alpha they
      // were drawn with.
      out[x] = 0xFF000000u | uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
    }
  }
  GdipBitmapUnlockBits(surface_->bitmap.get(), &data);
  return pixels_;
}

#endif

// Any depth but 24 becomes 32, so the rest of the class has two cases to handle.
Canvas::Canvas(int width, int height, int bitsPerPixel)
    : width_(width), height_(height), bitsPerPixel_(bitsPerPixel == 24 ? 24 : 32) {}

uint32_t Canvas::Pixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // Each call reads the whole surface again; to look at many pixels, call ReadPixels once and
  // index it the same way: in a canvas 100 wide, (5, 2) is element 205.
  return ReadPixels()[static_cast<size_t>(y) * width_ + x];
}

bool Canvas::SavePng(const std::string& path, std::string& error) {
  // The bitmap below works directly on this copy, which is declared first so that it outlives it.
  std::vector<uint32_t> copy = ReadPixels();
  Guid png;
  if (!FindPngEncoder(png)) {
    error = "GDI+ offers no PNG encoder";
    return false;
  }
  Status status = GenericError;
  const BitmapPtr bitmap = MakeBitmap(width_, height_, copy.data(), status);
  // If no bitmap was made, status still holds the reason from MakeBitmap, and the message below
  // reports that.
  if (bitmap) status = GdipSaveImageToFile(bitmap.get(), Widen(path).c_str(), &png, nullptr);
  if (status != Ok) {
    error = "cannot write " + path + " (GDI+ status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

}  // namespace sim
