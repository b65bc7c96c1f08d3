#include "AllocationCounter.h"

#include <cstddef>

#include "GdiplusFake.h"

#if defined(__SANITIZE_ADDRESS__)
#define PELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMORA_ASAN 1
#endif
#endif

namespace {
bool counting = false;
long count = 0;
}  // namespace

// What GDI+ (the fake) allocates for its objects is counted apart.
void CountOne() {
  if (counting && !fake::Busy()) ++count;
}

#if defined(PELMORA_ASAN)

// AddressSanitizer owns malloc and operator new; it reports every block it
// hands out to a hook, so the counter listens there instead of taking malloc
// over (which would hand ASan blocks it never made).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, size_t),
                                                        void (*onFree)(const volatile void*));

namespace {
void OnAllocation(const volatile void*, size_t) { CountOne(); }
void OnFree(const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(&OnAllocation, &OnFree);
}  // namespace

#else

// glibc's own entry points, under the names we interpose.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);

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

#endif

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
