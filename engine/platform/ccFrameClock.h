#pragma once

#include <cstdint>

namespace gx {

/// A point in time of the frame clock: whole seconds and microseconds
/// (0 to 999999). Seconds are 64-bit, so the value never wraps.
struct cc_timeval {
  int64_t tv_sec = 0;
  int64_t tv_usec = 0;
};

/// The clock the director measures frame times with. Despite its historical
/// name it reads the monotonic clock (CLOCK_MONOTONIC), not the time of day:
/// setting the system clock never gives a frame a huge or negative length.
/// Fills `now` when not null (from the installed time source, see
/// `ccSetTimeSource`); the second argument is ignored. Always returns 0.
int ccGetTimeOfDay(cc_timeval* now, void* unused);

/// A replacement for the monotonic clock: writes the current time.
using ccTimeSource = void (*)(cc_timeval* now);

/// Makes `ccGetTimeOfDay` read `source` instead of the monotonic clock, so
/// tests can drive frames with exact frame times; null restores the
/// monotonic clock. Main thread only.
void ccSetTimeSource(ccTimeSource source);

/// True while a time source replaces the monotonic clock: frame times are
/// then the source's (a fixed-step run, a test), not the wall clock's.
bool ccTimeSourceIsSet();

}  // namespace gx
