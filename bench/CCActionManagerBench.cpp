/*
 * Times one action manager update over long-running actions spread across entered nodes. The nodes
 * and actions are built, and one update is run, before the allocation baseline and the clock
 * start, so setup costs are not counted.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/actions/CCActionInterval.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCSpeed.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"

namespace gx {
namespace {

// One action-manager step with 10,000 running actions: `range(0)` actions
// on each of 10,000 / range(0) nodes; every other action wrapped in a speed
// action.
void BM_ActionStep(benchmark::State& state) {
  CCDirector* director = CCDirector::sharedDirector();
  CCActionManager* manager = director->getActionManager();
  const int perNode = static_cast<int>(state.range(0));
  std::vector<CCNode*> nodes;
  for (int i = 0; i < 10000 / perNode; ++i) {
    auto* node = new CCNode();
    node->onEnter();
    for (int j = 0; j < perNode; ++j) {
      // A duration of 1e9 seconds keeps actions from finishing during the run, so the load stays
      // constant.
      CCActionInterval* interval = CCActionInterval::create(1e9f);
      // With one action per node j is only ever 0 and nothing is wrapped; with ten, j = 1, 3, 5, 7
      // and 9 are.
      if (j % 2) {
        node->runAction(CCSpeed::create(interval, 1.5f));
      } else {
        node->runAction(interval);
      }
    }
    nodes.push_back(node);
  }
  manager->update(1 / 60.0f);

  const uint64_t start = bench::allocationCount();
  for (auto _ : state) {
    manager->update(1 / 60.0f);
  }
  bench::reportAllocationsPerFrame(state, start);
  state.SetItemsProcessed(state.iterations() * 10000);

  for (CCNode* node : nodes) {
    node->onExit();
    node->cleanup();
    node->release();
  }
  director->release();
}
BENCHMARK(BM_ActionStep)->ArgName("perNode")->Arg(1)->Arg(10);

}  // namespace
}  // namespace gx
