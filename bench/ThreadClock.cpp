/*
 * Adds the kernel and user time charged to the calling thread.
 */
#include "ThreadClock.h"

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#else
#include <ctime>
#endif

namespace bench {

double ThreadSeconds() {
#if defined(_WIN32)
  FILETIME created;
  FILETIME exited;
  FILETIME kernel;
  FILETIME user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    // Joins both halves into one count of 100 ns units; a high half of 1 alone is 2^32 units,
    // about 429.5 s.
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
#else
  timespec now = {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
}

}  // namespace bench
