/*
 * Fills the heap with blocks, notes the whole pages inside each, frees them all and later asks
 * mincore which of those pages are still in memory. The noted addresses outlive the blocks, so
 * they are only queried, not dereferenced.
 */
#include "support/KeptFreedMemory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace gx::test {
namespace {

constexpr size_t kBlocks = 768;
constexpr size_t kBlockBytes = 64 * 1024;

size_t pageBytes() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

KeptFreedMemory::KeptFreedMemory() {
  std::vector<void*> blocks;
  const uintptr_t page = pageBytes();
  for (size_t i = 0; i < kBlocks; ++i) {
    void* block = std::malloc(kBlockBytes);
    if (!block) {
      ADD_FAILURE() << "the heap refused a block of 64 KB";
      break;
    }
    std::memset(block, 1, kBlockBytes);
    blocks.push_back(block);
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    // Rounds the start up and the end down, leaving out pages shared with neighbouring memory.
    // With 4096-byte pages a block at 0x10010 gives 0x11000 to 0x20000, so 15 pages.
    const uintptr_t first = (start + page - 1) & ~(page - 1);
    const uintptr_t end = (start + kBlockBytes) & ~(page - 1);
    m_spans.push_back({reinterpret_cast<char*>(first), (end - first) / page});
  }
  // Freed only after the last allocation: freeing in the loop could let malloc return the same
  // block again.
  for (void* block : blocks) std::free(block);
}

size_t KeptFreedMemory::pages() const {
  size_t count = 0;
  for (const Span& span : m_spans) count += span.pages;
  return count;
}

size_t KeptFreedMemory::residentPages() const {
  size_t count = 0;
  std::vector<unsigned char> resident;
  for (const Span& span : m_spans) {
    resident.assign(span.pages, 0);
    // A span the heap has unmapped is not resident.
    if (mincore(span.first, span.pages * pageBytes(), resident.data()) != 0) continue;
    for (unsigned char state : resident) count += state & 1;
  }
  return count;
}

}  // namespace gx::test
