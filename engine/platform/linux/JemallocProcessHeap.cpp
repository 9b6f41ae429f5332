#include <jemalloc/jemalloc.h>

#include <cstdio>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/ProcessHeap.h"

// The heap's settings, read at its first allocation (before main). Freed
// pages are never given back by the heap's own decay, so a steady frame
// reuses mapped memory and takes no page fault; a purge gives them straight
// back to the kernel (no lazy middle state), so the resident memory falls at
// once. The engine links this file into every program (CMake makes the
// linker take it), and MALLOC_CONF in the environment still overrides it.
const char* malloc_conf = "dirty_decay_ms:-1,muzzy_decay_ms:0";

namespace gx {

void ProcessHeap::flushThreadCache() { mallctl("thread.tcache.flush", nullptr, nullptr, nullptr, 0); }

bool ProcessHeap::purge() {
  char name[32];
  std::snprintf(name, sizeof name, "arena.%u.purge", MALLCTL_ARENAS_ALL);
  if (const int error = mallctl(name, nullptr, nullptr, nullptr, 0)) {
    CCLog("the heap refused \"%s\" (error %d): its free memory stays", name, error);
    return false;
  }
  return true;
}

}  // namespace gx
