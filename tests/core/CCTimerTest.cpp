#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/EngineTest.h"
#include "core/SchedulerProbe.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCScheduler.h"

namespace gx {
namespace {

using test::SchedulerProbe;

struct TimerCase {
  const char* name;
  float interval;
  unsigned int repeat;
  float delay;
  float timeScale;
  std::vector<float> frames;
  std::vector<float> expectedFirings;  // the elapsed time each firing receives
};

class CCTimerTableTest : public test::EngineTest,
                         public ::testing::WithParamInterface<TimerCase> {};

TEST_P(CCTimerTableTest, FiresWithTheAccumulatedTimeWhenDue) {
  const TimerCase& c = GetParam();
  std::vector<std::string> log;
  auto* probe = new SchedulerProbe("p", &log);
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  scheduler->setTimeScale(c.timeScale);
  scheduler->scheduleSelector(SchedulerProbe::tickSelector(), probe, c.interval, c.repeat, c.delay,
                              false);
  for (float dt : c.frames) {
    scheduler->update(dt);
  }
  ASSERT_EQ(probe->times.size(), c.expectedFirings.size());
  for (size_t i = 0; i < c.expectedFirings.size(); ++i) {
    EXPECT_FLOAT_EQ(probe->times[i], c.expectedFirings[i]) << "firing " << i;
  }
  // A finite timer that fired its last time has let go of its target.
  const bool finished = c.repeat != kCCRepeatForever && probe->times.size() == c.repeat + 1;
  EXPECT_EQ(probe->retainCount(), finished ? 1u : 2u);
  scheduler->unscheduleAllForTarget(probe);
  probe->release();
}

INSTANTIATE_TEST_SUITE_P(
    Timers, CCTimerTableTest,
    ::testing::Values(
        // The first step only starts the clock, however long it is.
        TimerCase{"FirstStepOnlyStartsTheClock", 0.5f, kCCRepeatForever, 0, 1, {5}, {}},
        TimerCase{"SecondStepCanFire", 0.5f, kCCRepeatForever, 0, 1, {5, 1}, {1}},
        TimerCase{"IntervalZeroFiresEveryLaterStep", 0, kCCRepeatForever, 0, 1,
                  {0.25f, 0.5f, 0.125f}, {0.5f, 0.125f}},
        TimerCase{"ReceivesAccumulatedTimeNotFrameTime", 1, kCCRepeatForever, 0, 1,
                  {0, 0.375f, 0.375f, 0.375f, 0.375f}, {1.125f}},
        TimerCase{"RepeatZeroFiresOnceThenStops", 1, 0, 0, 1, {0, 1, 1, 1}, {1}},
        // After the delay the overshoot (0.25) is kept toward the next firing.
        TimerCase{"RepeatTwoWithDelayFiresThreeTimes", 0.5f, 2, 1, 1,
                  {0, 0.625f, 0.625f, 0.5f, 0.5f, 0.5f, 0.5f}, {1.25f, 0.75f, 0.5f}},
        TimerCase{"ForeverWithDelayWaitsForTheDelayFirst", 0.25f, kCCRepeatForever, 1, 1,
                  {0, 0.5f, 0.5f, 0.25f}, {1, 0.25f}},
        TimerCase{"TimeScaleZeroNeverReachesAPositiveInterval", 0.5f, kCCRepeatForever, 0, 0,
                  {1, 1, 1}, {}},
        TimerCase{"TimeScaleZeroFiresIntervalZeroWithZero", 0, kCCRepeatForever, 0, 0, {1, 1, 1},
                  {0, 0}},
        TimerCase{"TimeScaleHalvesTheFrameTime", 1, kCCRepeatForever, 0, 0.5f, {0, 1, 1}, {1}},
        // Time running backwards: an every-frame timer fires every frame
        // with that frame's time; one with an interval counts it back.
        TimerCase{"NegativeTimeScaleFiresIntervalZeroWithTheFrameTime", 0, kCCRepeatForever, 0, -1,
                  {0.25f, 0.5f, 0.125f}, {-0.5f, -0.125f}},
        TimerCase{"NegativeTimeScaleFiresAFiniteIntervalZeroTimer", 0, 1, 0, -1, {0, 0.5f, 0.5f, 0.5f},
                  {-0.5f, -0.5f}},
        TimerCase{"NegativeTimeScaleNeverReachesAPositiveInterval", 0.5f, kCCRepeatForever, 0, -1,
                  {0, 1, 1}, {}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return info.param.name; });

// A fixed-step run's frame time as the director measures it: the clock
// moves in whole microseconds, refresh n at n / rate seconds rounded from
// the start, and the difference reaches the scheduler as a float.
float fixedStepFrameTime(int rate, long refresh) {
  const auto at = [rate](long n) { return std::llround(n * 1e6 / rate); };
  return static_cast<float>((at(refresh) - at(refresh - 1)) / 1e6);
}

struct StepCase {
  float interval;
  float delay;
  int rate;        // steps a second
  long firstStep;  // the step of the first firing
  long everyStep;  // steps between later firings
};

void PrintTo(const StepCase& c, std::ostream* out) {
  *out << "every " << c.interval << " s after " << c.delay << " s at " << c.rate << " steps a second";
}

class CCTimerStepTest : public test::EngineTest, public ::testing::WithParamInterface<StepCase> {
 protected:
  // The steps, counted from the one that starts the clock, at which the
  // timer fires in its first `refreshes` refreshes.
  std::vector<long> firingSteps(bool microsecondClock, long refreshes) {
    const StepCase& c = GetParam();
    std::vector<std::string> log;
    auto* probe = new SchedulerProbe("p", &log);
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    scheduler->scheduleSelector(SchedulerProbe::tickSelector(), probe, c.interval, kCCRepeatForever,
                                c.delay, false);
    std::vector<long> steps;
    for (long refresh = 1; refresh <= refreshes; ++refresh) {
      scheduler->update(microsecondClock ? fixedStepFrameTime(c.rate, refresh) : 1.0f / c.rate);
      if (probe->times.size() > steps.size()) steps.push_back(refresh - 1);
    }
    scheduler->unscheduleAllForTarget(probe);
    probe->release();
    return steps;
  }
};

// An interval that is a whole number of steps fires on that step, whether
// the steps are the float 1 / rate or the microsecond clock's; one that is
// not fires on the step after.
TEST_P(CCTimerStepTest, FiresOnTheStepItsIntervalEnds) {
  const StepCase& c = GetParam();
  const std::vector<long> expected = {c.firstStep, c.firstStep + c.everyStep,
                                      c.firstStep + 2 * c.everyStep};
  const long refreshes = expected.back() + 1;
  EXPECT_EQ(firingSteps(false, refreshes), expected) << "float steps of 1 / " << c.rate;
  EXPECT_EQ(firingSteps(true, refreshes), expected) << "microsecond steps at " << c.rate;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CCTimerStepTest,
    ::testing::Values(StepCase{0.05f, 0, 60, 3, 3}, StepCase{0.1f, 0, 60, 6, 6},
                      StepCase{0.25f, 0, 60, 15, 15}, StepCase{0.5f, 0, 60, 30, 30},
                      StepCase{1, 0, 60, 60, 60}, StepCase{2, 0, 60, 120, 120},
                      StepCase{0.05f, 0, 30, 2, 2}, StepCase{0.1f, 0, 30, 3, 3},
                      StepCase{0.25f, 0, 30, 8, 8}, StepCase{0.5f, 0, 30, 15, 15},
                      StepCase{1, 0, 30, 30, 30}, StepCase{2, 0, 30, 60, 60},
                      // A delay of whole steps ends on its step too.
                      StepCase{0.5f, 0.25f, 60, 15, 30}, StepCase{0.1f, 2, 30, 60, 3},
                      // After a long delay the interval alone sets the pace:
                      // 33.4 ms is more than two steps, and 16.68 ms and
                      // 16.67 ms more than one, however long the delay was
                      // and however its many steps rounded.
                      StepCase{0.0334f, 0, 60, 3, 3}, StepCase{0.0334f, 600, 60, 36000, 3},
                      StepCase{0.0334f, 3600, 60, 216000, 3}, StepCase{0.01668f, 80, 60, 4800, 2},
                      StepCase{0.01667f, 80, 60, 4800, 2},
                      // Steps of 1 / 50 as floats are short of it: ten
                      // minutes of them fall short of the delay, which is
                      // still reached, and the next interval is five steps.
                      StepCase{0.1f, 600, 50, 30000, 5}),
    [](const ::testing::TestParamInfo<StepCase>& info) {
      const StepCase& c = info.param;
      return "Every" + std::to_string(std::lround(c.interval * 1e6)) + "usAfter" +
             std::to_string(std::lround(c.delay * 1000)) + "msAt" + std::to_string(c.rate);
    });

using CCTimerTest = test::EngineTest;

TEST_F(CCTimerTest, SchedulingTheSameCallbackAgainOnlyChangesTheInterval) {
  std::vector<std::string> log;
  auto* probe = new SchedulerProbe("p", &log);
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  scheduler->scheduleSelector(SchedulerProbe::tickSelector(), probe, 1, 0, 0, false);
  scheduler->scheduleSelector(SchedulerProbe::tickSelector(), probe, 0.5f, kCCRepeatForever, 2,
                              false);
  for (float dt : {0.0f, 0.5f, 0.5f, 0.5f}) {
    scheduler->update(dt);
  }
  // The second interval, the first repeat (once) and no delay.
  EXPECT_EQ(probe->times, (std::vector<float>{0.5f}));
  EXPECT_EQ(probe->retainCount(), 1u);
  probe->release();
}

}  // namespace
}  // namespace gx
