// The map's own work in a frame, with GDI+ doing nothing: the module's test
// flavour (linked with the recording fake, recording off) beside a
// national-size map (208,000 segments, 5,000 fixes) under the busy scene's
// 556 targets with fast text, the own aircraft moving 1.4 NM a frame (so
// that no frame finds the map kept: its anchor holds the map for drifts
// under a fifth of a design unit, which a frame at 450 kt stays under from
// zoom step 14 up), at zoom steps 9, 13, 17 and 20 on 626 x 552 and
// 1252 x 1104. Per configuration: the frame with the map on less the
// frame with it off, in turn (goal: at most 0.5 ms); the map's GDI+ calls
// in one frame (goal: at most 60); heap blocks the module takes per frame
// with the map on (goal: none). Prints a table and a verdict per goal, and
// exits 1 when one is missed.
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "AllocationCount.h"
#include "GdiplusFake.h"
#include "MapBenchCommon.h"

namespace bench {
namespace {

void* const kDc = reinterpret_cast<void*>(0x1000);

// A frame's flight: 1.4 NM, a sixth of its 3 NM circle.
constexpr double kJumpingKnots = 1.4 * 3600.0 * 18.0;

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
  SecondsPerFrame(scope, 127.0, 5);
  const InTurn turn = OffAndOnInTurn(scope, 7, 20);
  figures.ownUs = (turn.onSeconds - turn.offSeconds) * 1e6;
  // The blocks the frames take with the map on, less those they take
  // without it: the traffic model behind the host moves the own aircraft
  // on the heap.
  allocations::SetGdiplusAttributor(&fake::Busy);
  long blocks[2] = {};
  for (int on = 0; on < 2; ++on) {
    SecondsPerFrame(scope, on ? 127.0 : 0.0, 3);
    allocations::Start();
    for (int i = 0; i < 20; ++i) scope.Frame();
    blocks[on] = allocations::Stop().others;
  }
  figures.allocations = blocks[1] - blocks[0];
  fake::Reset();
  fake::SetRecording(true);
  scope.Frame();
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
    scope->SetOwnSpeed(kJumpingKnots);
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
