/*
 * Registers an mmapped stack with sigaltstack, which acts per thread, so construction and
 * destruction must happen on the same thread.
 */
#include "engine/platform/linux/ThreadSignalStack.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {
size_t pageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
}  // namespace

ThreadSignalStack::ThreadSignalStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  // The guard page below makes a handler that outgrows the stack fault
  // instead of writing over other memory.
  void* mapping = mmap(nullptr, pageSize() + kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) {
    CCLog("crash reporter: no signal stack for a new thread (out of memory)");
    return;
  }
  // Stacks grow down, so the guard page takes the lowest addresses.
  mprotect(mapping, pageSize(), PROT_NONE);
  stack_t stack{};
  stack.ss_sp = static_cast<char*>(mapping) + pageSize();
  stack.ss_size = kSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(mapping, pageSize() + kSize);
    return;
  }
  m_mapping = mapping;
}

ThreadSignalStack::~ThreadSignalStack() {
  // Null when the thread kept its own stack or setup failed, so nothing is undone.
  if (!m_mapping) return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  // Disabled before unmapping, or the kernel could run a handler on unmapped memory.
  sigaltstack(&off, nullptr);
  munmap(m_mapping, pageSize() + kSize);
}

}  // namespace gx
