#include <jemalloc/jemalloc.h>

#include <cstdio>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/ProcessHeap.h"

// The heap's settings, read at its first allocation (before main):
// - freed pages are never given back by the heap's own decay, so a steady
//   frame reuses mapped memory and takes no page fault;
// - a purge gives them straight back to the kernel (no lazy middle state),
//   so the resident memory falls at once;
// - a freed run of any size serves any later request: the heap's default
//   refuses runs over 64 times the request, counting on its decay to give
//   them back, and with no decay the runs the frames free join into ever
//   larger ones that no request takes (the bunnymark at 50,000 sprites grew
//   from 1.4 to 13 GB in 550 frames);
// - blocks of up to 1 KB come from runs of 16 pages (64 KB) rather than of
//   one to five: each run the purge gives back costs a call that makes every
//   CPU running the game drop its cached page mappings, and the small blocks
//   that stay (the engine's and the Lua state's own) are packed into a few
//   runs, so a scene's larger blocks that lay between them leave a few long
//   free runs instead of thousands of short ones (at 100,000 blocks of
//   1.1-3 KB each followed by a 64-byte one that stays, 7 frames to give
//   back instead of 46);
// - blocks of 1.25 to 4 KB keep the heap's own runs (one to seven pages,
//   which they fill exactly): in runs of 16 pages a scene's strings of 1 to
//   2 KB shared runs with the next scene's, and a run that holds one live
//   block stays resident whole, so each scene change left some 0.2 MB more
//   resident than the last, without end;
// - a reused block that must be zeroed is cleared in place: otherwise the
//   heap zeroes one by giving its pages back and the kernel maps fresh ones
//   at the next write, which made the launch to the first frame 7 to 13 %
//   slower than on the C library's heap (300 more page-giving calls and
//   2,000 more page faults). The heap clears in place only when it is set to
//   ask for huge pages ("thp:always"); the process takes none all the same,
//   since FreedMemory turns them off for it before main (a huge page would
//   make a partly used 2 MB range resident, and the kernel would fill again
//   the ranges a purge gave back).
// The engine links this file into every program (CMake makes the linker
// take it); MALLOC_CONF in the environment still overrides it.
const char* malloc_conf = "dirty_decay_ms:-1,muzzy_decay_ms:0,lg_extent_max_active_fit:63,slab_sizes:1-1024:16,thp:always";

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
