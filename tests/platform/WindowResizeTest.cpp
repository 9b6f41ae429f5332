// A window resized during play: the design is fitted to the new size with
// the policy in force, as if the game had started at that size, and touches
// land where the picture shows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCSet.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDelegateProtocol.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/GLSurface.h"
#include "engine/platform/linux/OffscreenGLSurface.h"
#include "support/GLTestContext.h"
#include "support/ViewedGame.h"

namespace gx::test {
namespace {

// An offscreen surface whose size the test changes, as a window manager
// changes a window's.
class ResizableSurface : public GLSurface {
 public:
  ResizableSurface(int width, int height)
      : m_inner(OffscreenGLSurface::createWithContext(width, height, sharedGLContext())),
        m_width(width),
        m_height(height) {}
  bool makeCurrent() override { return m_inner->makeCurrent(); }
  void present() override { m_inner->present(); }
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  bool hasDrawableFramebuffer() const override { return m_inner->hasDrawableFramebuffer(); }
  void resize(int width, int height) {
    m_width = width;
    m_height = height;
  }

 private:
  std::unique_ptr<OffscreenGLSurface> m_inner;
  int m_width;
  int m_height;
};

class TouchRecorder : public EGLTouchDelegate {
 public:
  std::vector<CCPoint> began;
  void touchesBegan(CCSet* touches, CCEvent*) override {
    for (CCObject* object : *touches) began.push_back(static_cast<CCTouch*>(object)->getLocation());
  }
  void touchesMoved(CCSet*, CCEvent*) override {}
  void touchesEnded(CCSet*, CCEvent*) override {}
  void touchesCancelled(CCSet*, CCEvent*) override {}
};

class WindowResizeTest : public GLTest {
 protected:
  void TearDown() override {
    CCEGLView::sharedEGLView()->setTouchDelegate(nullptr);
    endViewedGame();
    GLTest::TearDown();
  }

  // A game of a 256 x 192 design under the policy in a window of that size:
  // a blue backdrop with a red block at the bottom left and a green one at
  // the top right, each 64 x 48.
  ResizableSurface* start(int width, int height, int policy) {
    auto surface = std::make_unique<ResizableSurface>(width, height);
    ResizableSurface* kept = surface.get();
    m_view = EAGLView::create(std::move(surface), kGLColorFormatRGBA8, kGLDepthFormat16);
    EXPECT_NE(m_view, nullptr);
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* glView = CCEGLView::sharedEGLView();
    glView->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    director->setOpenGLView(glView);
    glView->setDesignResolutionSize(256, 192, policy);
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
    glView->setTouchDelegate(&m_touches);
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255), 256, 192));
    scene->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255), 64, 48));
    CCLayerColor* green = CCLayerColor::create(ccc4(0, 255, 0, 255), 64, 48);
    green->setPosition(CCPoint(192, 144));
    scene->addChild(green);
    director->runWithScene(scene);
    return kept;
  }

  // The frame's pixels, top row first.
  std::vector<unsigned char> frame() {
    CCDirector::sharedDirector()->drawScene();
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
    m_view->readPixels(rgba, width, height);
    return rgba;
  }

  void stop() {
    CCEGLView::sharedEGLView()->setTouchDelegate(nullptr);
    endViewedGame();
    resetGLState();
  }

  EAGLView* m_view = nullptr;
  TouchRecorder m_touches;
};

// From a 256 x 192 window to each other shape, under each policy: the
// picture is, pixel for pixel, that of a game started at the new size, and
// a click at a pixel reaches the design point it shows.
TEST_F(WindowResizeTest, AResizedWindowShowsWhatAGameStartedAtItsSizeShows) {
  const struct {
    int width, height;
  } shapes[] = {{192, 256}, {320, 180}, {128, 96}};
  for (int policy : {kResolutionNoBorder, kResolutionShowAll, kResolutionExactFit}) {
    for (const auto& shape : shapes) {
      SCOPED_TRACE(testing::Message() << "policy " << policy << ", " << shape.width << "x" << shape.height);
      start(shape.width, shape.height, policy);
      const std::vector<unsigned char> fresh = frame();
      const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
      const CCRect viewport = CCEGLView::sharedEGLView()->getViewPortRect();
      stop();

      ResizableSurface* surface = start(256, 192, policy);
      frame();
      surface->resize(shape.width, shape.height);
      m_view->layoutSubviews();
      EXPECT_TRUE(frame() == fresh);
      EXPECT_TRUE(CCDirector::sharedDirector()->getVisibleSize().equals(visible));
      EXPECT_TRUE(CCEGLView::sharedEGLView()->getViewPortRect().equals(viewport));
      EXPECT_TRUE(CCDirector::sharedDirector()->getWinSize().equals(CCSize(256, 192)));

      // The centre of the green block, design (224, 168), in window pixels
      // from the top left.
      const float x = viewport.origin.x + 224 * viewport.size.width / 256;
      const float y = shape.height - (viewport.origin.y + 168 * viewport.size.height / 192);
      m_touches.began.clear();
      m_view->touchesBegan({{1, x, y}});
      m_view->touchesEnded({{1, x, y}});
      ASSERT_EQ(m_touches.began.size(), 1u);
      // A pixel is at most 2 design points here (128 x 96 shows 256 x 192).
      EXPECT_NEAR(m_touches.began[0].x, 224, 2);
      EXPECT_NEAR(m_touches.began[0].y, 168, 2);
      stop();
    }
  }
}

// Laying the view out again at the same size (a content-scale change does)
// leaves the game's own frame and design alone.
TEST_F(WindowResizeTest, ALayoutAtTheSameSizeKeepsTheDesign) {
  start(256, 192, kResolutionShowAll);
  CCEGLView::sharedEGLView()->setDesignResolutionSize(128, 128, kResolutionExactFit);
  m_view->layoutSubviews();
  EXPECT_TRUE(CCEGLView::sharedEGLView()->getDesignResolutionSize().equals(CCSize(128, 128)));
  EXPECT_EQ(CCEGLView::sharedEGLView()->getResolutionPolicy(), kResolutionExactFit);
}

}  // namespace
}  // namespace gx::test
