#pragma once

#include <cstdint>
#include <functional>

namespace gx {

/// The wall clock in milliseconds since the epoch (it follows changes of the
/// system clock), or what the installed source answers.
class WallClock {
 public:
  static int64_t nowMilliseconds();
  /// Tests set the time; null restores the system clock. Main thread only.
  static void setSource(std::function<int64_t()> source);
};

}  // namespace gx
