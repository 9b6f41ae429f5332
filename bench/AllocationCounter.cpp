#include "AllocationCounter.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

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

// The allocator the program links (jemalloc in the optimised build, else
// the C library's): the next definition of each entry point after the ones
// below, which forward every call to it, so that a block always goes back to
// the allocator it came from. The entry points not defined here (the C++
// operators for aligned blocks, malloc_usable_size) reach it directly.
struct NextAllocator {
  void* (*malloc)(size_t);
  void* (*calloc)(size_t, size_t);
  void* (*realloc)(void*, size_t);
  void (*free)(void*);
  int (*posixMemalign)(void**, size_t, size_t);
  void* (*alignedAlloc)(size_t, size_t);
  void* (*memalign)(size_t, size_t);
};

// While the entry points are looked up (at the process's first allocation,
// before any other thread exists), an allocation the lookup makes itself
// comes from here and is never freed.
alignas(std::max_align_t) char s_lookupArena[4096];
size_t s_lookupUsed = 0;
bool s_lookingUp = false;

bool fromLookupArena(const void* block) {
  return block >= s_lookupArena && block < s_lookupArena + sizeof s_lookupArena;
}

void* lookupArenaBlock(size_t size) {
  const size_t start = (s_lookupUsed + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  if (start + size > sizeof s_lookupArena) return nullptr;
  s_lookupUsed = start + size;
  return s_lookupArena + start;
}

template <typename Function>
void lookUp(Function* function, const char* name) {
  *function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

const NextAllocator& next() {
  static NextAllocator allocator = [] {
    s_lookingUp = true;
    NextAllocator found{};
    lookUp(&found.malloc, "malloc");
    lookUp(&found.calloc, "calloc");
    lookUp(&found.realloc, "realloc");
    lookUp(&found.free, "free");
    lookUp(&found.posixMemalign, "posix_memalign");
    lookUp(&found.alignedAlloc, "aligned_alloc");
    lookUp(&found.memalign, "memalign");
    s_lookingUp = false;
    return found;
  }();
  return allocator;
}

void* allocate(size_t size) {
  if (s_lookingUp) return lookupArenaBlock(size);
  return next().malloc(size);
}

}  // namespace

namespace gx::bench {
uint64_t allocationCount() { return s_allocations.load(std::memory_order_relaxed); }
}  // namespace gx::bench

extern "C" void* malloc(size_t size) {
  countIfOurs(__builtin_return_address(0));
  return allocate(size);
}

extern "C" void* calloc(size_t count, size_t size) {
  countIfOurs(__builtin_return_address(0));
  if (s_lookingUp) {
    void* block = count <= sizeof s_lookupArena / (size ? size : 1) ? lookupArenaBlock(count * size) : nullptr;
    if (block) std::memset(block, 0, count * size);
    return block;
  }
  return next().calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) {
  countIfOurs(__builtin_return_address(0));
  if (fromLookupArena(block)) {
    void* moved = allocate(size);
    if (moved) std::memcpy(moved, block, std::min<size_t>(size, s_lookupArena + sizeof s_lookupArena - static_cast<char*>(block)));
    return moved;
  }
  return next().realloc(block, size);
}

extern "C" void free(void* block) {
  if (block && !fromLookupArena(block)) next().free(block);
}

extern "C" int posix_memalign(void** block, size_t alignment, size_t size) {
  countIfOurs(__builtin_return_address(0));
  return next().posixMemalign(block, alignment, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) {
  countIfOurs(__builtin_return_address(0));
  return next().alignedAlloc(alignment, size);
}

extern "C" void* memalign(size_t alignment, size_t size) {
  countIfOurs(__builtin_return_address(0));
  return next().memalign(alignment, size);
}

// Every global new counts, wherever it is called from.
void* operator new(size_t size) {
  s_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = allocate(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  s_allocations.fetch_add(1, std::memory_order_relaxed);
  return allocate(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }

void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }
