/*
 * Times one scheduler step under a steady load of per-frame updates and interval timers,
 * optionally with some of them removed and added again before each step. The targets only add up
 * the time they are given, so the figure is mostly the scheduler's own work. All targets are
 * created and scheduled before the loop, and the benchmark holds a reference to each until the
 * end.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCScheduler.h"

namespace gx {
namespace {

class Target : public CCObject {
 public:
  void update(float dt) override { total += dt; }
  void tick(float dt) { total += dt; }
  float total = 0;
};

// Scheduling and unscheduling both go through this one value, so the pair of selector and target
// names the same timer each time.
SEL_SCHEDULE tickSelector() { return static_cast<SEL_SCHEDULE>(&Target::tick); }

// One frame of a scheduler with 10,000 per-frame updates at mixed priorities
// and 1,000 targets with a timer; `range(0)` updates and timers are removed
// and scheduled again in each frame (churn).
void BM_SchedulerStep(benchmark::State& state) {
  CCDirector* director = CCDirector::sharedDirector();
  CCScheduler* scheduler = director->getScheduler();
  std::vector<Target*> updated(10000);
  std::vector<Target*> timed(1000);
  for (size_t i = 0; i < updated.size(); ++i) {
    updated[i] = new Target();
    // Priorities cycle through -2, -1, 0, 1 and 2, with 2,000 targets at each.
    scheduler->scheduleUpdateForTarget(updated[i], static_cast<int>(i % 5) - 2, false);
  }
  for (Target*& target : timed) {
    target = new Target();
    scheduler->scheduleSelector(tickSelector(), target, 0.05f, kCCRepeatForever, 0, false);
  }
  const size_t churn = static_cast<size_t>(state.range(0));
  scheduler->update(1 / 60.0f);

  size_t next = 0;
  const uint64_t start = bench::allocationCount();
  for (auto _ : state) {
    for (size_t i = 0; i < churn; ++i, ++next) {
      // The index carries on from frame to frame: at a churn of 100 the updates come round again
      // after 100 frames and the timers after 10. Churned updates return at priority 1, so the
      // initial mix of priorities shifts as the run goes on.
      Target* u = updated[next % updated.size()];
      scheduler->unscheduleUpdateForTarget(u);
      scheduler->scheduleUpdateForTarget(u, 1, false);
      Target* t = timed[next % timed.size()];
      scheduler->unscheduleSelector(tickSelector(), t);
      scheduler->scheduleSelector(tickSelector(), t, 0.05f, kCCRepeatForever, 0, false);
    }
    scheduler->update(1 / 60.0f);
  }
  bench::reportAllocationsPerFrame(state, start);

  director->release();
  for (Target* target : updated) target->release();
  for (Target* target : timed) target->release();
}
BENCHMARK(BM_SchedulerStep)->ArgName("churn")->Arg(0)->Arg(100);

}  // namespace
}  // namespace gx
