#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's hooks on its heap and the size of a block (its
// runtime has them; the compiler's headers do not declare them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void*);

namespace gx::test {

// The most bytes the heap held at once beyond what it held at start(), and
// what it holds beyond that now.
class HeapPeak {
 public:
  HeapPeak() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(allocated, freed) != 0;
    EXPECT_TRUE(installed);
  }
  ~HeapPeak() { s_counting = false; }
  void start() {
    s_held = 0;
    s_peak = 0;
    s_counting = true;
  }
  int64_t peak() const { return s_peak; }
  int64_t held() const { return s_held; }

 private:
  static void allocated(const volatile void*, size_t size) {
    if (!s_counting) return;
    s_held += static_cast<int64_t>(size);
    s_peak = std::max<int64_t>(s_peak, s_held);
  }
  static void freed(const volatile void* block) {
    if (s_counting) s_held -= static_cast<int64_t>(__sanitizer_get_allocated_size(block));
  }
  static inline std::atomic<bool> s_counting{false};
  static inline std::atomic<int64_t> s_held{0};
  static inline std::atomic<int64_t> s_peak{0};
};

}  // namespace gx::test
#endif
