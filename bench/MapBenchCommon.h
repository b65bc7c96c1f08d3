// What the map's two frame benchmarks share: the configurations they are
// taken at, the scene, and turns of frames with the map off and on.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "MapScene.h"
#include "ThreadClock.h"

namespace bench {

// The map's goals.
constexpr double kMostMapOwnUs = 500.0;
constexpr double kMostMapCalls = 60.0;
constexpr double kMostOnOverOff = 1.25;

constexpr int kMapZoomSteps[] = {9, 13, 17, 20};
struct MapSizeOnScope {
  int width;
  int height;
};
constexpr MapSizeOnScope kMapElementSizes[] = {{626, 552}, {1252, 1104}};

// The national map laid out under the busy scene's own aircraft.
inline MapSize NationalMapUnderTheTraffic() {
  MapSize size;
  size.centreLat = kOwnPosition.latitude;
  size.centreLon = kOwnPosition.longitude;
  return size;
}

// 556 targets with fast text, the map off to begin with.
inline Configuration MapConfiguration(int width, int height, bool moving) {
  Configuration configuration{width, height, 556, moving, "map", {{"Pelmora_FastText", 1.0}, {"Pelmora_Map", 0.0}}};
  return configuration;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Thread seconds per frame of `frames` frames with Pelmora_Map at `layers`,
// after a few frames that let the scope settle into it.
inline double SecondsPerFrame(HostedScope& scope, double layers, int frames) {
  scope.host.SetVariable("Pelmora_Map", layers);
  for (int i = 0; i < 3; ++i) scope.Frame();
  const double start = ThreadSeconds();
  for (int i = 0; i < frames; ++i) scope.Frame();
  return (ThreadSeconds() - start) / frames;
}

// Frames with the map off and on, in turn, `rounds` times: the medians of
// each, and of the on/off ratio of each round.
struct InTurn {
  double offSeconds;
  double onSeconds;
  double ratio;
};
inline InTurn OffAndOnInTurn(HostedScope& scope, int rounds, int frames) {
  std::vector<double> off, on, ratios;
  for (int round = 0; round < rounds; ++round) {
    off.push_back(SecondsPerFrame(scope, 0.0, frames));
    on.push_back(SecondsPerFrame(scope, 127.0, frames));
    ratios.push_back(on.back() / off.back());
  }
  return {Median(off), Median(on), Median(ratios)};
}

}  // namespace bench
