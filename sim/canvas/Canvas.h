// The device context the simulator hands a module's Draw, and the pixels
// that land in it. Linux: a libgdiplus bitmap and its GdipGetDC context (the
// only kind libgdiplus accepts). Windows: a DIB section in a memory DC.
//
// The context stays valid for the canvas' life, so a module may keep its
// graphics object across frames; release every scope that drew here before
// the canvas goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class Canvas {
 public:
  // bitsPerPixel: 32, or 24 for a context without an alpha byte, as some
  // displays hand out.
  static std::unique_ptr<Canvas> Create(int width, int height, std::string& error, int bitsPerPixel = 32);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void* Dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bitsPerPixel_; }

  // The current pixels, ARGB, row after row from the top.
  const std::vector<uint32_t>& ReadPixels();
  uint32_t Pixel(int x, int y);

  bool SavePng(const std::string& path, std::string& error);

 private:
  Canvas(int width, int height, int bitsPerPixel);
  // Bytes from one row of the surface to the next.
  int Stride() const { return bitsPerPixel_ == 24 ? (width_ * 3 + 3) / 4 * 4 : width_ * 4; }
  struct Surface;
  int width_;
  int height_;
  int bitsPerPixel_;
  void* dc_ = nullptr;
  std::unique_ptr<Surface> surface_;
  std::vector<uint32_t> pixels_;
};

#if !defined(_WIN32)
// The GDI+ start-ups and shut-downs made in this process so far (Linux,
// where the simulator stands between the module and libgdiplus).
struct GdiplusStartups {
  int startups;
  int shutdowns;
};
GdiplusStartups CountedGdiplusStartups();
#endif

}  // namespace sim
