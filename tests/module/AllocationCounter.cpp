#include "AllocationCounter.h"

#include <cstddef>

#include "GdiplusFake.h"

// glibc's own entry points, under the names we interpose.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);

namespace {
bool counting = false;
long count = 0;
}  // namespace

// What GDI+ (the fake) allocates for its objects is counted apart.
void CountOne() {
  if (counting && !fake::Busy()) ++count;
}

extern "C" void* malloc(size_t size) {
  CountOne();
  return __libc_malloc(size);
}

extern "C" void* calloc(size_t n, size_t size) {
  CountOne();
  return __libc_calloc(n, size);
}

extern "C" void* realloc(void* pointer, size_t size) {
  CountOne();
  return __libc_realloc(pointer, size);
}

namespace allocations {

void Start() {
  count = 0;
  counting = true;
}

long Stop() {
  counting = false;
  return count;
}

}  // namespace allocations
