#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCScheduler.h"

namespace gx {
namespace {

// Scheduling the per-frame updates of `range(0)` nodes whose priorities come
// in no order (negative, zero and positive, each one new).
void BM_ScheduleUpdatesOutOfOrder(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<CCNode*> nodes(static_cast<size_t>(count));
  for (CCNode*& node : nodes) {
    node = new CCNode();
  }
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      const int priority = static_cast<int>((static_cast<long long>(i) * 7919) % count) - count / 2;
      nodes[static_cast<size_t>(i)]->scheduleUpdateWithPriority(priority);
    }
    state.PauseTiming();
    for (CCNode* node : nodes) {
      node->unscheduleUpdate();
    }
    state.ResumeTiming();
  }
  for (CCNode* node : nodes) {
    node->release();
  }
}
BENCHMARK(BM_ScheduleUpdatesOutOfOrder)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

// `range(0)` one-shot script timers falling due in one frame: each is
// unscheduled by id as it fires (newest first, as the pass runs them), then
// the frame step takes them out.
void BM_OneShotScriptTimersDueInOneFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  std::vector<int> ids(static_cast<size_t>(count));
  for (auto _ : state) {
    state.PauseTiming();
    for (int& id : ids) {
      id = scheduler->scheduleScriptFunc(1, 0.5f, false);
    }
    state.ResumeTiming();
    for (int i = count - 1; i >= 0; --i) {
      scheduler->unscheduleScriptEntry(ids[static_cast<size_t>(i)]);
    }
    scheduler->update(0);
  }
}
BENCHMARK(BM_OneShotScriptTimersDueInOneFrame)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
