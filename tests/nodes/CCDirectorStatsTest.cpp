#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "ParticleDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCLabelTTF.h"
#include "engine/nodes/CCScene.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/GLCalls.h"
#include "support/ManualClock.h"
#include "support/TestGLView.h"

namespace gx::test {
namespace {

class CCDirectorStatsTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    kmGLFreeAll();
    useView(1024, 768);
    director = CCDirector::sharedDirector();
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
  }

  void tick() {
    clock.advanceSeconds(1.0 / 60);
    director->mainLoop();
  }

  // A scene of `sprites` opaque grey squares, each one draw call.
  CCScene* greyScene(int sprites) {
    CCScene* scene = CCScene::create();
    CCTexture2D* texture = rawTexture({60, 60, 60, 255}, true);
    for (int i = 0; i < sprites; ++i) {
      CCSprite* sprite = CCSprite::createWithTexture(texture);
      sprite->setScale(600);
      sprite->setPosition(CCPoint(128, 128));
      scene->addChild(sprite);
    }
    return scene;
  }

  ManualClock clock;
  CCDirector* director = nullptr;
};

constexpr CCDirectorStatsLabel kDrawOrder[] = {
    kCCStatsDrawCalls,     kCCStatsFrameRate,  kCCStatsSecondsPerFrame, kCCStatsVisibilityTests,
    kCCStatsSequenceSteps, kCCStatsSpawnSteps, kCCStatsPeak};

TEST_F(CCDirectorStatsTest, SevenLabelsDrawnAfterTheSceneShowTheSceneDrawCalls) {
  director->setDisplayStats(true);
  for (int i = 0; i < kCCStatsLabelCount; ++i) {
    CCLabelTTF* label = director->getStatsLabel(static_cast<CCDirectorStatsLabel>(i));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontSize(), 57);  // whole part of 768 / 320 x 24
  }
  CCLabelTTF* frameRate = director->getStatsLabel(kCCStatsFrameRate);
  EXPECT_STREQ(frameRate->getString(), "00.0");
  EXPECT_EQ(frameRate->getPosition().y, frameRate->getContentSize().height / 2);
  CCLabelTTF* secondsPerFrame = director->getStatsLabel(kCCStatsSecondsPerFrame);
  EXPECT_EQ(secondsPerFrame->getPosition().y, secondsPerFrame->getContentSize().height * 3 / 2);

  director->runWithScene(greyScene(3));
  // All labels stand on one spot, each in its own colour, drawn without
  // blending: where they overlap, the last drawn covers the others. Hiding
  // the last each frame brings the one drawn before it to the top.
  const ccColor3B colors[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {255, 255, 0},
                              {0, 255, 255}, {255, 0, 255}, {255, 255, 255}};
  for (int k = 0; k < kCCStatsLabelCount; ++k) {
    CCLabelTTF* label = director->getStatsLabel(kDrawOrder[k]);
    label->setPosition(CCPoint(128, 128));
    label->setColor(colors[k]);
    label->setBlendFunc(ccBlendFunc{GL_ONE, GL_ZERO});
  }
  for (int top = kCCStatsLabelCount - 1; top >= 0; --top) {
    SCOPED_TRACE(top);
    tick();
    std::vector<Rgba> frame(256 * 256);
    gl::readPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    // Inside the smallest label's box around (128, 128): only the top
    // label's tint (its zero channels stay zero), some of it fully inked.
    bool inked = false;
    for (int y = 120; y < 136; ++y) {
      for (int x = 118; x < 138; ++x) {
        const Rgba& p = frame[y * 256 + x];
        for (int c = 0; c < 3; ++c) {
          const uint8_t channel = c == 0 ? colors[top].r : c == 1 ? colors[top].g : colors[top].b;
          if (channel == 0) {
            EXPECT_EQ(p[c], 0) << x << "," << y;
          }
        }
        if (p[0] == colors[top].r && p[1] == colors[top].g && p[2] == colors[top].b) inked = true;
      }
    }
    EXPECT_TRUE(inked);
    // Nothing of the grey scene shows through the label's box.
    EXPECT_NE(frame[128 * 256 + 128][0], 60);
    director->getStatsLabel(kDrawOrder[top])->setVisible(false);
  }

  // 7 frames so far, each 16667 us on the clock; the texts refresh at the
  // 30th (0.50001 s > 0.5 s), with the scene's 3 draw calls of that frame.
  for (int i = 0; i < 22; ++i) tick();
  EXPECT_STREQ(director->getStatsLabel(kCCStatsDrawCalls)->getString(), "000");
  tick();
  EXPECT_STREQ(director->getStatsLabel(kCCStatsDrawCalls)->getString(), "   3");
  EXPECT_STREQ(frameRate->getString(), "60.0");
}

TEST_F(CCDirectorStatsTest, LabelsAreRebuiltForANewScaleOrDesignSizeAndGoWithThePurge) {
  director->setDisplayStats(true);
  CCLabelTTF* first = director->getStatsLabel(kCCStatsFrameRate);
  first->retain();
  director->setContentScaleFactor(2);
  EXPECT_NE(director->getStatsLabel(kCCStatsFrameRate), first);
  first->release();
  director->setContentScaleFactor(1);
  m_view->setDesignResolutionSize(480, 320, kResolutionShowAll);
  EXPECT_EQ(director->getStatsLabel(kCCStatsPeak)->getFontSize(), 24);
  director->setDisplayStats(false);
  EXPECT_NE(director->getStatsLabel(kCCStatsPeak), nullptr);
  director->setDisplayStats(true);
  EXPECT_EQ(director->getStatsLabel(kCCStatsPeak)->getFontSize(), 24);
}

// A window no int measures (a design size a script set) saturates: the
// labels' font and the director's own render textures take the nearest
// int (NaN as 0), and a render texture of such a side is refused.
TEST_F(CCDirectorStatsTest, WindowSizesNoIntHoldsSaturate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  director->setDisplayStats(true);
  const struct {
    float side, fontSize;
  } cases[] = {{inf, 2147483648.0f}, {-inf, -2147483648.0f}, {nan, 0}};
  testing::internal::CaptureStdout();
  for (const auto& c : cases) {
    m_view->setDesignResolutionSize(c.side, c.side, kResolutionExactFit);
    EXPECT_EQ(director->getStatsLabel(kCCStatsPeak)->getFontSize(), c.fontSize) << c.side;
    EXPECT_EQ(director->screenRenderTexture(), nullptr) << c.side;
    if (!(c.side > 0)) EXPECT_EQ(director->glowRenderTexture(CCSize(c.side, 8)), nullptr) << c.side;
  }
  testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace gx::test
