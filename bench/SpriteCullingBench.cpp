#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/GLCalls.h"

namespace gx {
namespace {

/// A view that only gives the director its frame size.
class BenchView : public CCEGLViewProtocol {
 public:
  BenchView() { setFrameSize(1024, 768); }
  void end() override {}
  void swapBuffers() override {}
  bool isReady() override { return true; }
  void setKeyboardVisible(bool) override {}
};

// A frame's drawing pass over a world of range(0) sprites of 32 points
// spread over 4 x 4 screens right of the 1024 x 768 screen: every sprite is
// tested and none drawn, so the frame is the visits and their tests alone.
// range(1): the 3D projection instead of the 2D one. The time is the main
// thread's CPU time.
void BM_SpriteCullingFrame(benchmark::State& state) {
  static GLContext* const context = GLContext::createOffscreen(1024, 768);
  if (!context || !context->makeCurrent()) {
    state.SkipWithError("no offscreen OpenGL ES 2.0 context");
    return;
  }
  CCDirector* director = CCDirector::sharedDirector();
  if (!director->getOpenGLView()) director->setOpenGLView(new BenchView());
  director->setProjection(state.range(1) ? kCCDirectorProjection3D : kCCDirectorProjection2D);
  std::vector<unsigned char> pixels(32 * 32 * 4, 200);
  auto* texture = new CCTexture2D();
  texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 32, 32, CCSize(32, 32));
  CCScene* scene = CCScene::create();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    sprite->setPosition(CCPoint(static_cast<float>(1100 + (i * 7919) % 4096), static_cast<float>((i * 104729) % 3072)));
    scene->addChild(sprite);
  }
  texture->release();
  scene->onEnter();
  for (auto _ : state) {
    scene->refreshWorldTransform();
    scene->visit();
  }
  unsigned char pixel[4];
  gl::readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  state.SetItemsProcessed(state.iterations() * count);
  scene->onExit();
  CCPoolManager::sharedPoolManager()->pop();
}

BENCHMARK(BM_SpriteCullingFrame)
    ->ArgsProduct({{1000, 16000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gx
