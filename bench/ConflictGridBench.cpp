// The conflict alert's grid on its own: 300 AI aircraft (steady between
// list refreshes), 256 players and the own aircraft (new every frame),
// spread as in the busy scene, found with the default limits.
#include "ConflictGridBench.h"

#include <cmath>
#include <memory>
#include <vector>

#include "ThreadClock.h"
#include "scope/conflict/ConflictDetector.h"

namespace bench {
namespace {

constexpr int kAiAircraft = 300;
constexpr int kPlayers = 256;
constexpr double kWithinNm = 27.5;
constexpr double kPi = 3.14159265358979323846;

// The same movers on every machine.
class Lcg {
 public:
  double Between(double low, double high) {
    state_ = state_ * 1664525u + 1013904223u;
    return low + (high - low) * ((state_ >> 8) / 16777216.0);
  }

 private:
  uint32_t state_ = 20;
};

std::vector<pelmora::Mover> BusyMovers() {
  Lcg random;
  std::vector<pelmora::Mover> movers;
  for (int i = 0; i < kAiAircraft + kPlayers + 1; ++i) {
    const bool own = i == kAiAircraft + kPlayers;
    const double distanceNm = own ? 0.0 : kWithinNm * std::sqrt(random.Between(0.002, 1.0));
    const double bearing = random.Between(0.0, 2.0 * kPi);
    const double track = random.Between(0.0, 2.0 * kPi);
    const double knots = random.Between(120.0, 480.0);
    pelmora::Mover m;
    m.xNm = distanceNm * std::sin(bearing);
    m.yNm = -distanceNm * std::cos(bearing);
    m.xNmPerSecond = knots / 3600.0 * std::sin(track);
    m.yNmPerSecond = -knots / 3600.0 * std::cos(track);
    m.altitudeFeet = random.Between(1500.0, 45000.0);
    m.feetPerSecond = random.Between(-3000.0, 3000.0) / 60.0;
    movers.push_back(m);
  }
  return movers;
}

}  // namespace

void ConflictGrid(benchmark::State& state, bool refreshEveryFrame) {
  // Fixed storage of some hundred kilobytes: not on the stack.
  std::unique_ptr<pelmora::ConflictDetector> detector(new pelmora::ConflictDetector());
  const std::vector<pelmora::Mover> movers = BusyMovers();
  const pelmora::ConflictLimits limits;  // 3 NM, 1,000 ft, 120 s
  uint32_t generation = 1;
  double seconds = 0.0;
  long pairTests = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    detector->Begin();
    for (int i = 0; i < static_cast<int>(movers.size()); ++i) detector->Add(i, movers[i], i < kAiAircraft);
    if (refreshEveryFrame) ++generation;
    detector->Detect(limits, generation);
    const double elapsed = ThreadSeconds() - start;
    seconds += elapsed;
    state.SetIterationTime(elapsed);
    pairTests += detector->LastWork().steadyPairTests + detector->LastWork().framePairTests;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["pair_tests"] = static_cast<double>(pairTests) / iterations;
  state.counters["conflicts"] = detector->PairCount();
  state.counters["own_us"] = seconds * 1e6 / iterations;
}

}  // namespace bench
