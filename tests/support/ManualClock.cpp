/*
 * Keeps the time in one file-wide microsecond count, because the installed reader function
 * receives no instance.
 */
#include "support/ManualClock.h"

#include <cmath>

namespace gx::test {

namespace {

int64_t s_microseconds = 0;

void readManualClock(cc_timeval* now) {
  // A count of 1000250000 becomes 1000 s and 250000 microseconds.
  now->tv_sec = s_microseconds / 1000000;
  now->tv_usec = s_microseconds % 1000000;
}

}  // namespace

ManualClock::ManualClock() {
  s_microseconds = int64_t{1000} * 1000000;
  ccSetTimeSource(readManualClock);
}

ManualClock::~ManualClock() { ccSetTimeSource(nullptr); }

void ManualClock::advance(int64_t microseconds) { s_microseconds += microseconds; }

void ManualClock::advanceSeconds(double seconds) {
  // A sixtieth of a second adds 16667 microseconds; the cast alone would cut it to 16666.
  s_microseconds += static_cast<int64_t>(std::llround(seconds * 1e6));
}

cc_timeval ManualClock::now() const {
  cc_timeval value;
  readManualClock(&value);
  return value;
}

}  // namespace gx::test
