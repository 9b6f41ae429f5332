#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCSet.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDelegateProtocol.h"
#include "engine/core/kmGLMatrixStack.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

namespace gx::test {
namespace {

struct SeenTouch {
  int id;
  CCPoint point;
  CCPoint previous;
  const CCTouch* object;
};

// One call of the view's touch delegate: the phase and its touches by id.
struct TouchCall {
  std::string phase;
  std::vector<SeenTouch> touches;
};

class RecordingTouchDelegate : public EGLTouchDelegate {
 public:
  void touchesBegan(CCSet* touches, CCEvent*) override { record("began", touches); }
  void touchesMoved(CCSet* touches, CCEvent*) override { record("moved", touches); }
  void touchesEnded(CCSet* touches, CCEvent*) override { record("ended", touches); }
  void touchesCancelled(CCSet* touches, CCEvent*) override { record("cancelled", touches); }

  std::vector<TouchCall> calls;

  std::vector<int> idsOfCall(size_t index) const {
    std::vector<int> ids;
    for (const SeenTouch& touch : calls.at(index).touches) ids.push_back(touch.id);
    return ids;
  }

 private:
  void record(const char* phase, CCSet* touches) {
    TouchCall call{phase, {}};
    for (CCObject* member : *touches) {
      auto* touch = static_cast<CCTouch*>(member);
      call.touches.push_back(
          {touch->getID(), touch->getLocationInView(), touch->getPreviousLocationInView(), touch});
    }
    std::sort(call.touches.begin(), call.touches.end(),
              [](const SeenTouch& a, const SeenTouch& b) { return a.id < b.id; });
    calls.push_back(call);
  }
};

class CCEGLViewProtocolTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // Setting a design resolution tells the director, made here so that its
    // objects are not counted as the test's.
    CCDirector::sharedDirector();
    liveBefore = CCObject::liveObjectCount();
    view.setTouchDelegate(&delegate);
  }
  void TearDown() override {
    CCDirector::sharedDirector()->release();
    kmGLFreeAll();
    GLTest::TearDown();
  }

  void began(std::vector<intptr_t> ids, std::vector<float> xs, std::vector<float> ys) {
    view.onTouchesBegan(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
  }
  void moved(std::vector<intptr_t> ids, std::vector<float> xs, std::vector<float> ys) {
    view.onTouchesMoved(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
  }
  void ended(std::vector<intptr_t> ids, std::vector<float> xs, std::vector<float> ys) {
    view.onTouchesEnded(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
  }

  unsigned int liveBefore = 0;
  TestGLView view{1024, 768};
  RecordingTouchDelegate delegate;
};

// Design 1024 x 768 on three frames under each policy; the touch
// conversion is checked at the design area's corners and inside.
TEST_F(CCEGLViewProtocolTest, PoliciesMapTheDesignAreaAndTouchesArriveInDesignUnits) {
  struct Case {
    float frameWidth, frameHeight;
    int policy;
    float scaleX, scaleY;
    CCRect viewPort;
    CCSize visibleSize;
    CCPoint visibleOrigin;
  };
  const float wide = 1136.f / 1024;
  const float narrow = 640.f / 768;
  const Case cases[] = {
      {1024, 768, kResolutionExactFit, 1, 1, CCRect(0, 0, 1024, 768), CCSize(1024, 768), CCPoint(0, 0)},
      {1024, 768, kResolutionNoBorder, 1, 1, CCRect(0, 0, 1024, 768), CCSize(1024, 768), CCPoint(0, 0)},
      {1024, 768, kResolutionShowAll, 1, 1, CCRect(0, 0, 1024, 768), CCSize(1024, 768), CCPoint(0, 0)},
      {2048, 1536, kResolutionExactFit, 2, 2, CCRect(0, 0, 2048, 1536), CCSize(1024, 768), CCPoint(0, 0)},
      {2048, 1536, kResolutionNoBorder, 2, 2, CCRect(0, 0, 2048, 1536), CCSize(1024, 768), CCPoint(0, 0)},
      {2048, 1536, kResolutionShowAll, 2, 2, CCRect(0, 0, 2048, 1536), CCSize(1024, 768), CCPoint(0, 0)},
      {1136, 640, kResolutionExactFit, wide, narrow, CCRect(0, 0, 1136, 640), CCSize(1024, 768),
       CCPoint(0, 0)},
      {1136, 640, kResolutionNoBorder, wide, wide, CCRect(0, -106, 1136, 852),
       CCSize(1024, 640 / wide), CCPoint(0, (768 - 640 / wide) / 2)},
      {1136, 640, kResolutionShowAll, narrow, narrow, CCRect((1136 - 1024 * narrow) / 2, 0, 1024 * narrow, 640),
       CCSize(1024, 768), CCPoint(0, 0)},
  };
  // Sizes up to 2048 in float: each quantity is a few roundings of half an
  // ulp (1.2e-4 at 2048) away from the exact value.
  const float tolerance = 1e-3f;
  intptr_t nextId = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight) + " policy " +
                 std::to_string(c.policy));
    view.setFrameSize(c.frameWidth, c.frameHeight);
    view.setDesignResolutionSize(1024, 768, c.policy);
    EXPECT_EQ(view.getResolutionPolicy(), c.policy);
    EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-6f);
    EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-6f);
    const CCRect& viewPort = view.getViewPortRect();
    EXPECT_NEAR(viewPort.origin.x, c.viewPort.origin.x, tolerance);
    EXPECT_NEAR(viewPort.origin.y, c.viewPort.origin.y, tolerance);
    EXPECT_NEAR(viewPort.size.width, c.viewPort.size.width, tolerance);
    EXPECT_NEAR(viewPort.size.height, c.viewPort.size.height, tolerance);
    EXPECT_NEAR(view.getVisibleSize().width, c.visibleSize.width, tolerance);
    EXPECT_NEAR(view.getVisibleSize().height, c.visibleSize.height, tolerance);
    EXPECT_NEAR(view.getVisibleOrigin().x, c.visibleOrigin.x, tolerance);
    EXPECT_NEAR(view.getVisibleOrigin().y, c.visibleOrigin.y, tolerance);

    // Begin, move and end one finger at design points through frame pixels.
    const CCPoint designPoints[] = {CCPoint(0, 0), CCPoint(1024, 768), CCPoint(300.5f, 123.25f)};
    auto pixelX = [&](const CCPoint& p) { return p.x * c.scaleX + c.viewPort.origin.x; };
    auto pixelY = [&](const CCPoint& p) { return p.y * c.scaleY + c.viewPort.origin.y; };
    const intptr_t id = nextId++;
    delegate.calls.clear();
    began({id}, {pixelX(designPoints[0])}, {pixelY(designPoints[0])});
    moved({id}, {pixelX(designPoints[1])}, {pixelY(designPoints[1])});
    ended({id}, {pixelX(designPoints[2])}, {pixelY(designPoints[2])});
    ASSERT_EQ(delegate.calls.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      ASSERT_EQ(delegate.calls[i].touches.size(), 1u);
      const SeenTouch& touch = delegate.calls[i].touches[0];
      EXPECT_EQ(touch.id, 0);
      EXPECT_EQ(touch.object, delegate.calls[0].touches[0].object) << "one touch object for the finger";
      EXPECT_NEAR(touch.point.x, designPoints[i].x, tolerance) << delegate.calls[i].phase;
      EXPECT_NEAR(touch.point.y, designPoints[i].y, tolerance) << delegate.calls[i].phase;
      if (i > 0) {
        EXPECT_NEAR(touch.previous.x, designPoints[i - 1].x, tolerance);
        EXPECT_NEAR(touch.previous.y, designPoints[i - 1].y, tolerance);
      }
    }
  }
  EXPECT_EQ(CCObject::liveObjectCount(), liveBefore) << "lifted touches are freed";
}

TEST_F(CCEGLViewProtocolTest, ASixthFingerIsIgnoredForItsWholeLife) {
  began({10, 11, 12, 13, 14, 15}, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0});
  ASSERT_EQ(delegate.calls.size(), 1u);
  EXPECT_EQ(delegate.idsOfCall(0), (std::vector<int>{0, 1, 2, 3, 4}));
  ended({12}, {3}, {0});
  EXPECT_EQ(delegate.idsOfCall(1), (std::vector<int>{2}));
  moved({15}, {9}, {9});
  ended({15}, {9}, {9});
  EXPECT_EQ(delegate.calls.size(), 3u) << "no move for the sixth finger";
  EXPECT_EQ(delegate.calls[2].phase, "ended");
  EXPECT_TRUE(delegate.calls[2].touches.empty()) << "an end of untracked fingers is an empty set";
  ended({10, 11, 13, 14}, {0, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_EQ(CCObject::liveObjectCount(), liveBefore);
}

TEST_F(CCEGLViewProtocolTest, ANewFingerTakesTheLowestFreeSlot) {
  began({1, 2, 3}, {0, 0, 0}, {0, 0, 0});
  ended({2}, {0}, {0});
  began({4}, {0}, {0});
  EXPECT_EQ(delegate.idsOfCall(2), (std::vector<int>{1}));
  began({1}, {5}, {5});
  EXPECT_EQ(delegate.calls.size(), 3u) << "a began for a finger already down is ignored";
  moved({1, 99, 3}, {7, 7, 8}, {7, 7, 8});
  EXPECT_EQ(delegate.idsOfCall(3), (std::vector<int>{0, 2})) << "untracked ids are skipped";
  ended({1, 3, 4}, {0, 0, 0}, {0, 0, 0});
}

TEST_F(CCEGLViewProtocolTest, PointerWideIdsAreDistinctTouches) {
  // Two platform touches whose ids differ only above the low 32 bits.
  const intptr_t low = 0x1234;
  const intptr_t high = static_cast<intptr_t>((static_cast<uint64_t>(1) << 40) | 0x1234);
  began({low, high}, {1, 2}, {1, 2});
  EXPECT_EQ(delegate.idsOfCall(0), (std::vector<int>{0, 1}));
  ended({high}, {2}, {2});
  EXPECT_EQ(delegate.idsOfCall(1), (std::vector<int>{1}));
  ended({low}, {1}, {1});
}

TEST_F(CCEGLViewProtocolTest, WithoutADelegateTouchesAreDropped) {
  began({1}, {0}, {0});
  view.setTouchDelegate(nullptr);
  began({2}, {0}, {0});
  moved({1, 2}, {0, 0}, {0, 0});
  ended({1, 2}, {0, 0}, {0, 0});
  view.setTouchDelegate(&delegate);
  began({3}, {0}, {0});
  ASSERT_EQ(delegate.calls.size(), 2u);
  EXPECT_EQ(delegate.idsOfCall(1), (std::vector<int>{0})) << "the finger lifted meanwhile freed its slot";
  ended({3}, {0}, {0});
  EXPECT_EQ(CCObject::liveObjectCount(), liveBefore);
}

// Positions without a finite design point: pixels that are not a number or
// infinite, and any pixel of a frame without a size (a scale of 0).
TEST_F(CCEGLViewProtocolTest, APositionWithoutAFiniteDesignPointNeverBecomesATouch) {
  struct Case {
    const char* name;
    float frameWidth, frameHeight;
    float x, y;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"not a number x", 1024, 768, nan, 40},  {"not a number y", 1024, 768, 30, nan},
      {"infinite x", 1024, 768, inf, 40},      {"minus infinite y", 1024, 768, 30, -inf},
      {"frame without a size", 0, 0, 30, 40},
  };
  const auto frame = [this](float width, float height) {
    view.setFrameSize(width, height);
    view.setDesignResolutionSize(1024, 768, kResolutionExactFit);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate.calls.clear();
    frame(c.frameWidth, c.frameHeight);
    began({1}, {c.x}, {c.y});
    EXPECT_TRUE(delegate.calls.empty()) << "no finger goes down there";
    // A finger down at a finite point keeps it through a move and a lift
    // there.
    frame(1024, 768);
    began({2}, {30}, {40});
    frame(c.frameWidth, c.frameHeight);
    moved({2}, {c.x}, {c.y});
    ended({2}, {c.x}, {c.y});
    ASSERT_EQ(delegate.calls.size(), 2u) << "no move";
    EXPECT_EQ(delegate.idsOfCall(0), (std::vector<int>{0})) << "the refused finger took no slot";
    ASSERT_EQ(delegate.calls[1].phase, "ended");
    ASSERT_EQ(delegate.calls[1].touches.size(), 1u);
    EXPECT_EQ(delegate.calls[1].touches[0].point.x, 30);
    EXPECT_EQ(delegate.calls[1].touches[0].point.y, 40);
    ended({1}, {30}, {40});
    EXPECT_TRUE(delegate.calls[2].touches.empty()) << "finger 1 was never down";
  }
  EXPECT_EQ(CCObject::liveObjectCount(), liveBefore);
}

TEST_F(CCEGLViewProtocolTest, ViewportAndScissorConvertDesignUnitsToPixels) {
  view.setFrameSize(1136, 640);
  view.setDesignResolutionSize(1024, 768, kResolutionNoBorder);
  view.setViewPortInPoints(0, 0, 1024, 768);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], -106);
  EXPECT_EQ(viewport[2], 1136);
  EXPECT_EQ(viewport[3], 852);

  view.setScissorInPoints(100, 200, 300, 150);
  GLint box[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  const float scale = 1136.f / 1024;
  EXPECT_EQ(box[0], static_cast<int>(100 * scale));
  EXPECT_EQ(box[1], static_cast<int>(200 * scale - 106));
  EXPECT_EQ(box[2], static_cast<int>(300 * scale));
  EXPECT_EQ(box[3], static_cast<int>(150 * scale));
  // Back in design units, off by at most the truncation to whole pixels.
  const CCRect back = view.getScissorBox();
  EXPECT_NEAR(back.origin.x, 100, 1 / scale);
  EXPECT_NEAR(back.origin.y, 200, 1 / scale);
  EXPECT_NEAR(back.size.width, 300, 1 / scale);
  EXPECT_NEAR(back.size.height, 150, 1 / scale);

  EXPECT_FALSE(view.isScissorTestOn());
  glEnable(GL_SCISSOR_TEST);
  EXPECT_TRUE(view.isScissorTestOn());
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, 256, 256);
  glScissor(0, 0, 256, 256);
}

TEST_F(CCEGLViewProtocolTest, AZeroDesignSizeChangesNothing) {
  view.setFrameSize(2048, 1536);
  view.setDesignResolutionSize(1024, 768, kResolutionShowAll);
  view.setDesignResolutionSize(0, 300, kResolutionExactFit);
  EXPECT_EQ(view.getDesignResolutionSize().width, 1024);
  EXPECT_EQ(view.getScaleX(), 2);
  EXPECT_EQ(view.getResolutionPolicy(), kResolutionShowAll);
}

TEST_F(CCEGLViewProtocolTest, ViewTitleIsKeptToFiftyCharacters) {
  view.setViewTitle("game");
  view.setViewTitle("");
  view.setViewTitle(nullptr);
  EXPECT_EQ(view.getViewName(), "game");
  const std::string longName(80, 'x');
  view.setViewTitle(longName.c_str());
  EXPECT_EQ(view.getViewName(), std::string(50, 'x'));
}

}  // namespace
}  // namespace gx::test
