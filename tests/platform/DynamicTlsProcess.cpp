// A process of its own for the sanitizer defaults' test: a thread's
// dynamic TLS block is placed 16 bytes past a page boundary, then the leak
// checker runs while that thread lives. Prints "leak check done" and exits
// 0 when the check ends; 1 is the leak checker's own fatal error; 2 when
// the block could not be placed there.
//
//   dynamic_tls_process LIBRARY
#include <dlfcn.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kHeaderlessOffset = 16;  // the offset the runtime misreads

using BlockFunction = char* (*)();

// The size of the thread-local segment of the library at `path`.
size_t tlsSegmentSize(const char* path) {
  struct Query {
    const char* path;
    size_t size = 0;
  } query{path};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* q = static_cast<Query*>(data);
        if (std::strstr(info->dlpi_name, q->path) == nullptr) return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          if (info->dlpi_phdr[i].p_type == PT_TLS) q->size = info->dlpi_phdr[i].p_memsz;
        }
        return 1;
      },
      &query);
  return query.size;
}

// Takes heap blocks of the TLS block's size (same size class) until the
// next one the thread's cache hands out starts 16 bytes past a page, then
// makes the thread's TLS block: true when it landed there. The blocks taken
// are kept until the end, so the heap hands them out in address order.
bool placeBlock(BlockFunction block, size_t size, std::vector<void*>& kept) {
  void* last = std::malloc(size);
  kept.push_back(last);
  for (int i = 0; i < 100000; ++i) {
    void* next = std::malloc(size);
    kept.push_back(next);
    const uintptr_t stride = reinterpret_cast<uintptr_t>(next) - reinterpret_cast<uintptr_t>(last);
    last = next;
    if ((reinterpret_cast<uintptr_t>(next) + stride) % kPage == kHeaderlessOffset) break;
  }
  return reinterpret_cast<uintptr_t>(block()) % kPage == kHeaderlessOffset;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW);
  auto block = library ? reinterpret_cast<BlockFunction>(dlsym(library, "dynamicTlsBlock")) : nullptr;
  const size_t size = tlsSegmentSize(argv[1]);
  if (block == nullptr || size == 0) {
    std::fprintf(stderr, "cannot open %s with a TLS segment: %s\n", argv[1], dlerror());
    return 2;
  }
  std::vector<void*> kept;
  std::mutex mutex;
  std::condition_variable changed;
  // Each try is a new thread, whose TLS block is made at its first use.
  for (int attempt = 0; attempt < 8; ++attempt) {
    enum { kPlacing, kPlaced, kMissed, kChecked } state = kPlacing;
    std::thread owner([&] {
      const bool placed = placeBlock(block, size, kept);
      std::unique_lock<std::mutex> lock(mutex);
      state = placed ? kPlaced : kMissed;
      changed.notify_all();
      changed.wait(lock, [&] { return state == kChecked; });
    });
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return state != kPlacing; });
    const bool placed = state == kPlaced;
    if (placed) {
      std::printf("a dynamic TLS block starts 16 bytes past a page\n");
      std::fflush(stdout);
      __lsan_do_recoverable_leak_check();
      std::printf("leak check done\n");
    }
    state = kChecked;
    changed.notify_all();
    lock.unlock();
    owner.join();
    if (placed) {
      for (void* p : kept) std::free(p);
      return 0;
    }
  }
  std::fprintf(stderr, "no TLS block landed 16 bytes past a page in 8 threads\n");
  return 2;
}
