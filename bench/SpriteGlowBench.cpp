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

CCTexture2D* solidTexture(int side, unsigned char shade) {
  std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4, shade);
  auto* texture = new CCTexture2D();
  texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, side, side,
                        CCSize(static_cast<float>(side), static_cast<float>(side)));
  texture->autorelease();
  return texture;
}

// One frame of a shop screen, 1024 x 768 points: a backdrop and 25 items of
// 96 points, range(0) of them glowing (`setShadow(true)`); reading one pixel
// back waits for the GPU. The time is the main thread's CPU time.
void BM_ShopFrameWithGlows(benchmark::State& state) {
  static GLContext* const context = GLContext::createOffscreen(1024, 768);
  if (!context || !context->makeCurrent()) {
    state.SkipWithError("no offscreen OpenGL ES 2.0 context");
    return;
  }
  CCDirector* director = CCDirector::sharedDirector();
  if (!director->getOpenGLView()) director->setOpenGLView(new BenchView());
  director->setProjection(kCCDirectorProjection2D);
  CCScene* scene = CCScene::create();
  CCSprite* backdrop = CCSprite::createWithTexture(solidTexture(64, 40));
  backdrop->setScaleX(1024.0f / 64);
  backdrop->setScaleY(768.0f / 64);
  backdrop->setPosition(CCPoint(512, 384));
  scene->addChild(backdrop);
  CCTexture2D* item = solidTexture(96, 200);
  const int glows = static_cast<int>(state.range(0));
  for (int i = 0; i < 25; ++i) {
    CCSprite* sprite = CCSprite::createWithTexture(item);
    sprite->setPosition(CCPoint(112 + static_cast<float>(i % 5) * 200, 100 + static_cast<float>(i / 5) * 140));
    sprite->setShadow(i < glows);
    scene->addChild(sprite);
  }
  if (director->getRunningScene()) {
    director->replaceScene(scene);
  } else {
    director->runWithScene(scene);
  }
  unsigned char pixel[4];
  for (int warm = 0; warm < 3; ++warm) {
    director->drawScene();
    CCPoolManager::sharedPoolManager()->pop();
  }
  for (auto _ : state) {
    director->drawScene();
    gl::readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    CCPoolManager::sharedPoolManager()->pop();
  }
}
BENCHMARK(BM_ShopFrameWithGlows)->ArgName("glows")->Arg(0)->Arg(5)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
