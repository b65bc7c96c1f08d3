// The map's own work in a frame, with GDI+ doing nothing: the module's test
// flavour (linked with the recording fake, recording off) beside a
// national-size map (208,000 segments, 5,000 fixes) under the busy scene's
// 556 targets with fast text, the own aircraft flying at 450 kt, at zoom
// steps 9, 13, 17 and 20 on 626 x 552 and 1252 x 1104. Every frame with
// the map on draws it afresh, as a frame does whenever the own aircraft
// has drifted from where the map was placed: the layers switch between
// 127 and 63 every frame, which draw the same (the map has no labels). Per configuration: the frame with the map on
// less the frame with it off, in turn (goal: at most 0.5 ms); the map's GDI+ calls in one frame (goal: at most 60);
// heap blocks the module takes per frame with the map on (goal: none). Prints a table and a verdict per goal, and exits
// 1 when one is missed.
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "GdiplusFake.h"
#include "MapBenchCommon.h"

namespace bench {
namespace {

void* const kDc = reinterpret_cast<void*>(0x1000);

constexpr double kEverything = 127.0;
constexpr double kEverythingButLabels = 63.0;

// Each frame with another of the two layer masks.
void FrameDrawingTheMap(HostedScope& scope) {
  static bool everything = false;
  everything = !everything;
  scope.host.SetVariable("Pelmora_Map", everything ? kEverything : kEverythingButLabels);
  scope.Frame();
}

// A frame without the map, setting the variable as often (0.5 is read as
// 0): the host takes blocks of its own for a changed variable.
void FrameWithoutTheMap(HostedScope& scope) {
  static bool half = false;
  half = !half;
  scope.host.SetVariable("Pelmora_Map", half ? 0.5 : 0.0);
  scope.Frame();
}

// Thread seconds per frame of `frames` frames, each drawing the map afresh
// or each without it, after three that settle the scope into it.
double SecondsPerFrameOf(HostedScope& scope, void (*frame)(HostedScope&), int frames) {
  for (int i = 0; i < 3; ++i) frame(scope);
  const double start = ThreadSeconds();
  for (int i = 0; i < frames; ++i) frame(scope);
  return (ThreadSeconds() - start) / frames;
}

// Frames without the map and with it drawn afresh, in turn: the medians.
double OwnMicroseconds(HostedScope& scope) {
  std::vector<double> off, on;
  for (int round = 0; round < 7; ++round) {
    off.push_back(SecondsPerFrameOf(scope, FrameWithoutTheMap, 20));
    on.push_back(SecondsPerFrameOf(scope, FrameDrawingTheMap, 20));
  }
  return (Median(on) - Median(off)) * 1e6;
}

// The map's calls in the frame just drawn: its paths and fills, the label
// font's size and its names, all made before the scope's first other
// drawing (the rings, when they are drawn, the sweep or a target).
long MapCalls() {
  static const std::set<std::string> kMapNames = {"GdipCreatePath2", "GdipDeletePath",  "GdipDrawPath",
                                                  "GdipFillPath",    "GdipGetFontSize", "GdipDrawString"};
  static const std::set<std::string> kOthers = {"GdipDrawEllipse", "GdipDrawLine", "GdipDrawPolygon",
                                                "GdipDrawImageRectI", "GdipDrawImagePointRectI"};
  long calls = 0;
  for (const fake::Call& call : fake::Calls()) {
    if (kOthers.count(call.name) != 0) break;
    calls += kMapNames.count(call.name) != 0 ? 1 : 0;
  }
  return calls;
}

struct Figures {
  double ownUs = 0.0;
  long calls = 0;
  long allocations = 0;
};

Figures Measure(HostedScope& scope, int zoomStep) {
  Figures figures;
  scope.SetZoom(zoomStep);
  fake::SetRecording(false);
  SecondsPerFrame(scope, kEverything, 5);
  figures.ownUs = OwnMicroseconds(scope);
  // The blocks the frames take with the map on, less those they take
  // without it: the traffic model behind the host moves the own aircraft
  // on the heap.
  allocations::SetGdiplusAttributor(&fake::Busy);
  long blocks[2] = {};
  for (int on = 0; on < 2; ++on) {
    void (*frame)(HostedScope&) = on ? FrameDrawingTheMap : FrameWithoutTheMap;
    SecondsPerFrameOf(scope, frame, 3);
    allocations::Start();
    for (int i = 0; i < 20; ++i) frame(scope);
    blocks[on] = allocations::Stop().others;
  }
  figures.allocations = blocks[1] - blocks[0];
  fake::Reset();
  fake::SetRecording(true);
  FrameDrawingTheMap(scope);
  figures.calls = MapCalls();
  return figures;
}

}  // namespace
}  // namespace bench

int main() {
  using namespace bench;
  bool met = true;
  double mostOwnUs = 0.0;
  long mostCalls = 0, mostAllocations = 0;
  std::printf(
      "| size | zoom step | map's own work us | map's GDI+ calls | module allocations |\n|---|---|---|---|---|\n");
  for (const MapSizeOnScope& size : kMapElementSizes) {
    const std::string module = ModuleBesideNationalMap(PELMORA_FAKE_MODULE, NationalMapUnderTheTraffic());
    std::string error;
    std::unique_ptr<HostedScope> scope =
        HostedScope::Start(module, MapConfiguration(size.width, size.height, true), kDc, error);
    if (!scope) {
      std::fprintf(stderr, "%s\n", error.c_str());
      RemoveMapFolder(module);
      return 1;
    }
    for (int step : kMapZoomSteps) {
      const Figures f = Measure(*scope, step);
      std::printf("| %dx%d | %d | %.1f | %ld | %ld |\n", size.width, size.height, step, f.ownUs, f.calls,
                  f.allocations);
      mostOwnUs = std::max(mostOwnUs, f.ownUs);
      mostCalls = std::max(mostCalls, f.calls);
      mostAllocations = std::max(mostAllocations, f.allocations);
    }
    scope.reset();
    RemoveMapFolder(module);
  }
  std::printf("\n");
  const bool own = mostOwnUs <= kMostMapOwnUs, calls = mostCalls <= kMostMapCalls, quiet = mostAllocations == 0;
  std::printf("%s  the map's own work at most %.1f ms a frame: at most %.3f ms\n", own ? "PASS" : "FAIL",
              kMostMapOwnUs / 1000.0, mostOwnUs / 1000.0);
  std::printf("%s  at most %.0f GDI+ calls a frame for the map: at most %ld\n", calls ? "PASS" : "FAIL", kMostMapCalls,
              mostCalls);
  std::printf("%s  no heap allocation in a steady frame with the map: at most %ld\n", quiet ? "PASS" : "FAIL",
              mostAllocations);
  met = own && calls && quiet;
  return met ? 0 : 1;
}
