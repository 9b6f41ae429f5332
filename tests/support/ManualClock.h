#pragma once

#include "engine/platform/ccFrameClock.h"

namespace gx::test {

/// A frame clock that moves only when the test says so. While an instance
/// lives, `ccGetTimeOfDay` reads it (starting at 1000 s); its destructor
/// restores the monotonic clock. One instance at a time.
class ManualClock {
 public:
  ManualClock();
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  /// Moves the clock by `microseconds` (negative moves it back).
  void advance(int64_t microseconds);
  /// Moves the clock by `seconds`, rounded to whole microseconds.
  void advanceSeconds(double seconds);
  cc_timeval now() const;
};

}  // namespace gx::test
