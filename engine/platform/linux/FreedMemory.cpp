#include "engine/platform/linux/FreedMemory.h"

#include <malloc.h>

namespace gx {

void FreedMemory::keepWhilePlaying() {
  // Fixing the trim threshold also fixes the threshold above which a block
  // is mapped on its own, which would otherwise grow with the largest block
  // freed so far: it is set to that growth's own limit, so that blocks of a
  // few megabytes taken and freed every frame stay in the heap too.
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

void FreedMemory::giveBack() { malloc_trim(0); }

}  // namespace gx
