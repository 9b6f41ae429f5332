#include "engine/platform/linux/FreedMemory.h"

#include "engine/platform/linux/HeapPurger.h"
#include "engine/platform/linux/ProcessHeap.h"

namespace gx {

namespace {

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
  ProcessHeap::purge();
}

void FreedMemory::stop() { purger().stop(); }

}  // namespace gx
