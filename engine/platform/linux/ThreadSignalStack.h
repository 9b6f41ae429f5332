#pragma once

#include <cstddef>

namespace gx {

/// An alternate signal stack for a thread the engine starts, made as the
/// thread's first statement and freed when the thread function returns. A
/// signal handler needs room of its own to run after a stack overflow: with
/// it, the crash reporter writes its report for an overflow on this thread
/// as on the main one. A thread that has an alternate stack already (a
/// sanitizer gives one to every thread) keeps that one.
class ThreadSignalStack {
 public:
  /// The usable size of the stack made here.
  static constexpr size_t kSize = 64 * 1024;

  ThreadSignalStack();
  ~ThreadSignalStack();
  ThreadSignalStack(const ThreadSignalStack&) = delete;
  ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

 private:
  void* m_mapping = nullptr;  // a guard page, then the stack
};

}  // namespace gx
