#include <benchmark/benchmark.h>

#include "ShopScreen.h"
#include "engine/core/CCDirector.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/platform/linux/GLContext.h"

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
  bench::drawFrames(bench::makeShopScreen(static_cast<int>(state.range(0))), state);
}
BENCHMARK(BM_ShopFrameWithGlows)->ArgName("glows")->Arg(0)->Arg(5)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
