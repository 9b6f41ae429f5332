#pragma once

namespace gx {

/// The process heap as this build links it, one implementation file each:
/// jemalloc in the release client and the benchmarks
/// (JemallocProcessHeap.cpp, which also holds its settings), the sanitizers'
/// allocator in their builds (SanitizerProcessHeap.cpp). CMake picks one.
class ProcessHeap {
 public:
  /// Hands the free blocks the calling thread keeps for its own reuse back
  /// to the heap, so a purge can give their pages back.
  static void flushThreadCache();
  /// Gives the pages of the heap's free memory back to the system; from any
  /// thread, while others allocate and free. False, with a log line, when
  /// the heap refused.
  static bool purge();
};

}  // namespace gx
