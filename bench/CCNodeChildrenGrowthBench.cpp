#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/CCNode.h"

namespace gx {
namespace {

// Taking `range(0)` children off their parent, the last added first (a list
// emptied from its end).
void BM_RemoveChildrenLastFirst(benchmark::State& state) {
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
    for (int i = count - 1; i >= 0; --i) {
      parent->removeChild(children[static_cast<size_t>(i)], true);
    }
    state.PauseTiming();
    for (CCNode* child : children) {
      child->release();
    }
    parent->release();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveChildrenLastFirst)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
