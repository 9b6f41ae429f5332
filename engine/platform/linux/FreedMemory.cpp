#include "engine/platform/linux/FreedMemory.h"

#include <sys/prctl.h>

#include "engine/platform/linux/HeapPurger.h"
#include "engine/platform/linux/ProcessHeap.h"

namespace gx {

namespace {

// No huge pages for the process: the kernel's huge-page thread fills a
// 2 MB range again, page by page, where a purge gave back all but one of
// its pages, so within minutes of a scene change most of what went back
// would be resident again; and a partly used huge page makes a game at rest
// larger. Set before the libraries' initialisers run, which already take
// memory from the heap (an initialiser of our own would come after them,
// when the heap's first ranges already hold huge pages). The setting holds
// for every thread, and the kernel hands it on to every process started
// from this one: the browser engine's page processes keep it, as they are
// part of the game; the outside programs the game starts (the URL opener)
// are started through ProgramLauncher, which turns it back on for them.
void keepSmallPages() { prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0); }
__attribute__((section(".preinit_array"), used)) void (*const keepSmallPagesFirst)() = keepSmallPages;

HeapPurger& purger() {
  static HeapPurger purger([] { ProcessHeap::purge(); });
  return purger;
}

}  // namespace

void FreedMemory::sceneChanged() {
  ProcessHeap::flushThreadCache();
  purger().request();
}

bool FreedMemory::givingBack() { return purger().busy(); }

void FreedMemory::giveBack() {
  ProcessHeap::flushThreadCache();
  purger().purgeHere();
}

void FreedMemory::stop() { purger().stop(); }

}  // namespace gx
