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

// How a frame shown in a window is kept for reading it later.
enum Keeping { kNone, kCopyOnTheGpu, kReadToMemory };

// A window as the renderer sees it: a pbuffer is its framebuffer 0, and
// presenting swaps it; reading to memory reads the whole frame just before
// the swap.
class PbufferWindow : public GLSurface {
 public:
  PbufferWindow(GLContext* context, int width, int height, bool readsToMemory)
      : m_context(context), m_width(width), m_height(height), m_readsToMemory(readsToMemory) {}
  bool makeCurrent() override { return m_context->makeCurrent(); }
  void present() override {
    if (m_readsToMemory) {
      gl::pixelStorei(GL_PACK_ALIGNMENT, 1);
      gl::readPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_frame.data());
    }
    m_context->swapBuffers();
  }
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  bool hasDrawableFramebuffer() const override { return true; }

 private:
  GLContext* m_context;
  int m_width;
  int m_height;
  bool m_readsToMemory;
  std::vector<unsigned char> m_frame = std::vector<unsigned char>(static_cast<size_t>(m_width) * m_height * 4);
};

// One window frame of a screen of 1024 x 768 points (a backdrop and 25
// sprites of 96 points) in a window range(1) pixels wide (4:3), drawn and
// shown through the view, with each shown frame kept as range(0) says: not
// at all (a run without a screenshot, or one that copies only its last
// frame), copied on the GPU (the view's kept frames, a windowed run that
// writes a screenshot without --frames), or read to memory. Reading one
// pixel back waits for the GPU. Real time (keeping waits for the frame's
// drawing before the swap would) and the whole process's CPU time, the
// rasteriser's threads with the main one.
void BM_WindowFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(1));
  const int height = width * 3 / 4;
  static GLContext* const small = GLContext::createOffscreen(1024, 768);
  static GLContext* const large = GLContext::createOffscreen(2048, 1536);
  GLContext* context = width == 1024 ? small : large;
  if (!context || !context->makeCurrent()) {
    state.SkipWithError("no offscreen OpenGL ES 2.0 context");
    return;
  }
  const auto keeping = static_cast<Keeping>(state.range(0));
  EAGLView* view = EAGLView::create(std::make_unique<PbufferWindow>(context, width, height, keeping == kReadToMemory),
                                    kGLColorFormatRGBA8, kGLDepthFormat24Stencil8);
  if (keeping == kCopyOnTheGpu) view->keepShownFrames();
  CCDirector* director = CCDirector::sharedDirector();
  CCEGLView* glView = CCEGLView::sharedEGLView();
  glView->setFrameSize(static_cast<float>(width), static_cast<float>(height));
  director->setOpenGLView(glView);
  glView->setDesignResolutionSize(1024, 768, kResolutionExactFit);
  director->setProjection(kCCDirectorProjection2D);
  bench::drawFrames(bench::makeShopScreen(0), state);
  // The next run may draw in the other size's context, which shares no GL
  // object with this one: the director ends as the application ends it,
  // and its shaders and the GL state it shadows go with it.
  director->end();
  director->mainLoop();
}
BENCHMARK(BM_WindowFrame)
    ->ArgNames({"keeping", "width"})
    ->ArgsProduct({{kNone, kCopyOnTheGpu, kReadToMemory}, {1024, 2048}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
