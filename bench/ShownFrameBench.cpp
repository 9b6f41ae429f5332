#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ShopScreen.h"
#include "engine/core/CCDirector.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/platform/linux/GLSurface.h"
#include "engine/rendering/GLCalls.h"

namespace gx {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// How a frame shown in a window is kept for reading it later.
enum Keeping { kNone, kCopyOnTheGpu, kReadToMemory };

// A window as the renderer sees it: a 1024 x 768 pbuffer is its framebuffer
// 0, and presenting swaps it; reading to memory reads the whole frame just
// before the swap.
class PbufferWindow : public GLSurface {
 public:
  PbufferWindow(GLContext* context, bool readsToMemory) : m_context(context), m_readsToMemory(readsToMemory) {}
  bool makeCurrent() override { return m_context->makeCurrent(); }
  void present() override {
    if (m_readsToMemory) {
      gl::pixelStorei(GL_PACK_ALIGNMENT, 1);
      gl::readPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_frame.data());
    }
    m_context->swapBuffers();
  }
  int width() const override { return kWidth; }
  int height() const override { return kHeight; }
  bool hasDrawableFramebuffer() const override { return true; }

 private:
  GLContext* m_context;
  bool m_readsToMemory;
  std::vector<unsigned char> m_frame = std::vector<unsigned char>(static_cast<size_t>(kWidth) * kHeight * 4);
};

// One window frame of a 1024 x 768 screen (a backdrop and 25 sprites of 96
// points), drawn and shown through the view, with each shown frame kept as
// range(0) says: not at all, copied on the GPU (the view's kept frames, a
// windowed run that writes a screenshot), or read to memory. Reading one
// pixel back waits for the GPU. Real time (keeping waits for the frame's
// drawing before the swap would) and the whole process's CPU time, the
// rasteriser's threads with the main one.
void BM_WindowFrame(benchmark::State& state) {
  static GLContext* const context = GLContext::createOffscreen(kWidth, kHeight);
  if (!context || !context->makeCurrent()) {
    state.SkipWithError("no offscreen OpenGL ES 2.0 context");
    return;
  }
  const auto keeping = static_cast<Keeping>(state.range(0));
  EAGLView* view = EAGLView::create(std::make_unique<PbufferWindow>(context, keeping == kReadToMemory),
                                    kGLColorFormatRGBA8, kGLDepthFormat24Stencil8);
  if (keeping == kCopyOnTheGpu) view->keepShownFrames();
  CCDirector* director = CCDirector::sharedDirector();
  CCEGLView* glView = CCEGLView::sharedEGLView();
  glView->setFrameSize(kWidth, kHeight);
  director->setOpenGLView(glView);
  director->setProjection(kCCDirectorProjection2D);
  bench::drawFrames(bench::makeShopScreen(0), state);
}
BENCHMARK(BM_WindowFrame)
    ->ArgName("keeping")
    ->Arg(kNone)
    ->Arg(kCopyOnTheGpu)
    ->Arg(kReadToMemory)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
