// The conflict alert's grid over the busy scene's aircraft, timed alone.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// Each iteration finds the conflicts of one frame: with refreshEveryFrame,
// a frame after an AI list refresh (every pair tested afresh); without,
// the frames between (only pairs with a player or the own aircraft).
void ConflictGrid(benchmark::State& state, bool refreshEveryFrame);

}  // namespace bench
