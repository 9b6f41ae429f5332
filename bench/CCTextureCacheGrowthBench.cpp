/*
 * Times taking textures out of the shared texture cache, either by the texture pointer or by its
 * key, as the number of entries grows. Each iteration fills the cache again with the clock paused
 * and then removes every entry in the order it was added. The textures are all made from one tiny
 * image, so the entries differ only in their keys.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx {
namespace {

// `range(0)` small textures cached under their own keys, then taken out of
// the cache one by one, by texture (as a screen lets go of the pictures it
// made) or by key.
void cacheAndRemove(benchmark::State& state, bool byTexture) {
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<GLContext> context(GLContext::createOffscreen(64, 64));
  if (!context || !context->makeCurrent()) {
    state.SkipWithError("no offscreen OpenGL ES 2.0 context");
    return;
  }
  CCDirector::sharedDirector();
  const unsigned char pixel[4] = {255, 0, 0, 255};
  auto* image = new CCImage();
  image->initWithRawPixels(pixel, 4, 1, 1, 8);
  std::vector<std::string> keys;
  // These paths need no files behind them: they serve as cache keys, and the pixels come from the
  // image passed along with them.
  for (int i = 0; i < count; ++i) keys.push_back("/picture/" + std::to_string(i) + ".png");
  CCTextureCache* cache = CCTextureCache::sharedTextureCache();
  std::vector<CCTexture2D*> textures(static_cast<size_t>(count));
  for (auto _ : state) {
    state.PauseTiming();
    // The vector borrows the pointers without retaining them. Once removed, a texture must not be
    // touched again; the next iteration overwrites every slot before using it.
    for (int i = 0; i < count; ++i) textures[static_cast<size_t>(i)] = cache->addUIImage(image, keys[static_cast<size_t>(i)].c_str());
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      if (byTexture) {
        cache->removeTexture(textures[static_cast<size_t>(i)]);
      } else {
        cache->removeTextureForKey(keys[static_cast<size_t>(i)].c_str());
      }
    }
  }
  image->release();
  // Purged while the local context is still alive, since the context is destroyed only on return.
  CCTextureCache::purgeSharedTextureCache();
}

void BM_TextureCacheRemoveByTexture(benchmark::State& state) { cacheAndRemove(state, true); }
void BM_TextureCacheRemoveByKey(benchmark::State& state) { cacheAndRemove(state, false); }
BENCHMARK(BM_TextureCacheRemoveByTexture)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureCacheRemoveByKey)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
