#pragma once

#include <cstddef>
#include <vector>

namespace gx::test {

/// 48 MB that the process heap keeps after they are freed: 768 blocks of
/// 64 KB taken from the program's heap, written (so their pages are
/// resident) and freed. The pages wholly inside the blocks are the ones
/// watched: the heap holds them for its next blocks until it gives them
/// back to the system.
class KeptFreedMemory {
 public:
  KeptFreedMemory();
  KeptFreedMemory(const KeptFreedMemory&) = delete;
  KeptFreedMemory& operator=(const KeptFreedMemory&) = delete;

  /// The pages wholly inside the freed blocks, and how many of them are
  /// resident.
  size_t pages() const;
  size_t residentPages() const;

 private:
  struct Span {
    char* first;  // page aligned
    size_t pages;
  };
  std::vector<Span> m_spans;
};

}  // namespace gx::test
