#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// glibc's own allocator entry points, which the counting ones below forward to.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* p, std::size_t size);
// The bounds of this executable's code (the engine is linked into it).
extern "C" char __executable_start;
extern "C" char etext;

namespace {

std::atomic<uint64_t> s_allocations{0};

// Counts a malloc-family call made from the executable's own code: the
// engine's, not the GL driver's or another shared library's.
inline void countIfOurs(const void* caller) {
  if (caller >= &__executable_start && caller < &etext) {
    s_allocations.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace

namespace gx::bench {
uint64_t allocationCount() { return s_allocations.load(std::memory_order_relaxed); }
}  // namespace gx::bench

extern "C" void* malloc(std::size_t size) {
  countIfOurs(__builtin_return_address(0));
  return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
  countIfOurs(__builtin_return_address(0));
  return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t size) {
  countIfOurs(__builtin_return_address(0));
  return __libc_realloc(p, size);
}

void* operator new(std::size_t size) {
  s_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = __libc_malloc(size ? size : 1)) {
    return p;
  }
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
