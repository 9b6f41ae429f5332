#include <benchmark/benchmark.h>

#include <cfloat>
#include <vector>

#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"

namespace gx {
namespace {

constexpr float kFrame = 1 / 60.0f;

// One 60 Hz frame of a repeat, 99,999,999 times, of a move that takes no
// time (as an animation without delay takes none): the repeat lasts 12 s and
// a frame covers some 140,000 passes. A repeat that ends is started again.
void BM_RepeatOfAnActionWithoutTimeFrame(benchmark::State& state) {
  CCDirector* director = CCDirector::sharedDirector();
  CCActionManager* manager = director->getActionManager();
  auto* node = new CCNode();
  node->onEnter();
  for (auto _ : state) {
    if (node->numberOfRunningActions() == 0) {
      node->runAction(CCRepeat::create(CCMoveBy::create(0, CCPoint(1, 0)), 99999999));
      manager->update(kFrame);
    }
    manager->update(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kFrame / FLT_EPSILON));
  node->onExit();
  node->cleanup();
  node->release();
  director->release();
}
BENCHMARK(BM_RepeatOfAnActionWithoutTimeFrame)->Unit(benchmark::kMillisecond);

// One frame of 10,000 nodes, each repeating a half-second move 1,000 times:
// the ordinary repeat, one pass or less per frame.
void BM_OrdinaryRepeatFrame(benchmark::State& state) {
  CCDirector* director = CCDirector::sharedDirector();
  CCActionManager* manager = director->getActionManager();
  std::vector<CCNode*> nodes;
  for (int i = 0; i < 10000; ++i) {
    auto* node = new CCNode();
    node->onEnter();
    node->runAction(CCRepeat::create(CCMoveBy::create(0.5f, CCPoint(1, 0)), 1000));
    nodes.push_back(node);
    if (i % 100 == 0) manager->update(kFrame);  // spread the phases
  }
  for (auto _ : state) {
    manager->update(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  for (CCNode* node : nodes) {
    node->onExit();
    node->cleanup();
    node->release();
  }
  director->release();
}
BENCHMARK(BM_OrdinaryRepeatFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
