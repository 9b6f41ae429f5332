#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "engine/core/CCNode.h"
#include "engine/core/CCPoolManager.h"

namespace gx {
namespace {

// Taking `range(0)` children off their parent, the last added first (a list
// emptied from its end) or the first added first (a queue of chat lines,
// bullets or cards).
void removeChildren(benchmark::State& state, bool lastFirst) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto* parent = new CCNode();
    std::vector<CCNode*> children(static_cast<size_t>(count));
    for (CCNode*& child : children) {
      child = new CCNode();
      parent->addChild(child);
    }
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      parent->removeChild(children[static_cast<size_t>(lastFirst ? count - 1 - i : i)], true);
    }
    state.PauseTiming();
    for (CCNode* child : children) {
      child->release();
    }
    parent->release();
    CCPoolManager::sharedPoolManager()->pop();  // the frame's end: the children taken off go
    state.ResumeTiming();
  }
}
void BM_RemoveChildrenLastFirst(benchmark::State& state) { removeChildren(state, true); }
void BM_RemoveChildrenFirstFirst(benchmark::State& state) { removeChildren(state, false); }
BENCHMARK(BM_RemoveChildrenFirstFirst)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveChildrenLastFirst)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Sorting `range(0)` children added with shuffled z orders (a map's props
// placed by depth).
void BM_SortChildrenShuffledZ(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<int> zOrders(static_cast<size_t>(count));
  std::iota(zOrders.begin(), zOrders.end(), 0);
  std::shuffle(zOrders.begin(), zOrders.end(), std::mt19937(7));
  for (auto _ : state) {
    state.PauseTiming();
    auto* parent = new CCNode();
    for (int z : zOrders) {
      auto* child = new CCNode();
      parent->addChild(child, z);
      child->release();
    }
    state.ResumeTiming();
    parent->sortAllChildren();
    state.PauseTiming();
    parent->release();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SortChildrenShuffledZ)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

// Sorting `range(0)` children in order after one more child joins them at z
// 0 (the usual case of a frame's sort).
void BM_SortChildrenOneNew(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto* parent = new CCNode();
  for (int i = 0; i < count; ++i) {
    auto* child = new CCNode();
    parent->addChild(child, i % 3 - 1);
    child->release();
  }
  parent->sortAllChildren();
  for (auto _ : state) {
    state.PauseTiming();
    auto* child = new CCNode();
    parent->addChild(child, 0);
    child->release();
    state.ResumeTiming();
    parent->sortAllChildren();
    state.PauseTiming();
    parent->removeChild(child, true);
    state.ResumeTiming();
  }
  parent->release();
}
BENCHMARK(BM_SortChildrenOneNew)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gx
