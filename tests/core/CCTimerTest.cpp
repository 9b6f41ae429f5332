#include <gtest/gtest.h>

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
        TimerCase{"TimeScaleHalvesTheFrameTime", 1, kCCRepeatForever, 0, 0.5f, {0, 1, 1}, {1}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return info.param.name; });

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
