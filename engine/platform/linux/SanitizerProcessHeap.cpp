#include "engine/platform/linux/ProcessHeap.h"

// The sanitizers' allocator; GCC 12 ships no header declaring it.
extern "C" void __sanitizer_purge_allocator();

namespace gx {

// A thread's own cache of freed blocks is drained only by a purge on that
// thread; the purge elsewhere takes everything else.
void ProcessHeap::flushThreadCache() {}

// Empties the quarantine of freed blocks (the calling thread's and the
// shared one) and gives the allocator's free pages back to the kernel.
bool ProcessHeap::purge() {
  __sanitizer_purge_allocator();
  return true;
}

}  // namespace gx
