/*
 * Provides an off-screen surface with a device context to draw through, and reads it back as ARGB
 * pixels or writes it to a PNG file. The Windows build draws into a DIB section, the other build
 * into a GDI+ bitmap laid over the canvas' own buffer; both offer the same methods. Create returns
 * a canvas only once its context exists. ReadPixels refreshes pixels_ on each call, and Pixel and
 * SavePng both go through it, so they see the latest drawing.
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
  // A non-zero token doubles as the mark that start-up has been done, so later canvases return at
  // once.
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
BitmapPtr MakeBitmap(int width, int height, uint32_t* pixels, Status& status) {
  GpBitmap* bitmap = nullptr;
  // GDI+ works directly in the memory passed here, so the pixels must outlive the bitmap. The
  // fourth argument is the row length in bytes: a width of 300 gives 1200.
  status = GdipCreateBitmapFromScan0(width, height, width * 4, kPixelFormat32bppArgb,
                                     reinterpret_cast<unsigned char*>(pixels), &bitmap);
  return BitmapPtr(status == Ok ? bitmap : nullptr);
}

std::basic_string<Char> Widen(const std::string& text) { return std::basic_string<Char>(text.begin(), text.end()); }

// Asks for the size first, then for the list itself. The size covers more than count structs,
// because the strings that MimeType points to sit in the same block; storage must therefore live
// until the loop is done. When no encoder matches, clsid is left untouched.
bool FindPngEncoder(Guid& clsid) {
  uint32_t count = 0;
  uint32_t size = 0;
  if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0) return false;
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
  uint32_t* bits = nullptr;
  ~Surface() {
    // A bitmap cannot be deleted while it is selected into a context, so the earlier object goes
    // back in first. The handles are tested one by one because Create can fail with only one of
    // them made.
    if (memoryDc != nullptr) SelectObject(memoryDc, previous);
    if (dib != nullptr) DeleteObject(dib);
    if (memoryDc != nullptr) DeleteDC(memoryDc);
  }
};

std::unique_ptr<Canvas> Canvas::Create(int width, int height, std::string& error) {
  EnsureGdiplus();
  std::unique_ptr<Canvas> canvas(new Canvas(width, height));
  canvas->surface_.reset(new Surface());
  Surface& s = *canvas->surface_;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  s.memoryDc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  s.dib = CreateDIBSection(s.memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (s.memoryDc == nullptr || s.dib == nullptr) {
    error = "cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " device context";
    return nullptr;
  }
  s.bits = static_cast<uint32_t*>(bits);
  s.previous = SelectObject(s.memoryDc, s.dib);
  canvas->dc_ = s.memoryDc;
  return canvas;
}

Canvas::~Canvas() = default;

const std::vector<uint32_t>& Canvas::ReadPixels() {
  // GDI may hold drawing calls back in a batch; without the flush the bits could lack the latest
  // ones.
  GdiFlush();
  pixels_.assign(surface_->bits, surface_->bits + static_cast<size_t>(width_) * height_);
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

std::unique_ptr<Canvas> Canvas::Create(int width, int height, std::string& error) {
  EnsureGdiplus();
  std::unique_ptr<Canvas> canvas(new Canvas(width, height));
  canvas->surface_.reset(new Surface());
  Surface& s = *canvas->surface_;
  s.buffer.assign(static_cast<size_t>(width) * height, 0);
  Status status = GenericError;
  if (width > 0 && height > 0) s.bitmap = MakeBitmap(width, height, s.buffer.data(), status);
  GpGraphics* graphics = nullptr;
  // Each step runs only when the one before it worked, so a single test of made covers the bitmap,
  // the graphics object and the context.
  if (s.bitmap && GdipGetImageGraphicsContext(s.bitmap.get(), &graphics) == Ok) s.graphics.reset(graphics);
  const bool made = s.graphics && GdipGetDC(s.graphics.get(), &canvas->dc_) == Ok;
  if (!made) {
    error = "cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " device context";
    return nullptr;
  }
  return canvas;
}

// The context has to be released while its graphics object still exists. This body runs before
// surface_ is destroyed, which gives that order. dc_ is null when Create failed before getting a
// context.
Canvas::~Canvas() {
  if (dc_ != nullptr) GdipReleaseDC(surface_->graphics.get(), dc_);
}

// libgdiplus hands the pixels out only through a lock.
const std::vector<uint32_t>& Canvas::ReadPixels() {
  BitmapData data;
  std::memset(&data, 0, sizeof(data));
  const Rect all = {0, 0, width_, height_};
  // Cleared to the full size first, so a failed lock yields transparent black pixels rather than
  // those of an earlier read.
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  if (GdipBitmapLockBits(surface_->bitmap.get(), &all, kImageLockModeRead, kPixelFormat32bppArgb, &data) != Ok) {
    return pixels_;
  }
  // Copied row by row because Stride, the distance between rows in GDI+ memory, need not equal
  // width * 4, while pixels_ is packed without gaps.
  for (int y = 0; y < height_; ++y) {
    const auto* row = static_cast<const unsigned char*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
    std::memcpy(&pixels_[static_cast<size_t>(y) * width_], row, static_cast<size_t>(width_) * 4);
  }
  GdipBitmapUnlockBits(surface_->bitmap.get(), &data);
  return pixels_;
}

#endif

Canvas::Canvas(int width, int height) : width_(width), height_(height) {}

// Gives 0 outside the canvas. Each call inside it reads back the whole surface, so a loop over
// many pixels should call ReadPixels once and index the result: with a width of 100, x 5 and y 2
// are at 205.
uint32_t Canvas::Pixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return ReadPixels()[static_cast<size_t>(y) * width_ + x];
}

bool Canvas::SavePng(const std::string& path, std::string& error) {
  // The bitmap below is laid over this copy. It is declared first, so it is destroyed after the
  // bitmap that uses it.
  std::vector<uint32_t> copy = ReadPixels();
  Guid png;
  if (!FindPngEncoder(png)) {
    error = "GDI+ offers no PNG encoder";
    return false;
  }
  Status status = GenericError;
  const BitmapPtr bitmap = MakeBitmap(width_, height_, copy.data(), status);
  if (bitmap) status = GdipSaveImageToFile(bitmap.get(), Widen(path).c_str(), &png, nullptr);
  if (status != Ok) {
    error = "cannot write " + path + " (GDI+ status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

}  // namespace sim
