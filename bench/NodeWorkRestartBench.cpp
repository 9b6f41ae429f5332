#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScheduler.h"

namespace gx {
namespace {

// One frame in which 1,000 units in play restart their work from outside
// the frame's step (a tap): every unit's actions stopped and one run again,
// its update stopped and scheduled again; then the frame's step and the
// frame's end (the pool). Each let-go hands the unit to the pool.
void BM_UnitsRestartTheirWork(benchmark::State& state) {
  CCDirector* director = CCDirector::sharedDirector();
  CCNode* stage = new CCNode();
  stage->onEnter();
  std::vector<CCNode*> units(1000);
  for (CCNode*& unit : units) {
    unit = CCNode::create();
    stage->addChild(unit);
    unit->runAction(CCRotateBy::create(1e9f, 90));
    unit->scheduleUpdate();
  }
  CCPoolManager::sharedPoolManager()->pop();

  const uint64_t start = bench::allocationCount();
  for (auto _ : state) {
    for (CCNode* unit : units) {
      unit->stopAllActions();
      unit->runAction(CCRotateBy::create(1e9f, 90));
      unit->unscheduleUpdate();
      unit->scheduleUpdate();
    }
    director->getScheduler()->update(1 / 60.0f);
    CCPoolManager::sharedPoolManager()->pop();
  }
  bench::reportAllocationsPerFrame(state, start);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(units.size()));

  stage->onExit();
  stage->cleanup();
  stage->release();
  CCPoolManager::sharedPoolManager()->pop();
  director->release();
}
BENCHMARK(BM_UnitsRestartTheirWork);

}  // namespace
}  // namespace gx
