#pragma once

#include <cstdint>

namespace gx {

/// Memory and system values for diagnostics.
class SystemDiagnostics {
 public:
  /// What a failed query gives.
  static constexpr double kUnknown = 2147483647.0;

  /// Free memory in MiB ("MemFree" of /proc/meminfo); kUnknown on failure.
  static double freeMemoryMiB();
  /// The process's resident size in MiB (/proc/self/statm); kUnknown on failure.
  static double residentMemoryMiB();
  /// sysconf(name) as an unsigned 32-bit value; 0 when the call fails.
  static uint32_t systemValue(int name);
};

}  // namespace gx
