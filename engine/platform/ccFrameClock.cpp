/*
 * Serves frame time through one function pointer that is never null, since installing null puts
 * the monotonic reader back, so reads call it unchecked.
 */
#include "engine/platform/ccFrameClock.h"

#include <ctime>

namespace gx {

namespace {

void readMonotonicClock(cc_timeval* now) {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  now->tv_sec = static_cast<int64_t>(ts.tv_sec);
  // Truncates: 1999 nanoseconds give 1 microsecond.
  now->tv_usec = static_cast<int64_t>(ts.tv_nsec / 1000);
}

ccTimeSource s_timeSource = readMonotonicClock;

}  // namespace

int ccGetTimeOfDay(cc_timeval* now, void*) {
  if (now) {
    s_timeSource(now);
  }
  return 0;
}

void ccSetTimeSource(ccTimeSource source) { s_timeSource = source ? source : readMonotonicClock; }

bool ccTimeSourceIsSet() { return s_timeSource != readMonotonicClock; }

}  // namespace gx
