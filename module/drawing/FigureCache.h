// The figures a frame draws into its back buffer, kept from frame to frame
// as the pixels they left. On libgdiplus an anti-aliased outline costs its
// call several microseconds, all of them in scan conversion (a target's
// circle some 10 us at 1252 x 1104, a leader 4 us), while the same pixels
// blended in memory cost a fraction of one. A scope standing still draws
// every figure of a frame as it drew it in the last.
//
// A site's figure is kept once it has been drawn twice the same (the same
// call, pen and transform): its pixels are then drawn alone into a clear
// scratch bitmap of the element's size, where and as the frame draws it,
// and kept as runs of the pixels it touched. From then on, while the site
// draws the same figure, its pixels are blended into the back buffer
// where and in the order the call would have drawn them, as GDI+ blends
// an anti-aliased solid colour: a rendering's premultiplied pixel, plus
// what its alpha leaves of the pixel under it. A figure that changes
// (every target in flight, every frame) costs a comparison beside its
// call. Figures wider or higher than a leader of a few minutes are drawn.
// Of a figure across the element's edge, GDI+ cuts the scratch's drawing
// off there as it does the frame's, and the pixels within are kept.
#pragma once

#include <cstdint>
#include <memory>

#include "FigureDrawer.h"
#include "GdiObjects.h"
#include "PixelBlend.h"

namespace pelmora::gdi {

class FigureCache final : public FigureDrawer {
 public:
  FigureCache() = default;
  FigureCache(const FigureCache&) = delete;
  FigureCache& operator=(const FigureCache&) = delete;

  // Room for `sites` figures; made once, kept while the count stays.
  // False when memory cannot be had: every figure is then drawn.
  bool Prepare(int32_t sites);
  // This frame's back buffer: pixels of width x height, drawn through
  // transform at dpiY. Kept pixels of another buffer, size or transform are
  // forgotten. Without pixels every figure is drawn.
  void BeginFrame(uint32_t* pixels, int32_t width, int32_t height, const ScaleTranslate& transform, float dpiY);

  void Draw(GraphicsRecord& graphics, int32_t site, const Figure& figure, const FigureBounds& bounds) override;

  // How often the frames drew, kept and blended: for tests and benchmarks.
  struct Counts {
    uint64_t drawn = 0;
    uint64_t kept = 0;
    uint64_t blended = 0;
  };
  const Counts& GetCounts() const { return counts_; }

 private:
  struct Entry {
    Figure figure;
    uint32_t generation = 0;  // kept pixels are the entry's while it is the cache's
    uint32_t firstPixel = 0;
    uint32_t firstRun = 0;
    uint32_t runCount = 0;
    bool refused = false;  // this figure cannot be kept
  };
  // The pixels of the box (left, top) to (right, bottom), exclusive, in the
  // back buffer.
  struct PixelBox {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
  };

  bool Keep(Entry& entry, const FigureBounds& bounds);
  bool Place(const FigureBounds& bounds, PixelBox& box) const;
  bool RenderAlone(const Figure& figure, const PixelBox& box);
  bool StoreRuns(Entry& entry, const PixelBox& box);
  // The part of a box within the element.
  PixelBox Within(const PixelBox& box) const;
  // The scratch's pixel for the back buffer's pixel (x, y).
  uint32_t* ScratchAt(int32_t x, int32_t y) const;
  bool MakeScratch(float dpiY);
  void Forget();

  int32_t sites_ = 0;
  std::unique_ptr<Entry[]> entries_;
  std::unique_ptr<uint32_t[]> keptPixels_;
  std::unique_ptr<PixelRun[]> keptRuns_;
  uint32_t pixelsUsed_ = 0;
  uint32_t runsUsed_ = 0;
  uint32_t generation_ = 1;

  uint32_t* framePixels_ = nullptr;    // this frame's, while figures may be kept
  const uint32_t* keptFor_ = nullptr;  // the back buffer the kept pixels were drawn for
  int32_t width_ = 0;
  int32_t height_ = 0;
  ScaleTranslate transform_;

  std::unique_ptr<uint32_t[]> scratchPixels_;
  BitmapRecord scratch_;                       // over scratchPixels_
  RecordPtr<GraphicsRecord> scratchGraphics_;  // drawing into scratch_: goes before it
  int32_t scratchWidth_ = 0;
  int32_t scratchHeight_ = 0;
  float scratchDpiY_ = 0.0f;
  ScaleTranslate scratchTransform_;
  Counts counts_;
};

}  // namespace pelmora::gdi
