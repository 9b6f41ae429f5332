// An edit box's text is part of the scene: the same size in design points
// at every window shape and content scale, and drawn in the box's place, so
// that what clips, covers, fades or captures the box does the same to its
// text.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "EditBoxFixture.h"
#include "engine/core/CCDirector.h"
#include "engine/extensions/editbox/CCEditBox.h"
#include "engine/extensions/scrollview/CCScrollView.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCScene.h"
#include "engine/nodes/CCTransitionFade.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/OffscreenGLSurface.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/GLCalls.h"
#include "support/ManualClock.h"

namespace gx::test {
namespace {

using extension::CCEditBox;

// Red text: the box's background is blue, the scene's black.
bool isRed(const Rgba& p) { return p[0] > 128 && p[1] < 100 && p[2] < 100; }

// The red pixels of a frame (rows from the top) and their bounds in pixels,
// y up.
struct Ink {
  int count = 0;
  int left = 1 << 20, bottom = 1 << 20, right = -1, top = -1;
  int height() const { return top - bottom + 1; }
};

Ink inkOf(const std::vector<Rgba>& frame, int width, int height) {
  Ink ink;
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < width; ++x) {
      if (!isRed(frame[static_cast<size_t>(row) * width + x])) continue;
      const int y = height - 1 - row;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::min(ink.bottom, y);
      ink.top = std::max(ink.top, y);
    }
  }
  return ink;
}

class EditBoxTextPlacementTest : public EditBoxTest {
 protected:
  // The platform view over a surface of that size, showing a 256 x 256
  // design under the policy.
  void useWindow(int width, int height, int policy) {
    m_platformView = EAGLView::create(OffscreenGLSurface::createWithContext(width, height, sharedGLContext()),
                                      kGLColorFormatRGBA8, kGLDepthFormat16);
    ASSERT_NE(m_platformView, nullptr);
    m_platformView->setKeyboardFrame(CCRect(0, height * 0.6f, static_cast<float>(width), height * 0.4f), 0.0f);
    CCEGLView* glView = CCEGLView::sharedEGLView();
    glView->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    glView->setDesignResolutionSize(256, 256, policy);
    m_width = width;
    m_height = height;
  }

  // A 200 x 60 box at design (28, 98), red text "Ab13" in a 24-point font.
  CCEditBox* redBox(CCNode* parent, float x = 28, float y = 98) {
    CCEditBox* box = EditBoxTest::box(200, 60);
    box->setAnchorPoint(CCPoint(0, 0));
    box->setPosition(CCPoint(x, y));
    box->setFont("DejaVu Sans", 24);
    box->setFontColor(ccc3(255, 0, 0));
    box->setText("Ab13");
    parent->addChild(box);
    return box;
  }

  Ink drawInk() { return inkOf(drawFrame(), m_width, m_height); }

  int m_width = 256;
  int m_height = 256;
};

// "Ab13" at font size 24 is as high in design points at content scale 2 as
// at 1, in a window twice the design's size and in a landscape window under
// show-all: its height in pixels is the 1:1 height times the window's
// scale. Rasterising at another pixel size moves each edge of the ink by
// up to a pixel, hence 2 pixels either way.
TEST_F(EditBoxTextPlacementTest, TheTextHasTheSameSizeInPointsAtEveryContentScaleAndWindow) {
  const struct {
    const char* name;
    int width, height;
    float contentScale;
    float windowScale;  // window pixels a design point
  } cases[] = {
      {"1:1", 256, 256, 1, 1},
      {"content scale 2", 256, 256, 2, 1},
      {"window twice the design", 512, 512, 1, 2},
      {"window twice the design, content scale 2", 512, 512, 2, 2},
      {"landscape, show-all", 384, 192, 1, 0.75f},
  };
  int unitHeight = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCDirector::sharedDirector()->setContentScaleFactor(c.contentScale);
    useWindow(c.width, c.height, kResolutionShowAll);
    CCEditBox* box = redBox(scene());
    const Ink ink = drawInk();
    ASSERT_GT(ink.count, 0);
    if (unitHeight == 0) unitHeight = ink.height();
    EXPECT_NEAR(ink.height(), unitHeight * c.windowScale, 2);
    // Inside the box's rectangle in pixels.
    const CCRect& viewport = CCEGLView::sharedEGLView()->getViewPortRect();
    EXPECT_GE(ink.left, viewport.origin.x + 28 * c.windowScale);
    EXPECT_LT(ink.right, viewport.origin.x + 228 * c.windowScale);
    EXPECT_GE(ink.bottom, viewport.origin.y + 98 * c.windowScale);
    EXPECT_LT(ink.top, viewport.origin.y + 158 * c.windowScale);
    box->removeFromParent();
  }
}

// The text starts where the 1:1 picture, scaled by the window, puts it: at
// every window shape and policy its left edge lies as many design points
// from the box's left as at 1:1. The ink's own left bearing is rasterised
// at each font size, so its edge may round a pixel either way, and the
// box's edge a pixel more: 2 pixels. An inset kept in the view's pixels
// lands 5 (window scale - 1) pixels left, 4.4 at 1.875 and 6.7 at 2.34.
TEST_F(EditBoxTextPlacementTest, TheTextStartsAtItsPlaceAtEveryWindowShape) {
  const struct {
    const char* name;
    int width, height;
    int policy;
  } cases[] = {
      {"1:1", 256, 256, kResolutionShowAll},
      {"twice the design", 512, 512, kResolutionShowAll},
      {"16:9, no border", 480, 270, kResolutionNoBorder},
      {"portrait, show-all", 600, 800, kResolutionShowAll},
      {"4:3, exact fit", 512, 384, kResolutionExactFit},
  };
  float unitInset = -1;  // design points from the box's left to the ink at 1:1
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useWindow(c.width, c.height, c.policy);
    CCEditBox* box = redBox(scene());
    const Ink ink = drawInk();
    ASSERT_GT(ink.count, 0);
    CCEGLView* glView = CCEGLView::sharedEGLView();
    const float boxLeft = glView->getViewPortRect().origin.x + 28 * glView->getScaleX();
    if (unitInset < 0) unitInset = ink.left - boxLeft;
    EXPECT_NEAR(ink.left, boxLeft + unitInset * glView->getScaleX(), 2);
    box->removeFromParent();
  }
}

// A form of three boxes in a scroll view 200 x 60 that shows only the first:
// the others' text stays hidden with their boxes.
TEST_F(EditBoxTextPlacementTest, AScrollViewClipsTheTextWithItsBox) {
  extension::CCScrollView* view = extension::CCScrollView::create(CCSize(200, 60));
  view->setPosition(CCPoint(28, 150));
  scene()->addChild(view);
  redBox(view, 0, 0);
  redBox(view, 0, -70);
  redBox(view, 0, -140);
  const Ink ink = drawInk();
  EXPECT_GT(ink.count, 0);
  EXPECT_GE(ink.bottom, 150);
  EXPECT_LT(ink.top, 210);
}

// A layer drawn after the box covers its text; the box's opacity is its
// text's.
TEST_F(EditBoxTextPlacementTest, TheTextIsDrawnInTheBoxsPlaceAtItsOpacity) {
  CCEditBox* box = redBox(scene());
  EXPECT_GT(drawInk().count, 0);
  box->setOpacity(0);
  EXPECT_EQ(drawInk().count, 0);
  box->setOpacity(255);
  CCLayerColor* cover = CCLayerColor::create(ccc4(0, 255, 0, 255), 256, 256);
  scene()->addChild(cover);
  EXPECT_EQ(drawInk().count, 0);
  cover->removeFromParent();
  EXPECT_GT(drawInk().count, 0);
}

// A scene captured into a render texture (a screenshot, a transition's
// picture) holds the text where the screen shows it, at content scale 2
// too.
TEST_F(EditBoxTextPlacementTest, ARenderTextureHoldsTheTextWhereTheScreenShowsIt) {
  for (float contentScale : {1.0f, 2.0f}) {
    SCOPED_TRACE(contentScale);
    CCDirector::sharedDirector()->setContentScaleFactor(contentScale);
    CCEditBox* box = redBox(scene());
    const Ink onScreen = drawInk();
    ASSERT_GT(onScreen.count, 0);
    CCRenderTexture* target = CCRenderTexture::create(256, 256);
    ASSERT_NE(target, nullptr);
    const int side = static_cast<int>(256 * contentScale);
    std::vector<Rgba> pixels(static_cast<size_t>(side) * side);
    target->beginWithClear(0, 0, 0, 1);
    scene()->visit();
    gl::pixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::readPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    target->end();
    // Rows came bottom first: the ink's rows are flipped, its columns not.
    const Ink captured = inkOf(pixels, side, side);
    ASSERT_GT(captured.count, 0);
    // Each pixel of the screen is contentScale pixels of the texture, give
    // or take the edge pixel each rasterisation rounds.
    const float s = contentScale;
    EXPECT_NEAR(captured.left, onScreen.left * s, 2 * s);
    EXPECT_NEAR(side - 1 - captured.top, onScreen.bottom * s, 2 * s);
    EXPECT_NEAR(captured.height(), onScreen.height() * s, 2 * s);
    box->removeFromParent();
  }
}

// Through a fade to black and a cross-fade the text goes with its box: in
// every frame of the transition the text's red is as bright as the box's
// blue (both 255 before it), each rounded once to 8 bits in its own
// blending, hence a few levels apart at most.
TEST_F(EditBoxTextPlacementTest, TransitionsFadeTheTextWithItsBox) {
  ManualClock clock;
  CCDirector* director = CCDirector::sharedDirector();
  for (int crossFade = 0; crossFade < 2; ++crossFade) {
    SCOPED_TRACE(crossFade ? "cross-fade" : "fade");
    CCScene* from = CCScene::create();
    redBox(from);
    if (director->getRunningScene()) {
      director->replaceScene(from);
    } else {
      director->runWithScene(from);
    }
    clock.advanceSeconds(0.1);
    ASSERT_GT(drawInk().count, 0);
    CCScene* to = CCScene::create();
    director->replaceScene(crossFade ? static_cast<CCScene*>(CCTransitionCrossFade::create(1, to))
                                     : static_cast<CCScene*>(CCTransitionFade::create(1, to, ccc3(0, 0, 0))));
    int halfway = 0;  // frames with the box between 15% and 85% bright
    for (int frame = 0; frame < 30 && director->getRunningScene() != to; ++frame) {
      clock.advanceSeconds(0.1);
      const std::vector<Rgba> pixels = drawFrame();
      int red = 0;
      int blue = 0;
      for (const Rgba& p : pixels) {
        red = std::max(red, static_cast<int>(p[0]));
        blue = std::max(blue, static_cast<int>(p[2]));
      }
      EXPECT_LE(red, blue + 4) << "frame " << frame;
      if (blue > 40 && blue < 215) ++halfway;
    }
    EXPECT_GT(halfway, 0);
    // Ended, so that nothing of it is left running.
    EXPECT_EQ(director->getRunningScene(), to);
  }
}

}  // namespace
}  // namespace gx::test
