/*
 * Times repeated visits of a tiled map layer in an offscreen window and reports cells drawn,
 * allocations and time per cell. Solid textures are cached under the layer's own tile names before
 * the first visit, and two untimed visits precede the loop: one to load the pieces, one to count
 * draw calls.
 */
#include <benchmark/benchmark.h>

#include <cstdio>

#include "AllocationCounter.h"
#include "Classes/bigmap/BigMapLayer.h"
#include "ClassesBenchSupport.h"
#include "engine/core/ccFrameStatistics.h"

namespace gx {
namespace {

// The map's visit at 1024 x 768 with every visible tile loaded: one piece
// drawn per visible cell. Arguments: spriteSize, scale in percent.
void BM_BigMapVisit(benchmark::State& state) {
  if (!bench::setUpWindow()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  const float spriteSize = static_cast<float>(state.range(0));
  const float scale = static_cast<float>(state.range(1)) / 100.0f;
  MapDefineArgs args;
  args.texSize = 2 * spriteSize;
  args.spriteSize = spriteSize;
  args.totalLevel = 2;
  BigMapLayer* layer = BigMapLayer::createWithArgs(nullptr, &args);
  layer->retain();
  layer->setResourcePrefix("bench_");
  layer->setScale(scale);
  // Cells of 2 x spriteSize points; tiles of 2 x 2 cells.
  const int cell = static_cast<int>(2 * spriteSize);
  // At sprite size 128 and scale 0.5 a cell is 256 points, so 2048 / 256 + 1 gives 9 columns and
  // 1536 / 256 + 1 gives 7 rows; the loops then cache tiles 0 to 4 by 0 to 3, 20 textures.
  const int columns = static_cast<int>(1024 / scale) / cell + 1;
  const int rows = static_cast<int>(768 / scale) / cell + 1;
  for (int x = 0; x <= columns / 2; ++x) {
    for (int y = 0; y <= rows / 2; ++y) {
      bench::cacheSolidTexture(layer->getTextureFilename(1, x, y).c_str(), static_cast<int>(args.texSize),
                               static_cast<unsigned char>(40 * x), static_cast<unsigned char>(40 * y), 200);
    }
  }
  layer->visit();  // loads the pieces
  const unsigned int before = ccDrawCallCount;
  layer->visit();
  const unsigned int cells = ccDrawCallCount - before;
  const uint64_t allocations = bench::allocationCount();
  for (auto _ : state) {
    layer->visit();
  }
  bench::reportAllocationsPerFrame(state, allocations);
  state.counters["cells/frame"] = cells;
  // Cells times iterations over elapsed time is a rate; kInvert turns it into seconds per cell.
  state.counters["s/cell"] = benchmark::Counter(static_cast<double>(cells) * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  layer->release();
}
BENCHMARK(BM_BigMapVisit)->Args({128, 100})->Args({128, 50})->Args({256, 100})->Args({256, 50})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gx
