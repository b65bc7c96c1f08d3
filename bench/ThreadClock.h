// CPU time of the calling thread, on Linux and on Windows (where Wine
// counts it in 10 ms ticks, so whatever is timed must run for many ticks).
// Other programs on a busy machine do not stretch it.
#pragma once

namespace bench {

// Seconds of CPU time the calling thread has used.
double ThreadSeconds();

}  // namespace bench
