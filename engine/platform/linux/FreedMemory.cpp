#include "engine/platform/linux/FreedMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

// The C library's own heap, the one its trim and its statistics describe,
// also in a build whose sanitizer puts another allocator in front of it.
extern "C" void* __libc_malloc(size_t size);
extern "C" void __libc_free(void* block);

namespace gx {

namespace {

// A slice takes the largest blocks first; a size no free block can give is
// halved, down to the smallest worth its pages. A block's pages go to the
// kernel a piece at a time, a fraction of a millisecond each, so a slice
// ends close to its time.
constexpr size_t kLargestBlock = 4u << 20;
constexpr size_t kSmallestBlock = 64u << 10;
constexpr size_t kPieceBytes = 256u << 10;

struct GiveBack {
  bool pending = false;  // a scene changed; the next slice looks at the heap
  bool active = false;
  size_t block = kLargestBlock;
  // What is left to take of the free memory found when the giving back
  // began; it bounds the work when other threads' frees and allocations
  // make a block look taken from the free memory when it was not.
  size_t toTake = 0;
  std::vector<void*> held;
  // The pages of the last block taken still to give: [next, end).
  uintptr_t next = 0;
  uintptr_t end = 0;
};

GiveBack& giveBackState() {
  static GiveBack state;
  return state;
}

// Free memory in the heaps' bins: all free memory but the main heap's top
// (a block taken from it is new memory, not freed memory) and the small
// blocks kept for reuse.
size_t freeInBins() {
  const struct mallinfo2 info = mallinfo2();
  const size_t aside = info.keepcost + info.fsmblks;
  return info.fordblks > aside ? info.fordblks - aside : 0;
}

// Takes one free block of the current size; its whole pages are ours to
// give to the kernel, which maps zero pages there again if they are ever
// written. False when no free block of that size is left.
bool takeBlock(GiveBack& state) {
  const size_t before = freeInBins();
  if (before < state.block) return false;
  void* block = __libc_malloc(state.block);
  if (!block) return false;
  // A block from the top or from a mapping of its own leaves the free
  // memory in the bins as it was.
  if (freeInBins() + state.block / 2 > before) {
    __libc_free(block);
    return false;
  }
  state.held.push_back(block);
  state.toTake = state.toTake > state.block ? state.toTake - state.block : 0;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  state.next = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  state.end = std::max(state.next, (reinterpret_cast<uintptr_t>(block) + state.block) & ~(page - 1));
  return true;
}

void givePiece(GiveBack& state) {
  const uintptr_t pieceEnd = std::min(state.end, state.next + kPieceBytes);
  madvise(reinterpret_cast<void*>(state.next), pieceEnd - state.next, MADV_DONTNEED);
  state.next = pieceEnd;
}

void finish(GiveBack& state) {
  for (void* block : state.held) __libc_free(block);
  state.held.clear();
  state.pending = false;
  state.active = false;
  state.next = state.end = 0;
}

}  // namespace

void FreedMemory::keepWhilePlaying() {
  // Fixing the trim threshold also fixes the threshold above which a block
  // is mapped on its own, which would otherwise grow with the largest block
  // freed so far: it is set to that growth's own limit, so that blocks of a
  // few megabytes taken and freed every frame stay in the heap too.
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

void FreedMemory::sceneChanged() {
  GiveBack& state = giveBackState();
  // A giving back under way takes what the new change freed as well.
  if (!state.active) state.pending = true;
}

void FreedMemory::giveBackSlice() {
  GiveBack& state = giveBackState();
  if (state.pending) {
    state.pending = false;
    const size_t free = freeInBins();
    if (free >= kGiveBackThreshold) {
      state.active = true;
      state.block = kLargestBlock;
      state.toTake = free;
    }
  }
  if (!state.active) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSliceSeconds));
  while (Clock::now() < end) {
    if (state.next < state.end) {
      givePiece(state);
      continue;
    }
    if (state.toTake == 0) {
      finish(state);
      return;
    }
    if (!takeBlock(state)) {
      if (state.block == kSmallestBlock) {
        finish(state);
        return;
      }
      state.block /= 2;
    }
  }
}

bool FreedMemory::givingBack() {
  const GiveBack& state = giveBackState();
  return state.pending || state.active;
}

void FreedMemory::giveBack() {
  finish(giveBackState());
  malloc_trim(0);
}

void FreedMemory::stop() { finish(giveBackState()); }

}  // namespace gx
