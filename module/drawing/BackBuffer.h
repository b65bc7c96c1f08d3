// The bitmap a scope draws its frame into with fast text: premultiplied
// ARGB of the element's size, copied onto the element once at the end of
// the frame. Every call on a device context's graphics costs GDI+ (Wine's
// most of all) far more than the same call on a bitmap's, so a frame of
// hundreds of calls gains more than the one copy costs.
//
// The bitmap is made on first use and again when the element's size or
// resolution changes, and goes with its owner. Its graphics object has the
// element's world transform and settings; fonts laid out at another
// resolution would come out at another size, so a bitmap whose resolution
// differs from the element's is not used. When it cannot be had the frame
// draws on the element directly.
#pragma once

#include <cstdint>
#include <memory>

#include "GdiObjects.h"
#include "GdiplusFlat.h"

namespace pelmora::gdi {

// Whether frames with fast text go through a back buffer: always in the
// product; the flavour built without (PelmoraNoBackBuffer) draws fast text
// on the element, as before, for comparing timings.
bool BackBufferOn();

class BackBuffer {
 public:
  BackBuffer() = default;
  ~BackBuffer();
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  // A graphics object drawing into the bitmap of width x height pixels at
  // dpiY, whose world transform is `transform`; null when there can be none
  // this frame. The pixels are left as the last frame left them.
  GraphicsRecord* Begin(int32_t width, int32_t height, const ScaleTranslate& transform, float dpiY);
  // The whole bitmap onto element, whose world transform is `transform`
  // before and after; false when GDI+ failed to copy it.
  bool CopyTo(GraphicsRecord& element, const ScaleTranslate& transform);
  // The bitmap's pixels, premultiplied ARGB in rows of its width, while it
  // has some; what is written there shows in the bitmap, as with any
  // bitmap GDI+ draws into in its caller's memory.
  uint32_t* Pixels() { return bitmap_.handle != nullptr ? pixels_.get() : nullptr; }

 private:
  bool Make(int32_t width, int32_t height, float dpiY);
  void Release();

  int32_t width_ = 0;
  int32_t height_ = 0;
  float dpiY_ = 0.0f;  // the element's, for which the bitmap was made
  // A size and resolution whose bitmap's graphics came out at another
  // resolution: not tried again until the element changes.
  int32_t refusedWidth_ = 0;
  int32_t refusedHeight_ = 0;
  float refusedDpiY_ = 0.0f;
  ScaleTranslate transform_;
  std::unique_ptr<uint32_t[]> pixels_;
  BitmapRecord bitmap_;                 // over pixels_
  RecordPtr<GraphicsRecord> graphics_;  // drawing into bitmap_: goes before it
};

}  // namespace pelmora::gdi
