#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocationCounter.h"
#include "Classes/effects/Effects.h"
#include "ClassesBenchSupport.h"
#include "engine/core/ccFrameStatistics.h"

namespace gx {
namespace {

// One frame of the sea at 1024 x 768: six passes through the director's
// screen texture into the effect's work texture. The GL work is issued, not
// waited for, so the time is the CPU's.
void BM_WaterEffectUpdate(benchmark::State& state) {
  if (!bench::setUpWindow()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  bench::cacheSolidTexture("newsea.png", 240, 30, 90, 160);
  bench::cacheSolidTexture("newsealight.png", 64, 255, 255, 255);
  std::srand(1);
  CCNode* target = CCNode::create();
  target->retain();
  Effects* effects = Effects::create();
  effects->retain();
  effects->startEffect(target, Effects::kSea);
  effects->update(1.0f / 60);
  const unsigned int before = ccDrawCallCount;
  effects->update(1.0f / 60);
  const unsigned int draws = ccDrawCallCount - before;
  const uint64_t allocations = bench::allocationCount();
  for (auto _ : state) {
    effects->update(1.0f / 60);
  }
  bench::reportAllocationsPerFrame(state, allocations);
  state.counters["draws/frame"] = draws;
  target->cleanup();
  target->release();
  effects->release();
}
BENCHMARK(BM_WaterEffectUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gx
