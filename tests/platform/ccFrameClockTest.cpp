/*
 * Checks that ccGetTimeOfDay reads CLOCK_MONOTONIC, split into whole seconds and microseconds, and
 * that a ManualClock replaces that source for as long as it lives.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/platform/ccFrameClock.h"
#include "support/ManualClock.h"

namespace gx::test {
namespace {

int64_t microseconds(const cc_timeval& t) { return t.tv_sec * 1000000 + t.tv_usec; }

TEST(ccFrameClockTest, ReadsTheMonotonicClock) {
  timespec before{};
  clock_gettime(CLOCK_MONOTONIC, &before);
  cc_timeval first;
  cc_timeval second;
  EXPECT_EQ(ccGetTimeOfDay(&first, nullptr), 0);
  EXPECT_EQ(ccGetTimeOfDay(&second, nullptr), 0);
  timespec after{};
  clock_gettime(CLOCK_MONOTONIC, &after);

  // Truncating nanoseconds to microseconds keeps the order of readings, so before <= first <=
  // second <= after still holds for the converted values.
  EXPECT_GE(microseconds(first), int64_t{before.tv_sec} * 1000000 + before.tv_nsec / 1000);
  EXPECT_LE(microseconds(second), int64_t{after.tv_sec} * 1000000 + after.tv_nsec / 1000);
  EXPECT_LE(microseconds(first), microseconds(second));
  for (const cc_timeval& t : {first, second}) {
    EXPECT_GE(t.tv_usec, 0);
    EXPECT_LT(t.tv_usec, 1000000);
  }
}

TEST(ccFrameClockTest, NullTimeWritesNothing) { EXPECT_EQ(ccGetTimeOfDay(nullptr, nullptr), 0); }

TEST(ccFrameClockTest, InstalledSourceIsReadUntilRemoved) {
  cc_timeval t;
  EXPECT_FALSE(ccTimeSourceIsSet());
  {
    ManualClock clock;
    EXPECT_TRUE(ccTimeSourceIsSet());
    ccGetTimeOfDay(&t, nullptr);
    EXPECT_EQ(t.tv_sec, 1000);
    EXPECT_EQ(t.tv_usec, 0);
    clock.advanceSeconds(1.0 / 60);
    ccGetTimeOfDay(&t, nullptr);
    // 1/60 s is 16666.67 microseconds, so the expected 16667 pins rounding to nearest rather than
    // truncation.
    EXPECT_EQ(microseconds(t), int64_t{1000} * 1000000 + 16667);
    // The step is in microseconds and may be negative: 1000.016667 s less 2 s reads 998 s and
    // 16667 microseconds.
    clock.advance(-2000000);
    ccGetTimeOfDay(&t, nullptr);
    EXPECT_EQ(t.tv_sec, 998);
    EXPECT_EQ(t.tv_usec, 16667);
  }
  EXPECT_FALSE(ccTimeSourceIsSet());
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  ccGetTimeOfDay(&t, nullptr);
  EXPECT_GE(t.tv_sec, int64_t{now.tv_sec});
}

}  // namespace
}  // namespace gx::test
