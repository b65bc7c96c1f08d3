// The scope's fixed picture: range rings with their labels and twelve
// azimuth lines (kept as one bitmap while they stand still, with fast text),
// the sweep line and, heading-up, the own aircraft's mark, all in the
// background grey.
#pragma once

#include "drawing/BackgroundCache.h"
#include "drawing/GdiObjects.h"
#include "drawing/ScopeResources.h"
#include "scope/frame/FrameInputs.h"
#include "scope/frame/Viewport.h"

namespace pelmora {

// What the scope is cleared to.
constexpr gdip::Argb kScopeBlack = 0xFF000000;

// The frame's clear while it is still owed (a copy of the kept background may
// have made it needless): made now, and owed no more.
void ClearIfPending(gdi::GraphicsRecord& element, bool& clearPending);

class Background {
 public:
  // What the rings and azimuth lines are drawn from.
  struct Scene {
    const FrameInputs& inputs;
    const Viewport& viewport;
    const ScopeResources& resources;
    double bckThickness;
    // The pixels the frame draws into when they are the scope's own (its
    // back buffer): a kept picture is copied into them as memory. Null on
    // the element.
    uint32_t* framePixels;
  };

  // What is drawn under the rings (the map), into the kept bitmap with them
  // or onto the element before them; its key values join the rings' in the
  // kept bitmap's key.
  class Underlay {
   public:
    static constexpr int kKeyValues = 4;
    virtual void Draw(gdi::GraphicsRecord& graphics) = 0;
    virtual void Key(double (&values)[kKeyValues]) const = 0;
    // Whether a new key of it will most likely hold for the frames to
    // come (the map's anchor moves every few frames, not every frame).
    virtual bool Lasting() const = 0;

   protected:
    ~Underlay() = default;
  };

  // Whether the frame may hold its clear back: with fast text, a background
  // copied last frame is most likely copied again, and the copy replaces
  // every pixel.
  bool MayReplaceClear(const FrameInputs& inputs, bool rangeRings) const {
    return inputs.options.fastText && rangeRings && (cache_.Holds() || whole_.Holds());
  }

  // The rings, their labels and the azimuth lines: with fast text through
  // the cache, which copies them once they stand still; otherwise, or when
  // the cache cannot help this frame, drawn on the element after the clear
  // still owed.
  void DrawRings(gdi::GraphicsRecord& element, const Scene& scene, bool& clearPending, Underlay* underlay = nullptr);

  // One line at the module-wide sweep angle, which then turns 4 degrees
  // counterclockwise: every scope that draws a sweep advances the same line.
  static void DrawSweep(gdi::GraphicsRecord& element, const ScopeResources& resources);
  // Heading-up: the own aircraft at the centre, pointing up along its
  // heading.
  static void DrawOwnMark(gdi::GraphicsRecord& element, const ScopeResources& resources);

 private:
  static gdi::BackgroundCache::Key KeyOf(const Scene& scene, const Underlay* underlay, bool layered = false);
  bool CopyKept(gdi::GraphicsRecord& element, const Scene& scene);
  void DrawLayered(gdi::GraphicsRecord& element, const Scene& scene, bool& clearPending, Underlay& underlay);
  bool DrawUnderlay(gdi::GraphicsRecord& element, const Scene& scene, bool& clearPending, Underlay& underlay);
  void DrawRingLayer(gdi::GraphicsRecord& element, const Scene& scene);
  static void DrawRingsAndLines(gdi::GraphicsRecord& graphics, const Scene& scene);
  static void DrawRangeRings(gdi::GraphicsRecord& graphics, const Scene& scene);
  static void DrawAzimuthLines(gdi::GraphicsRecord& graphics, const Scene& scene);

  gdi::BackgroundCache cache_;
  // Under a map in the back buffer: the rings alone, on a transparent
  // clear, and the two together while the map stands.
  gdi::BackgroundCache rings_;
  gdi::BackgroundCache whole_;
};

}  // namespace pelmora
