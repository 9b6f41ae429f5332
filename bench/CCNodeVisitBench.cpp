#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"

namespace gx {
namespace {

// A frame's drawing pass: refresh the scene's world transform and visit the
// tree of `range(0)` nodes. Flat: every node a child of the scene. Deep:
// chains 64 nodes long hanging from the scene. Dirty: every node moves before
// each frame, so every transform is rebuilt.
void visitTree(benchmark::State& state, bool deep, bool dirty) {
  CCDirector* director = CCDirector::sharedDirector();
  auto* scene = new CCNode();
  std::vector<CCNode*> nodes;
  const int64_t count = state.range(0);
  nodes.reserve(static_cast<size_t>(count));
  CCNode* parent = scene;
  for (int64_t i = 0; i < count; ++i) {
    auto* node = new CCNode();
    node->setPosition(static_cast<float>(i % 97), static_cast<float>(i % 89));
    node->setContentSize(CCSize(32, 32));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    node->setRotation(static_cast<float>(i % 360));
    if (deep && i % 64 == 0) parent = scene;
    parent->addChild(node, static_cast<int>(i % 3) - 1);
    if (deep) parent = node;
    node->release();
    nodes.push_back(node);
  }
  scene->refreshWorldTransform();
  scene->visit();

  float offset = 0;
  const uint64_t start = bench::allocationCount();
  for (auto _ : state) {
    if (dirty) {
      offset += 1;
      for (CCNode* node : nodes) node->setPosition(offset, offset);
    }
    scene->refreshWorldTransform();
    scene->visit();
  }
  bench::reportAllocationsPerFrame(state, start);
  state.SetItemsProcessed(state.iterations() * count);

  scene->release();
  director->release();
}

void BM_NodeVisitFlatClean(benchmark::State& state) { visitTree(state, false, false); }
void BM_NodeVisitFlatDirty(benchmark::State& state) { visitTree(state, false, true); }
void BM_NodeVisitDeepClean(benchmark::State& state) { visitTree(state, true, false); }
void BM_NodeVisitDeepDirty(benchmark::State& state) { visitTree(state, true, true); }
BENCHMARK(BM_NodeVisitFlatClean)->Arg(1000)->Arg(10000)->Arg(50000);
BENCHMARK(BM_NodeVisitFlatDirty)->Arg(1000)->Arg(10000)->Arg(50000);
BENCHMARK(BM_NodeVisitDeepClean)->Arg(1000)->Arg(10000)->Arg(50000);
BENCHMARK(BM_NodeVisitDeepDirty)->Arg(1000)->Arg(10000)->Arg(50000);

}  // namespace
}  // namespace gx
