/*
 * Times emptying a sprite batch node one child at a time, from the oldest end or from the newest,
 * to show how the order of removal affects the cost as the batch grows. Each iteration builds a
 * fresh batch with the clock paused, times only the removals, and pauses again to drop the empty
 * node. The GL context and the texture are shared by all iterations.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteBatchNode.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx {
namespace {

// `range(0)` sprites of one batch node taken off it one by one, the oldest
// first (a queue of bullets or chat lines) or the newest first.
void batchRemovals(benchmark::State& state, bool oldestFirst) {
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<GLContext> context(GLContext::createOffscreen(64, 64));
  if (!context || !context->makeCurrent()) {
    state.SkipWithError("no offscreen OpenGL ES 2.0 context");
    return;
  }
  CCDirector::sharedDirector();
  std::vector<unsigned char> pixels(16 * 16 * 4, 200);
  auto* texture = new CCTexture2D();
  texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 16, CCSize(16, 16));
  std::vector<CCSprite*> sprites(static_cast<size_t>(count));
  for (auto _ : state) {
    state.PauseTiming();
    // The capacity of 29 is far below the smallest count of 1,000, so the batch has to grow while
    // it is filled, outside the timed part.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 29);
    batch->retain();
    for (CCSprite*& sprite : sprites) {
      sprite = CCSprite::createWithTexture(texture, CCRect(0, 0, 16, 16));
      batch->addChild(sprite);
    }
    // Sorting now keeps any pending reordering of the new children out of the timed removals.
    batch->sortAllChildren();
    // Drops the pool's references, so the batch keeps the sprites alive and their destruction
    // falls within the timed removals. The vector only borrows the pointers.
    CCPoolManager::sharedPoolManager()->pop();
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      // For 1,000 sprites, newest first takes indices 999, 998 and so on down to 0. Each pointer
      // is used once, as the sprite may be gone after its removal.
      batch->removeChild(sprites[static_cast<size_t>(oldestFirst ? i : count - 1 - i)], true);
    }
    state.PauseTiming();
    batch->release();
    state.ResumeTiming();
  }
  texture->release();
  CCPoolManager::purgePoolManager();
}

void BM_BatchNodeRemoveOldestFirst(benchmark::State& state) { batchRemovals(state, true); }
void BM_BatchNodeRemoveNewestFirst(benchmark::State& state) { batchRemovals(state, false); }
BENCHMARK(BM_BatchNodeRemoveOldestFirst)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchNodeRemoveNewestFirst)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
