/*
 * Shows how scheduler costs grow with the number of entries, in two cases: adding updates whose
 * priorities arrive shuffled, and running script timers that remove themselves from inside their
 * own handlers. Both pause the clock around the work that restores the starting state, so each
 * iteration begins with the same job. The script case needs the Lua engine installed in the script
 * manager before any timer is armed, and drops that manager after the director.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/script/CCLuaEngine.h"

namespace gx {
namespace {

class Target : public CCObject {
 public:
  void update(float dt) override { total += dt; }
  float total = 0;
};

// Per-frame updates for `range(0)` targets scheduled with priorities out of
// order (what `scheduleUpdateWithPriorityLua` asks of the scheduler).
void BM_SchedulerUpdatesOutOfOrder(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CCDirector* director = CCDirector::sharedDirector();
  CCScheduler* scheduler = director->getScheduler();
  std::vector<Target*> targets(static_cast<size_t>(count));
  for (Target*& target : targets) target = new Target();
  std::vector<int> priorities(static_cast<size_t>(count));
  // The priorities are distinct and straddle zero: a count of 1,000 gives -500 to 499. The fixed
  // seed of the shuffle repeats the same order in each run.
  std::iota(priorities.begin(), priorities.end(), -count / 2);
  std::shuffle(priorities.begin(), priorities.end(), std::mt19937(7));
  for (auto _ : state) {
    for (size_t i = 0; i < targets.size(); ++i) scheduler->scheduleUpdateForTarget(targets[i], priorities[i], false);
    state.PauseTiming();
    for (Target* target : targets) scheduler->unscheduleUpdateForTarget(target);
    state.ResumeTiming();
  }
  for (Target* target : targets) target->release();
  director->release();
}
// The sizes are the two ends and the powers of two between them: 1000, 1024, 2048, 4096, 8192 and
// 16000. Where a size doubles, linear work doubles the time and quadratic work quadruples it.
BENCHMARK(BM_SchedulerUpdatesOutOfOrder)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

// `range(0)` one-shot script timers falling due in one frame: each handler
// unschedules its own entry by id.
void BM_SchedulerOneShotScriptTimers(benchmark::State& state) {
  CCDirector* director = CCDirector::sharedDirector();
  CCScheduler* scheduler = director->getScheduler();
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  // The local id is declared before the assignment so that the handler closes over it; in a single
  // "local id = ..." statement the handler would refer to a global id instead.
  engine->runScriptString(("count = " + std::to_string(state.range(0)) + R"(
    scheduler = CCDirector:sharedDirector():getScheduler()
    function arm()
      for i = 1, count do
        local id
        id = scheduler:scheduleScriptFunc(function() scheduler:unscheduleScriptEntry(id) end, 0.5, false)
      end
    end)").c_str());
  for (auto _ : state) {
    state.PauseTiming();
    engine->runScriptString("arm()");
    state.ResumeTiming();
    // The step of 1 s is longer than the 0.5 s interval the timers are armed with.
    scheduler->update(1.0f);
    // Draining the autorelease pool here is part of the timed work and keeps objects from piling
    // up over the iterations.
    CCPoolManager::sharedPoolManager()->pop();
  }
  director->release();
  CCScriptEngineManager::purgeSharedManager();
}
BENCHMARK(BM_SchedulerOneShotScriptTimers)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
