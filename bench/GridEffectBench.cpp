/*
 * Measures the CPU cost of stepping grid effects, two that bend one connected mesh and two that
 * work on separate tiles. Each benchmark hands runEffect a factory for its effect and the vertex
 * count of one step. runEffect first makes sure a GL context is current and the director has a
 * view, then starts the effect on a fresh node and times single steps. Context and view are
 * created once and shared by the benchmarks.
 */
#include <benchmark/benchmark.h>

#include <functional>

#include "AllocationCounter.h"
#include "engine/actions/CCActionGrid3D.h"
#include "engine/actions/CCActionTiledGrid.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/platform/linux/GLContext.h"

namespace gx {
namespace {

constexpr float kFrame = 1.0f / 60;
// Long enough never to finish while measured.
constexpr float kDuration = 1e6f;
const CCSize kGrid(64, 48);

/// A view that only gives the director its frame size.
class BenchView : public CCEGLViewProtocol {
 public:
  BenchView() { setFrameSize(1024, 768); }
  void end() override {}
  void swapBuffers() override {}
  bool isReady() override { return true; }
  void setKeyboardVisible(bool) override {}
};

bool setUpDirector() {
  // The function static creates the context once, while makeCurrent runs on every call.
  static GLContext* const context = GLContext::createOffscreen(64, 64);
  if (!context || !context->makeCurrent()) return false;
  static const bool viewSet = [] {
    CCDirector::sharedDirector()->setOpenGLView(new BenchView());
    return true;
  }();
  return viewSet;
}

// One step of the effect per frame; items are mesh vertices rewritten.
void runEffect(benchmark::State& state, const std::function<CCActionInterval*(CCNode*)>& make,
               double verticesPerStep) {
  if (!setUpDirector()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  CCNode* node = CCNode::create();
  node->retain();
  CCActionInterval* effect = make(node);
  effect->retain();
  effect->startWithTarget(node);
  // Warm-up steps run before the allocation count is read, so what the first steps allocate stays
  // out of the per-frame figure.
  for (int warm = 0; warm < 3; ++warm) effect->step(kFrame);
  const uint64_t allocations = bench::allocationCount();
  for (auto _ : state) {
    effect->step(kFrame);
    benchmark::ClobberMemory();
  }
  bench::reportAllocationsPerFrame(state, allocations);
  // The vertex count is the caller's figure, not a measured one; kIsRate divides the total by the
  // elapsed time.
  state.counters["vertices/s"] = benchmark::Counter(
      verticesPerStep * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  effect->release();
  node->release();
}

// Neighbouring cells share corners: 65 * 49 = 3185 vertices. Both totals read kGrid during static
// initialization, so they must stay defined after it in this file.
const double kMeshVertices = (kGrid.width + 1) * (kGrid.height + 1);
// Tiles share no corners, so each cell has four of its own: 64 * 48 * 4 = 12288.
const double kTileVertices = kGrid.width * kGrid.height * 4;

void BM_Waves3D(benchmark::State& state) {
  runEffect(state, [](CCNode*) { return CCWaves3D::create(kDuration, kGrid, 5, 20); },
            kMeshVertices);
}
BENCHMARK(BM_Waves3D);

void BM_WavesWithReferenceNode(benchmark::State& state) {
  runEffect(state,
            [](CCNode*) {
              CCNode* parent = CCNode::create();
              parent->retain();  // kept for the process, as the scene would
              parent->setScale(1.5f);
              CCNode* reference = CCNode::create();
              reference->setPosition(CCPoint(40, 30));
              parent->addChild(reference);
              return CCWaves::create(kDuration, kGrid, 4, 12, true, true, reference);
            },
            kMeshVertices);
}
BENCHMARK(BM_WavesWithReferenceNode);

void BM_ShakyTiles3D(benchmark::State& state) {
  runEffect(state, [](CCNode*) { return CCShakyTiles3D::create(kDuration, kGrid, 5, true); },
            kTileVertices);
}
BENCHMARK(BM_ShakyTiles3D);

void BM_TurnOffTiles(benchmark::State& state) {
  runEffect(state, [](CCNode*) { return CCTurnOffTiles::create(kDuration, kGrid, 7); },
            kTileVertices);
}
BENCHMARK(BM_TurnOffTiles);

}  // namespace
}  // namespace gx
