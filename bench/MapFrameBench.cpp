// The whole frame with the map on against the frame with it off, through
// the module and libgdiplus: the busy scene's 556 targets with fast text,
// a national-size map (208,000 segments, 5,000 fixes) beside the module,
// at zoom steps 9, 13, 17 and 20 on 626 x 552 and 1252 x 1104, the own
// aircraft standing and flying, the two taken in turn within one run
// (goal: on at most 1.25 times off). Prints a table and a verdict, and
// exits 1 when the goal is missed.
#include <cstdio>
#include <memory>
#include <string>

#include "Canvas.h"
#include "MapBenchCommon.h"

int main() {
  using namespace bench;
  double worst = 0.0;
  std::printf(
      "| size | zoom step | own aircraft | frame off ms | frame on ms | on / off |\n|---|---|---|---|---|---|\n");
  for (const MapSizeOnScope& size : kMapElementSizes) {
    for (bool moving : {false, true}) {
      const std::string module = ModuleBesideNationalMap(PELMORA_MODULE, NationalMapUnderTheTraffic());
      std::string error;
      std::unique_ptr<sim::Canvas> canvas = sim::Canvas::Create(size.width, size.height, error);
      std::unique_ptr<HostedScope> scope =
          canvas ? HostedScope::Start(module, MapConfiguration(size.width, size.height, moving), canvas->Dc(), error)
                 : nullptr;
      if (!scope) {
        std::fprintf(stderr, "%s\n", error.c_str());
        RemoveMapFolder(module);
        return 1;
      }
      for (int step : kMapZoomSteps) {
        scope->SetZoom(step);
        const InTurn turn = OffAndOnInTurn(*scope, 5, 10);
        std::printf("| %dx%d | %d | %s | %.2f | %.2f | %.3f |\n", size.width, size.height, step,
                    moving ? "450 kt" : "standing", turn.offSeconds * 1e3, turn.onSeconds * 1e3, turn.ratio);
        worst = std::max(worst, turn.ratio);
      }
      scope.reset();
      canvas.reset();
      RemoveMapFolder(module);
    }
  }
  std::printf("\n");
  const bool met = worst <= kMostOnOverOff;
  std::printf("%s  the frame with the map on at most %.2f times the frame with it off: at most %.3f\n",
              met ? "PASS" : "FAIL", kMostOnOverOff, worst);
  return met ? 0 : 1;
}
