#include "AllocationCount.h"

#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMORA_ASAN 1
#endif
#endif

namespace {

bool counting = false;
bool (*gdiplusBusy)() = nullptr;
allocations::Counts counts;

void CountOne() {
  if (!counting) return;
  if (gdiplusBusy != nullptr && gdiplusBusy()) {
    ++counts.gdiplus;
  } else {
    ++counts.others;
  }
}

}  // namespace

#if defined(PELMORA_ASAN)

// AddressSanitizer owns malloc and operator new; it reports every block it
// hands out to a hook, so the count listens there instead of taking malloc
// over (which would hand ASan blocks it never made).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));

namespace {
void OnAllocation(const volatile void*, size_t) { CountOne(); }
void OnFree(const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(&OnAllocation, &OnFree);
}  // namespace

#else

// glibc's own entry points, under the names interposed here.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

extern "C" void* malloc(size_t size) {
  CountOne();
  return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) {
  CountOne();
  return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size) {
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
  if (block == nullptr) return ENOMEM;
  *pointer = block;
  return 0;
}

#endif

namespace allocations {

void SetGdiplusAttributor(bool (*busy)()) { gdiplusBusy = busy; }

void Start() {
  counts = Counts();
  counting = true;
}

Counts Stop() {
  counting = false;
  return counts;
}

}  // namespace allocations
