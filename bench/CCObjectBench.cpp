/*
 * Times reference counting on a bare object: a retain and release pair, and batches of
 * autoreleased objects drained by the pool manager.
 */
#include <benchmark/benchmark.h>

#include "engine/core/CCObject.h"
#include "engine/core/CCPoolManager.h"

namespace gx {
namespace {

void BM_RetainRelease(benchmark::State& state) {
  CCObject* object = new CCObject();
  for (auto _ : state) {
    // The reference from new is held throughout the loop, so this pair never destroys the object.
    object->retain();
    object->release();
    benchmark::DoNotOptimize(object);
  }
  object->release();
}
BENCHMARK(BM_RetainRelease);

// One frame: `range(0)` objects made and autoreleased, then the drain that
// destroys them all.
void BM_AutoreleaseFrame(benchmark::State& state) {
  CCPoolManager* manager = CCPoolManager::sharedPoolManager();
  manager->push();
  for (auto _ : state) {
    for (int64_t i = 0; i < state.range(0); ++i) {
      // The pool takes over the reference from new, so no release is needed here.
      benchmark::DoNotOptimize((new CCObject())->autorelease());
    }
    manager->pop();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  CCPoolManager::purgePoolManager();
}
BENCHMARK(BM_AutoreleaseFrame)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace gx
