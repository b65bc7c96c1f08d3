#include "Background.h"

#include <cmath>
#include <cstddef>

#include "core/ModuleState.h"
#include "drawing/LabelText.h"
#include "scope/frame/ZoomSteps.h"

namespace pelmora {

using namespace gdip;

namespace {

constexpr float kAzimuthStepDegrees = 30.0f;
constexpr int kAzimuthLines = 12;
// One sweep drawing turns the line this far counterclockwise.
constexpr float kSweepStepDegrees = 4.0f;
// What a layer kept to be put over others is cleared to.
constexpr Argb kClear = 0x00000000;
// The own aircraft's mark: a slim triangle about the centre, apex up.
constexpr PointF kOwnMark[3] = {{0.0f, -12.0f}, {-7.0f, 8.0f}, {7.0f, 8.0f}};

// "0.5", "1", "350": whole miles without a decimal, others with one.
template <size_t N>
void FormatRingLabel(double rangeNm, Char (&label)[N]) {
  FormatLabel(label, N, nullptr, rangeNm == std::trunc(rangeNm) ? "%.0f" : "%.1f", rangeNm);
}

// A picture planned for rendering drawn into its cache's bitmap, cleared
// to `clear`, and kept; Direct instead when no bitmap can be had.
template <typename Draw>
gdi::BackgroundCache::Plan RenderPlanned(gdi::BackgroundCache& cache, gdi::BackgroundCache::Plan plan,
                                         const Viewport& viewport, Argb clear, const Draw& draw) {
  if (plan != gdi::BackgroundCache::Plan::Render) return plan;
  gdi::GraphicsRecord* graphics =
      cache.Begin(viewport.PixelWidth(), viewport.PixelHeight(), viewport.Transform(), viewport.DpiY(), clear);
  if (graphics == nullptr) return gdi::BackgroundCache::Plan::Direct;
  draw(*graphics);
  cache.Keep();
  return plan;
}

}  // namespace

void ClearIfPending(gdi::GraphicsRecord& element, bool& clearPending) {
  if (clearPending) element.Clear(kScopeBlack);
  clearPending = false;
}

void Background::DrawRings(gdi::GraphicsRecord& element, const Scene& scene, bool& clearPending, Underlay* underlay) {
  if (underlay != nullptr && scene.framePixels != nullptr && scene.inputs.options.fastText) {
    DrawLayered(element, scene, clearPending, *underlay);
    return;
  }
  const auto draw = [&](gdi::GraphicsRecord& graphics) {
    if (underlay != nullptr) underlay->Draw(graphics);
    DrawRingsAndLines(graphics, scene);
  };
  gdi::BackgroundCache::Plan plan =
      scene.inputs.options.fastText ? cache_.PlanFor(KeyOf(scene, underlay)) : gdi::BackgroundCache::Plan::Direct;
  plan = RenderPlanned(cache_, plan, scene.viewport, kScopeBlack, draw);
  if (plan != gdi::BackgroundCache::Plan::Direct && CopyKept(element, scene)) {
    clearPending = false;  // the copy replaced every pixel
    return;
  }
  ClearIfPending(element, clearPending);
  draw(element);
}

// Into the back buffer the map and the rings are kept apart: the map as an
// opaque picture, drawn afresh whenever its anchor moves, and the rings as a
// transparent one put over it as memory, so that a moving map costs no ring
// drawing. The blend rounds as GDI+ does, so the pixels are those of the
// rings drawn over the map but where two inks of the rings cross. Once the
// map's picture is copied, the two together are kept as well, so that a
// standing aircraft's frame copies one picture, as without a map.
void Background::DrawLayered(gdi::GraphicsRecord& element, const Scene& scene, bool& clearPending, Underlay& underlay) {
  const Viewport& viewport = scene.viewport;
  const int32_t width = viewport.PixelWidth(), height = viewport.PixelHeight();
  if (whole_.PlanFor(KeyOf(scene, &underlay)) == gdi::BackgroundCache::Plan::Copy &&
      whole_.CopyPixels(scene.framePixels, width, height)) {
    clearPending = false;
    return;
  }
  const bool mapCopied = DrawUnderlay(element, scene, clearPending, underlay);
  DrawRingLayer(element, scene);
  if (mapCopied) whole_.KeepPixels(scene.framePixels, width, height, viewport.DpiY());
}

// The map's picture into the back buffer; true when it was a copy.
bool Background::DrawUnderlay(gdi::GraphicsRecord& element, const Scene& scene, bool& clearPending,
                              Underlay& underlay) {
  const Viewport& viewport = scene.viewport;
  const auto draw = [&underlay](gdi::GraphicsRecord& graphics) { underlay.Draw(graphics); };
  const gdi::BackgroundCache::Plan plan = RenderPlanned(
      cache_, cache_.PlanFor(KeyOf(scene, &underlay, true), underlay.Lasting()), viewport, kScopeBlack, draw);
  if (plan != gdi::BackgroundCache::Plan::Direct &&
      cache_.CopyPixels(scene.framePixels, viewport.PixelWidth(), viewport.PixelHeight())) {
    clearPending = false;  // the copy replaced every pixel
    return plan == gdi::BackgroundCache::Plan::Copy;
  }
  ClearIfPending(element, clearPending);
  draw(element);
  return false;
}

void Background::DrawRingLayer(gdi::GraphicsRecord& element, const Scene& scene) {
  const Viewport& viewport = scene.viewport;
  const auto draw = [&scene](gdi::GraphicsRecord& graphics) { DrawRingsAndLines(graphics, scene); };
  const gdi::BackgroundCache::Plan plan =
      RenderPlanned(rings_, rings_.PlanFor(KeyOf(scene, nullptr, true)), viewport, kClear, draw);
  if (plan != gdi::BackgroundCache::Plan::Direct &&
      rings_.BlendPixels(scene.framePixels, viewport.PixelWidth(), viewport.PixelHeight())) {
    return;
  }
  draw(element);
}

void Background::DrawRingsAndLines(gdi::GraphicsRecord& graphics, const Scene& scene) {
  DrawRangeRings(graphics, scene);
  DrawAzimuthLines(graphics, scene);
}

bool Background::CopyKept(gdi::GraphicsRecord& element, const Scene& scene) {
  const Viewport& viewport = scene.viewport;
  if (scene.framePixels != nullptr) {
    return cache_.CopyPixels(scene.framePixels, viewport.PixelWidth(), viewport.PixelHeight());
  }
  return cache_.Copy(element, viewport.Transform());
}

// What the rings, their labels and the azimuth lines are drawn from: the
// element's size and resolution, the range, the pens' width and the turn;
// then the underlay's (all 0 without one). The fonts and colours are made
// once with the scope.
gdi::BackgroundCache::Key Background::KeyOf(const Scene& scene, const Underlay* underlay, bool layered) {
  const Viewport& viewport = scene.viewport;
  const ScopeRotation& rotation = scene.inputs.rotation;
  gdi::BackgroundCache::Key key = {{static_cast<double>(viewport.PixelWidth()),
                                    static_cast<double>(viewport.PixelHeight()), static_cast<double>(viewport.DpiY()),
                                    static_cast<double>(scene.inputs.zoomStep),
                                    static_cast<double>(viewport.UnitsPerNm()), scene.bckThickness,
                                    rotation.Turns() ? 1.0 : 0.0, rotation.UpDegrees()}};
  constexpr int kRingValues = 8;
  static_assert(kRingValues + Underlay::kKeyValues < gdi::BackgroundCache::kKeyValues, "the key holds both");
  if (underlay != nullptr) {
    double values[Underlay::kKeyValues] = {};
    underlay->Key(values);
    for (int i = 0; i < Underlay::kKeyValues; ++i) key.values[kRingValues + i] = values[i];
  }
  // A picture of the map alone is not one of the map with the rings.
  key.values[kRingValues + Underlay::kKeyValues] = layered ? 1.0 : 0.0;
  return key;
}

// Rings at whole multiples of the step's spacing up to its range, each
// labelled just right of its east point, the text hanging below the centre
// line.
void Background::DrawRangeRings(gdi::GraphicsRecord& graphics, const Scene& scene) {
  const ZoomStep* zoom = ZoomStepOf(scene.inputs.zoomStep);
  if (zoom == nullptr) return;
  const double rangeNm = zoom->rangeNm;
  const double spacingNm = zoom->ringSpacingNm;
  auto& label = Module().ringLabel;
  for (double ringNm = spacingNm; ringNm <= rangeNm; ringNm += spacingNm) {
    const float radius = static_cast<float>(static_cast<double>(scene.viewport.UnitsPerNm()) * ringNm);
    graphics.DrawEllipse(scene.resources.backgroundPen.get(), -radius, -radius, 2.0f * radius, 2.0f * radius);
    FormatRingLabel(ringNm, label);
    graphics.DrawText(label, scene.resources.rangeFont.get(), {radius, 0.0f}, scene.resources.backgroundBrush.get());
  }
}

// Lines from the centre every 30 degrees, north, east, south and west among
// them, turned with the scope. At the design width they run past every
// corner of the scope.
void Background::DrawAzimuthLines(gdi::GraphicsRecord& graphics, const Scene& scene) {
  gdi::MatrixRecord rotation;
  rotation.RotateAt(kAzimuthStepDegrees, Viewport::kCentre, MatrixOrderPrepend);
  PointF end = scene.inputs.rotation.Turned({Viewport::kDesignWidth, 0.0f});
  for (int line = 0; line < kAzimuthLines; ++line) {
    rotation.TransformPoints(&end, 1);
    graphics.DrawLine(scene.resources.backgroundPen.get(), Viewport::kCentre, end);
  }
}

void Background::DrawSweep(gdi::GraphicsRecord& element, const ScopeResources& resources) {
  float& angleDegrees = Module().sweepAngleDegrees;
  gdi::MatrixRecord rotation;
  rotation.RotateAt(angleDegrees, Viewport::kCentre, MatrixOrderPrepend);
  PointF end = {Viewport::kDesignWidth, 0.0f};
  rotation.TransformPoints(&end, 1);
  element.DrawLine(resources.backgroundPen.get(), Viewport::kCentre, end);

  angleDegrees -= kSweepStepDegrees;
  if (angleDegrees < 0.0f) angleDegrees += 360.0f;
}

void Background::DrawOwnMark(gdi::GraphicsRecord& element, const ScopeResources& resources) {
  element.DrawPolygon(resources.backgroundPen.get(), kOwnMark, 3);
}

}  // namespace pelmora
