#pragma once

#include <cstddef>
#include <vector>

namespace gx::test {

/// 48 MB that the process heap keeps after they are freed: 768 blocks of
/// 64 KB (small enough to come from the heap, not mapped each on its own),
/// taken in a row, written (so their pages are resident), and freed into
/// one free run, with a small block taken after them that keeps the run off
/// the heap's top (a free gives back the top by itself, nothing else). The
/// blocks come from the C library's own heap even in the sanitizers' build,
/// whose allocator is another.
class KeptFreedMemory {
 public:
  KeptFreedMemory();
  ~KeptFreedMemory();
  KeptFreedMemory(const KeptFreedMemory&) = delete;
  KeptFreedMemory& operator=(const KeptFreedMemory&) = delete;

  /// Whether the blocks were taken one after another (the run is one free
  /// block of the heap); false also when the heap refused one.
  bool inARow() const { return m_inARow; }
  /// The pages the freed run spans, and how many of them are resident.
  size_t pages() const;
  size_t residentPages() const;

 private:
  char* m_first = nullptr;
  char* m_end = nullptr;  // the end of the last block
  void* m_fence = nullptr;
  bool m_inARow = false;
};

}  // namespace gx::test
