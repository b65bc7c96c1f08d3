/*
 * Defines the C allocation functions in the program itself, so that calls to them arrive here, are
 * counted while counting is on, and go on to glibc. Start and Stop bracket the measured stretch,
 * and gdiplusBusy, asked at each counted call, decides which of the two sums grows.
 */
#include "AllocationCount.h"

#include <cerrno>
#include <cstddef>

// glibc's own entry points, under the names interposed here.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

namespace {

bool counting = false;
bool (*gdiplusBusy)() = nullptr;
bench::allocations::Counts counts;

void CountOne() {
  if (!counting) return;
  // With no attributor set, the whole count goes to others.
  if (gdiplusBusy != nullptr && gdiplusBusy()) {
    ++counts.gdiplus;
  } else {
    ++counts.others;
  }
}

}  // namespace

extern "C" void* malloc(size_t size) {
  CountOne();
  return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) {
  CountOne();
  return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size) {
  // Counts as one allocation even where glibc grows the block in place.
  CountOne();
  return __libc_realloc(pointer, size);
}

extern "C" void* memalign(size_t alignment, size_t size) {
  CountOne();
  return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) {
  CountOne();
  return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** pointer, size_t alignment, size_t size) {
  CountOne();
  void* block = __libc_memalign(alignment, size);
  // On failure *pointer is left as the caller had it.
  if (block == nullptr) return ENOMEM;
  *pointer = block;
  return 0;
}

namespace bench::allocations {

void SetGdiplusAttributor(bool (*busy)()) { gdiplusBusy = busy; }

void Start() {
  counts = Counts();
  counting = true;
}

Counts Stop() {
  counting = false;
  return counts;
}

}  // namespace bench::allocations
