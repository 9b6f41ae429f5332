// A window over the game view: it takes the view's touches and lays its
// colour over the frames the view presents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CCSet.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDelegateProtocol.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/OffscreenGLSurface.h"
#include "engine/platform/linux/ScreenCover.h"
#include "engine/rendering/GLCalls.h"
#include "support/EngineTest.h"
#include "support/GLTestContext.h"

namespace gx::test {
namespace {

// "b10 e10": the phase and the x of each touch the game gets (the tests
// give touch n the x 10 n).
class GameTouches : public EGLTouchDelegate {
 public:
  void touchesBegan(CCSet* touches, CCEvent*) override { note('b', touches); }
  void touchesMoved(CCSet* touches, CCEvent*) override { note('m', touches); }
  void touchesEnded(CCSet* touches, CCEvent*) override { note('e', touches); }
  void touchesCancelled(CCSet* touches, CCEvent*) override { note('c', touches); }
  std::string log;

 private:
  void note(char phase, CCSet* touches) {
    for (CCObject* object : *touches) {
      log += (log.empty() ? "" : " ") + std::string(1, phase) + std::to_string(static_cast<int>(static_cast<CCTouch*>(object)->getLocationInView().x));
    }
  }
};

class ScreenCoverTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    view = EAGLView::create(OffscreenGLSurface::createWithContext(64, 48, sharedGLContext()), kGLColorFormatRGBA8,
                            kGLDepthFormat16);
    ASSERT_NE(view, nullptr);
    CCEGLView* glView = CCEGLView::sharedEGLView();
    glView->setFrameSize(64, 48);
    glView->setTouchDelegate(&game);
    cover.setTapAction([this] { ++taps; });
  }
  void TearDown() override {
    cover.hide();
    CCEGLView::sharedEGLView()->setTouchDelegate(nullptr);
    CCEGLView::purgeSharedEGLView();
    EAGLView::destroy();
    EngineTest::TearDown();
  }

  // The view's pixel at (x, y), top row first, as RGB.
  std::vector<int> pixel(int x, int y) {
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
    if (!view->readPixels(rgba, width, height)) return {};
    const unsigned char* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2]};
  }

  // Presents a frame of one colour (0..255 channels).
  void presentFrame(int red, int green, int blue) {
    gl::clearColor(red / 255.0f, green / 255.0f, blue / 255.0f, 1);
    gl::clear(GL_COLOR_BUFFER_BIT);
    view->swapBuffers();
  }

  EAGLView* view = nullptr;
  GameTouches game;
  ScreenCover cover{ccColor4F{0, 0, 0, 0.5f}};
  int taps = 0;
};

TEST_F(ScreenCoverTest, TouchesThatBeginOnTheCoverNeverReachTheGame) {
  view->touchesBegan({{1, 10, 5}});
  cover.show();
  // Touch 1 began on the game: it stays the game's to its end.
  view->touchesBegan({{2, 20, 6}});
  view->touchesMoved({{1, 10, 7}, {2, 20, 8}});
  view->touchesEnded({{1, 10, 7}});
  EXPECT_EQ(taps, 0);
  view->touchesEnded({{2, 20, 8}});
  EXPECT_EQ(taps, 1) << "a touch down and up on the cover is a tap";
  view->touchesBegan({{3, 30, 6}});
  view->touchesCancelled({{3, 30, 6}});
  EXPECT_EQ(taps, 1) << "a cancelled touch is no tap";
  // A touch the cover took stays away from the game after it hides, and
  // ends without a tap.
  view->touchesBegan({{4, 40, 6}});
  cover.hide();
  view->touchesMoved({{4, 40, 7}});
  view->touchesEnded({{4, 40, 7}});
  EXPECT_EQ(taps, 1);
  view->touchesBegan({{5, 50, 6}});
  view->touchesEnded({{5, 50, 6}});
  EXPECT_EQ(game.log, "b10 m10 e10 b50 e50");
}

TEST_F(ScreenCoverTest, ATouchThatBeginsUncoveredIsTheGamesWhateverItsIdDidBefore) {
  // Touch 1 begins on the cover, which hides; its end never comes (the
  // source that numbered it is gone), and a new source numbers from 1 again.
  cover.show();
  view->touchesBegan({{1, 10, 5}});
  cover.hide();
  view->touchesBegan({{1, 20, 5}});
  view->touchesEnded({{1, 20, 6}});
  EXPECT_EQ(game.log, "b20 e20") << "the game's touch 1 keeps its end";
  EXPECT_EQ(taps, 0);
}

TEST_F(ScreenCoverTest, ATapMayHideTheCover) {
  cover.setTapAction([this] {
    ++taps;
    cover.hide();
  });
  cover.show();
  view->touchesBegan({{1, 10, 5}});
  view->touchesEnded({{1, 10, 5}});
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(cover.shown());
  view->touchesBegan({{2, 20, 5}});
  view->touchesEnded({{2, 20, 5}});
  EXPECT_EQ(game.log, "b20 e20");
}

TEST_F(ScreenCoverTest, BlackAtHalfAlphaHalvesThePicturesChannels) {
  presentFrame(201, 100, 51);
  EXPECT_EQ(pixel(10, 10), (std::vector<int>{201, 100, 51})) << "no cover shown: the frame as drawn";
  cover.show();
  presentFrame(201, 100, 51);
  // Each channel v becomes 0 * 1 + v * (1 - a). A blender that holds the
  // shader's a = 0.5 as 128/255 on the 8-bit target (this renderer does)
  // gives v * 127/255 = v/2 - v/510, which rounded is floor(v/2) for every
  // v of 0..255: 201, 100, 51 become 100, 50, 25. One that keeps a in
  // floats gives v/2 rounded, floor(v/2) + 1 for an odd v. Each channel is
  // within one step of floor(v/2).
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{32, 24}}) {
    const std::vector<int> dimmed = pixel(x, y);
    ASSERT_EQ(dimmed.size(), 3u);
    EXPECT_NEAR(dimmed[0], 100, 1) << x << "," << y;
    EXPECT_NEAR(dimmed[1], 50, 1) << x << "," << y;
    EXPECT_NEAR(dimmed[2], 25, 1) << x << "," << y;
  }
  cover.hide();
  presentFrame(201, 100, 51);
  EXPECT_EQ(pixel(10, 10), (std::vector<int>{201, 100, 51})) << "a hidden cover draws nothing";
}

}  // namespace
}  // namespace gx::test
