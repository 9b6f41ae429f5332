#include "support/KeptFreedMemory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

// The C library's heap itself, which the sanitizers' allocator does not
// replace.
extern "C" void* __libc_malloc(size_t size);
extern "C" void __libc_free(void* block);

namespace gx::test {
namespace {

constexpr size_t kBlocks = 768;
constexpr size_t kBlockBytes = 64 * 1024;

size_t pageBytes() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

KeptFreedMemory::KeptFreedMemory() {
  std::vector<char*> blocks;
  for (size_t i = 0; i < kBlocks; ++i) {
    auto* block = static_cast<char*>(__libc_malloc(kBlockBytes));
    if (!block) break;
    std::memset(block, 1, kBlockBytes);
    blocks.push_back(block);
  }
  m_fence = __libc_malloc(64);
  m_inARow = blocks.size() == kBlocks && m_fence != nullptr;
  // Each block follows the one before it after the heap's own header.
  for (size_t i = 1; m_inARow && i < blocks.size(); ++i) {
    const uintptr_t step = reinterpret_cast<uintptr_t>(blocks[i]) - reinterpret_cast<uintptr_t>(blocks[i - 1]);
    m_inARow = step >= kBlockBytes && step <= kBlockBytes + 64;
  }
  if (m_inARow) {
    m_first = blocks.front();
    m_end = blocks.back() + kBlockBytes;
  }
  for (char* block : blocks) __libc_free(block);
}

KeptFreedMemory::~KeptFreedMemory() { __libc_free(m_fence); }

size_t KeptFreedMemory::pages() const {
  if (!m_inARow) return 0;
  const uintptr_t page = pageBytes();
  const uintptr_t first = reinterpret_cast<uintptr_t>(m_first) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(m_end) + page - 1) & ~(page - 1);
  return (end - first) / page;
}

size_t KeptFreedMemory::residentPages() const {
  const size_t count = pages();
  if (count == 0) return 0;
  const uintptr_t first = reinterpret_cast<uintptr_t>(m_first) & ~(pageBytes() - 1);
  std::vector<unsigned char> resident(count);
  if (mincore(reinterpret_cast<void*>(first), count * pageBytes(), resident.data()) != 0) {
    ADD_FAILURE() << "mincore could not read the freed run's pages";
    return count;
  }
  size_t n = 0;
  for (unsigned char page : resident) n += page & 1;
  return n;
}

}  // namespace gx::test
