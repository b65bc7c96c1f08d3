// The part of a frame that stays put from one frame to the next (the black
// clear, and what is drawn on it before the traffic: the range rings, their
// labels and the azimuth lines) kept as one premultiplied ARGB bitmap of
// the element's size, and copied onto the element (or, as memory, into the
// frame's back buffer) instead of drawn again.
// Rings that reach across the element cost more to stroke than the copy.
//
// The bitmap is drawn with the element's own calls and settings and is
// opaque, so a copy at whole pixels with the world transform set aside
// gives the direct drawing's pixels exactly. What the picture was drawn
// from is its key; a frame with another key draws directly, and only a
// key seen in two frames in a row is drawn into the bitmap (or one its
// caller knows will last): a picture that changes every frame (heading-up
// while the aircraft turns) pays neither for the bitmap nor for the copy.
//
// The bitmap is made on first use and again when the element's size
// changes, and is bounded by kMaxBytes; beyond that, or when memory or
// GDI+ fails, the background is drawn directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "GdiObjects.h"
#include "GdiplusFlat.h"
#include "PixelBlend.h"

namespace pelmora::gdi {

class BackgroundCache {
 public:
  static constexpr size_t kMaxBytes = 32u << 20;  // 2,896 x 2,896 pixels
  static constexpr int kKeyValues = 13;

  // Everything the picture depends on, as numbers compared exactly (NaN
  // never equals itself, so a key holding one is never kept).
  struct Key {
    double values[kKeyValues] = {};
    bool operator==(const Key& other) const;
  };

  enum class Plan {
    Direct,  // draw on the element
    Render,  // draw into Begin's graphics, then Keep and Copy
    Copy,    // the bitmap holds the picture: Copy it
  };

  BackgroundCache() = default;
  ~BackgroundCache();
  BackgroundCache(const BackgroundCache&) = delete;
  BackgroundCache& operator=(const BackgroundCache&) = delete;

  // What this frame does with a picture of this key; call once a frame.
  // keepAtOnce draws a new key's picture into the bitmap in its first frame.
  Plan PlanFor(const Key& key, bool keepAtOnce = false);
  // A graphics object drawing into the bitmap of width x height pixels,
  // cleared to `clear`, with the element's settings and world transform;
  // null when there can be none (then draw directly). dpiY is the
  // element's: fonts laid out at another resolution would come out at
  // another size, so a bitmap that differs is not used.
  GraphicsRecord* Begin(int32_t width, int32_t height, const ScaleTranslate& transform, float dpiY, gdip::Argb clear);
  // After drawing into Begin's graphics: the bitmap holds the picture of
  // the key last planned, for this frame's Copy and, when every call into
  // it succeeded, for later frames.
  void Keep();
  // width x height premultiplied ARGB pixels, drawn elsewhere with the
  // element's calls, as the picture of the key last planned.
  void KeepPixels(const uint32_t* pixels, int32_t width, int32_t height, float dpiY);
  // The held picture onto graphics, whose world transform is `transform`
  // before and after; false when there was none or GDI+ failed to copy it.
  bool Copy(GraphicsRecord& graphics, const ScaleTranslate& transform);
  // The held picture into width x height premultiplied ARGB pixels in rows
  // of that width, as memory: far cheaper than a copy through GDI+. False
  // when there was none or its size differs.
  bool CopyPixels(uint32_t* pixels, int32_t width, int32_t height) const;
  // The held picture, drawn on a transparent clear, over width x height
  // premultiplied ARGB pixels as memory (source over, as GDI+ blends):
  // only its inked runs of pixels are visited. False when there was none or
  // its size differs.
  bool BlendPixels(uint32_t* pixels, int32_t width, int32_t height) const;
  // Whether a picture is held for later frames.
  bool Holds() const { return holds_; }

 private:
  void Release();
  bool Make(int32_t width, int32_t height, float dpiY);
  void FindRuns();
  bool AddRun(PixelRun run);

  Key planned_;
  Key lastSeen_;
  bool seen_ = false;
  Key held_;
  bool holds_ = false;     // the bitmap holds held_'s picture
  bool copyable_ = false;  // this frame's Copy has a picture to copy
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::unique_ptr<uint32_t[]> pixels_;
  // Drawn on a transparent clear: runs_ say where its ink goes, and the
  // ink lies packed at the front of pixels_.
  bool transparent_ = false;
  std::unique_ptr<PixelRun[]> runs_;  // of inked pixels
  size_t runCount_ = 0;
  size_t runRoom_ = 0;
  BitmapRecord bitmap_;                 // over pixels_
  RecordPtr<GraphicsRecord> graphics_;  // drawing into bitmap_: goes before it
};

}  // namespace pelmora::gdi
