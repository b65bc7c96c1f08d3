// Counts heap blocks taken in this process while counting is on: malloc,
// calloc, realloc and the aligned forms (operator new goes through malloc).
// An allocation made while GDI+ is at work, as the attributor tells, is
// GDI+'s own and counted apart from everyone else's. Compiled into each
// program that counts (it takes malloc over there), for the benchmarks and
// the tests alike.
#pragma once

namespace allocations {

struct Counts {
  long others = 0;  // the module's, when only the module runs
  long gdiplus = 0;
};

// Tells whether GDI+ is running at the moment; without one every
// allocation counts as others'.
void SetGdiplusAttributor(bool (*gdiplusBusy)());
void Start();
Counts Stop();

}  // namespace allocations
