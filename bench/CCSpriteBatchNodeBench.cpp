#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteBatchNode.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/GLCalls.h"

namespace gx {
namespace {

constexpr int kSprites = 10000;

// One frame of a batch of 10k sprites drawn into a 1024 x 768 offscreen
// target: every sprite moves (or, with range(0) == 0, none does), then the
// batch node is visited, which recomputes the dirty quads, uploads the atlas
// when it changed and draws it in one call; reading one pixel back waits
// for the GPU.
// Counters: bytes of quads uploaded and draw calls per frame.
void batchFrame(benchmark::State& state) {
  const bool moving = state.range(0) != 0;
  std::unique_ptr<GLContext> context(GLContext::createOffscreen(1024, 768));
  if (!context || !context->makeCurrent()) {
    state.SkipWithError("no offscreen OpenGL ES 2.0 context");
    return;
  }
  CCDirector::sharedDirector();
  kmMat4 projection;
  kmMat4Ortho(&projection, 0, 1024, 0, 768, -1, 1);
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLLoadMatrix(&projection);
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLLoadIdentity();
  gl::viewport(0, 0, 1024, 768);

  std::vector<unsigned char> pixels(64 * 64 * 4, 200);
  auto* texture = new CCTexture2D();
  texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 64, 64, CCSize(64, 64));
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, kSprites);
  batch->retain();
  std::vector<CCSprite*> sprites;
  for (int i = 0; i < kSprites; ++i) {
    CCSprite* sprite = CCSprite::createWithTexture(
        texture, CCRect(static_cast<float>(i % 48), static_cast<float>(i % 40), 16, 16));
    sprite->setPosition(CCPoint(static_cast<float>(i % 1000), static_cast<float>(i % 700)));
    sprite->setRotation(static_cast<float>(i % 360));
    batch->addChild(sprite);
    sprites.push_back(sprite);
  }
  CCPoolManager::sharedPoolManager()->pop();
  unsigned char pixel[4];
  batch->visit();
  gl::readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);

  float step = 0;
  uint64_t uploads = 0;
  uint64_t draws = 0;
  for (auto _ : state) {
    if (moving) {
      step = step > 10 ? 0 : step + 1;
      for (int i = 0; i < kSprites; ++i) {
        sprites[static_cast<size_t>(i)]->setPosition(
            CCPoint(static_cast<float>(i % 1000) + step, static_cast<float>(i % 700)));
      }
    }
    resetGLCallCounts();
    batch->visit();
    gl::readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    uploads += glCallCount(GLCall::BufferData);
    draws += glCallCount(GLCall::DrawElements);
  }
  // Each upload sends every quad in use.
  const double quadBytes = static_cast<double>(sizeof(ccV3F_C4B_T2F_Quad)) *
                           batch->getTextureAtlas()->getTotalQuads();
  state.counters["bytes_uploaded_per_frame"] =
      benchmark::Counter(static_cast<double>(uploads) * quadBytes, benchmark::Counter::kAvgIterations);
  state.counters["draw_calls_per_frame"] =
      benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kAvgIterations);
  batch->release();
  texture->release();
  CCPoolManager::purgePoolManager();
}

BENCHMARK(batchFrame)->ArgName("moving")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gx
