// The frame a window shows, read back: after the swap the window's buffer
// holds whatever the driver left there, so a window reads the copy it keeps
// of the frames it shows, taken just before the swap. Its shot is the
// headless shot of the same scene, pixel for pixel.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/platform/linux/GLSurface.h"
#include "engine/platform/linux/OffscreenGLSurface.h"
#include "engine/platform/linux/ScreenCover.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "support/GLTestContext.h"
#include "support/ViewedGame.h"
#include "support/SolidTexture.h"

namespace gx::test {
namespace {

// What the stand-in's driver leaves in the back buffer after each swap.
constexpr unsigned char kClobber[] = {255, 0, 255, 255};

// A window as the renderer sees it: the shared context's pbuffer is its
// framebuffer 0, and after each swap the back buffer holds one colour (as
// a driver may leave it). Its size is the test's, as a window manager sets
// a window's.
class ClobberedWindowSurface : public GLSurface {
 public:
  ClobberedWindowSurface(int width, int height) : m_width(width), m_height(height) {}
  bool makeCurrent() override { return sharedGLContext()->makeCurrent(); }
  void present() override {
    sharedGLContext()->swapBuffers();
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    GLfloat clearColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(kClobber[0] / 255.0f, kClobber[1] / 255.0f, kClobber[2] / 255.0f, kClobber[3] / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    if (scissored) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  }
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  bool hasDrawableFramebuffer() const override { return true; }
  void resize(int width, int height) {
    m_width = width;
    m_height = height;
  }

 private:
  int m_width;
  int m_height;
};

struct Shot {
  bool taken = false;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

Shot shotOf(const EAGLView& view) {
  Shot shot;
  shot.taken = view.readPixels(shot.rgba, shot.width, shot.height);
  return shot;
}

// Pixels of the clobber colour.
int clobbered(const Shot& shot) {
  int count = 0;
  for (size_t at = 0; at + 3 < shot.rgba.size(); at += 4) {
    if (std::equal(kClobber, kClobber + 4, shot.rgba.begin() + static_cast<long>(at))) ++count;
  }
  return count;
}

class ShownFrameTest : public GLTest {
 protected:
  void TearDown() override {
    m_cover.hide();
    stop();
    GLTest::TearDown();
  }

  // A game of a 96 x 64 design over the whole view: a blue backdrop, two
  // sprites of one red texture (the texture a frame binds last is the one
  // the next frame draws with first), and a white bar 8 wide that moves 8
  // points a frame.
  void start(EAGLView* view) {
    ASSERT_NE(view, nullptr);
    m_view = view;
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* glView = CCEGLView::sharedEGLView();
    const CCSize size = view->surfaceSize();
    glView->setFrameSize(size.width, size.height);
    director->setOpenGLView(glView);
    glView->setDesignResolutionSize(96, 64, kResolutionExactFit);
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255), 96, 64));
    CCTexture2D* red = solidTexture(16, ccc4(255, 0, 0, 255));
    for (const CCPoint& at : {CCPoint(20, 20), CCPoint(70, 44)}) {
      CCSprite* sprite = CCSprite::createWithTexture(red);
      sprite->setPosition(at);
      scene->addChild(sprite);
    }
    m_bar = CCLayerColor::create(ccc4(255, 255, 255, 255), 8, 64);
    scene->addChild(m_bar);
    director->runWithScene(scene);
  }

  // Draws frames 1..count, the bar at 8 x frame.
  void play(int count) {
    for (int frame = 1; frame <= count; ++frame) {
      m_bar->setPosition(CCPoint(8.0f * frame, 0));
      CCDirector::sharedDirector()->drawScene();
    }
  }

  void stop() {
    if (!m_view) return;
    endViewedGame();
    resetGLState();
    m_view = nullptr;
  }

  static EAGLView* window(std::unique_ptr<ClobberedWindowSurface> surface, bool multiSampling) {
    EAGLView* view = EAGLView::create(std::move(surface), kGLColorFormatRGBA8, kGLDepthFormat24Stencil8,
                                      multiSampling, 4);
    if (view) view->keepShownFrames();
    return view;
  }

  static EAGLView* headless(int width, int height, bool multiSampling) {
    return EAGLView::create(OffscreenGLSurface::createWithContext(width, height, sharedGLContext()),
                            kGLColorFormatRGBA8, kGLDepthFormat24Stencil8, multiSampling, 4);
  }

  EAGLView* m_view = nullptr;
  CCLayerColor* m_bar = nullptr;
  ScreenCover m_cover{ccColor4F{0, 0, 0, 0.5f}};
};

// Three frames, each drawn after the last one's copy: the window's shot is
// the third frame, as headless shows it.
TEST_F(ShownFrameTest, AWindowsShotIsTheLastFrameAsHeadlessShowsIt) {
  const struct {
    const char* name;
    bool multiSampling;
    bool covered;
  } cases[] = {{"plain", false, false}, {"multisampled", true, false}, {"under a screen cover", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.covered) m_cover.show();
    start(window(std::make_unique<ClobberedWindowSurface>(96, 64), c.multiSampling));
    play(3);
    const Shot shown = shotOf(*m_view);
    stop();
    start(headless(96, 64, c.multiSampling));
    play(3);
    const Shot expected = shotOf(*m_view);
    stop();
    m_cover.hide();

    ASSERT_TRUE(shown.taken);
    ASSERT_TRUE(expected.taken);
    EXPECT_EQ(shown.width, 96);
    EXPECT_EQ(shown.height, 64);
    EXPECT_EQ(clobbered(shown), 0) << "the window's buffer after the swap was read";
    EXPECT_TRUE(shown.rgba == expected.rgba);
    // Across the middle row, the third frame's bar (x 24..31) shows, the
    // second's (x 16..23) does not.
    const unsigned char* row = expected.rgba.data() + 32 * 96 * 4;
    EXPECT_GT(row[28 * 4], 0);
    EXPECT_EQ(row[20 * 4], 0);
  }
}

// The kept copy follows the window's size: after a resize (whose layout
// draws a frame at once) the shot is the new size's frame, as a game
// started headless at that size shows it.
TEST_F(ShownFrameTest, AResizedWindowsShotHasItsNewSize) {
  auto surface = std::make_unique<ClobberedWindowSurface>(96, 64);
  ClobberedWindowSurface* kept = surface.get();
  start(window(std::move(surface), false));
  play(2);
  kept->resize(64, 128);
  m_view->layoutSubviews();
  const Shot shown = shotOf(*m_view);
  stop();
  start(headless(64, 128, false));
  play(2);
  const Shot expected = shotOf(*m_view);

  ASSERT_TRUE(shown.taken);
  EXPECT_EQ(shown.width, 64);
  EXPECT_EQ(shown.height, 128);
  EXPECT_EQ(clobbered(shown), 0);
  EXPECT_TRUE(shown.rgba == expected.rgba);
}

// A window that has shown no frame, since it began keeping them or since a
// resize, reads the cleared frame: the pixels of a headless view that drew
// none.
TEST_F(ShownFrameTest, AWindowThatShowedNoFrameReadsTheClearedFrameAsHeadless) {
  for (const bool multiSampling : {false, true}) {
    SCOPED_TRACE(multiSampling ? "multisampled" : "plain");
    auto surface = std::make_unique<ClobberedWindowSurface>(96, 64);
    ClobberedWindowSurface* resized = surface.get();
    EAGLView* view = window(std::move(surface), multiSampling);
    ASSERT_NE(view, nullptr);
    const Shot fresh = shotOf(*view);
    resized->resize(64, 128);
    view->layoutSubviews();  // no director's view yet: nothing is drawn
    const Shot afterResize = shotOf(*view);
    EAGLView::destroy();
    const Shot expected = shotOf(*headless(96, 64, multiSampling));
    const Shot expectedResized = shotOf(*headless(64, 128, multiSampling));
    EAGLView::destroy();

    ASSERT_TRUE(fresh.taken);
    ASSERT_TRUE(afterResize.taken);
    ASSERT_TRUE(expected.taken);
    EXPECT_TRUE(fresh.rgba == expected.rgba);
    EXPECT_EQ(afterResize.width, 64);
    EXPECT_EQ(afterResize.height, 128);
    EXPECT_TRUE(afterResize.rgba == expectedResized.rgba);
    EXPECT_TRUE(std::all_of(fresh.rgba.begin(), fresh.rgba.end(), [](unsigned char c) { return c == 0; }))
        << "the cleared frame is transparent black";
  }
}

// Copying only the frames asked for: the frame read is the last one shown
// when it was copied, and nothing (never an older copy) when it was not.
TEST_F(ShownFrameTest, AWindowReadsOnlyAFrameItCopiedWhenItWasShownLast) {
  std::vector<unsigned char> rgba;
  int width = 0;
  int height = 0;
  EAGLView* plain = EAGLView::create(std::make_unique<ClobberedWindowSurface>(96, 64), kGLColorFormatRGBA8,
                                     kGLDepthFormat24Stencil8);
  ASSERT_NE(plain, nullptr);
  start(plain);
  play(1);
  EXPECT_FALSE(m_view->readPixels(rgba, width, height)) << "a window that keeps no frames";
  m_view->keepShownFrames();
  m_view->setCopyingShownFrames([] { return false; });
  play(2);
  EXPECT_FALSE(m_view->keepsLastShownFrame());
  EXPECT_FALSE(m_view->readPixels(rgba, width, height)) << "the frame shown last was not copied";
  m_view->setCopyingShownFrames(nullptr);
  play(3);
  const Shot copied = shotOf(*m_view);
  m_view->setCopyingShownFrames([] { return false; });
  play(1);
  EXPECT_FALSE(m_view->readPixels(rgba, width, height)) << "an older copy is not the frame shown last";
  stop();
  start(headless(96, 64, false));
  play(3);
  const Shot expected = shotOf(*m_view);

  ASSERT_TRUE(copied.taken);
  EXPECT_EQ(clobbered(copied), 0);
  EXPECT_TRUE(copied.rgba == expected.rgba);
}

}  // namespace
}  // namespace gx::test
