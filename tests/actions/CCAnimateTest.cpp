#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCFlipX.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPoolManager.h"
#include "engine/rendering/CCAnimation.h"
#include "engine/rendering/CCAnimationFrame.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCTexture2D.h"
#include "support/GLTestContext.h"

namespace gx {
namespace {

// Sprites on the real GL context; four frames, 4 points wide each, side by
// side on one 16 x 4 texture. A frame is known by the x of its rect.
class CCAnimateTest : public test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    CCDirector::sharedDirector()->setContentScaleFactor(1);
    const std::vector<unsigned char> pixels(16 * 4 * 4, 255);
    texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 4,
                                      CCSize(16, 4)));
    for (int i = 0; i < 4; ++i) {
      frames.push_back(CCSpriteFrame::createWithTexture(texture, CCRect(4.0f * i, 0, 4, 4)));
    }
    sprite = CCSprite::createWithSpriteFrame(frames[0]);
    sprite->setDisplayFrame(CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 2, 2)));
  }
  void TearDown() override {
    CCPoolManager::purgePoolManager();
    texture->release();
    GLTest::TearDown();
  }

  // An animation of the frames with the given delay units, 0.1 s a unit.
  CCAnimation* animation(const std::vector<float>& units, unsigned int loops = 1) {
    CCAnimation* result = CCAnimation::create();
    for (size_t i = 0; i < units.size(); ++i) {
      result->addSpriteFrame(frames[i]);
      static_cast<CCAnimationFrame*>(result->getFrames()->lastObject())->setDelayUnits(units[i]);
    }
    CCArray* copy = CCArray::createWithArray(result->getFrames());
    result->setFrames(copy);  // sums the delay units again
    result->setDelayPerUnit(0.1f);
    result->setLoops(loops);
    return result;
  }
  // The frame shown: the x of its rect, -1 for the starting 2 x 2 frame.
  float shown() const {
    return sprite->getTextureRect().size.width == 2 ? -1 : sprite->getTextureRect().origin.x / 4;
  }

  CCTexture2D* texture = nullptr;
  std::vector<CCSpriteFrame*> frames;
  CCSprite* sprite = nullptr;
};

TEST_F(CCAnimateTest, FramesShowAtTheirSplitPoints) {
  // Units 1, 1, 2, 1: frames start at 0, 0.2, 0.4 and 0.8 of the pass.
  CCAnimate* animate = CCAnimate::create(animation({1, 1, 2, 1}));
  EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
  animate->startWithTarget(sprite);
  std::vector<float> seen;
  for (float t : {0.0f, 0.25f, 0.5f, 0.79f, 1.0f}) {
    animate->update(t);
    seen.push_back(shown());
  }
  EXPECT_EQ(seen, (std::vector<float>{0, 1, 2, 2, 3}));
}

TEST_F(CCAnimateTest, ALongFrameSkipsNoFrameAndLoopsRestart) {
  CCAnimate* animate = CCAnimate::create(animation({1, 1, 1, 1}, 2));
  animate->startWithTarget(sprite);
  animate->update(0.3f);
  EXPECT_EQ(shown(), 2);
  animate->update(0.55f);  // second pass, at 0.1 of it
  EXPECT_EQ(shown(), 0);
  animate->update(1);
  EXPECT_EQ(shown(), 3);
}

// Played back (a negative speed), an animation shows the frame of its
// progress again, in an earlier pass too, down to its first frame.
TEST_F(CCAnimateTest, PlayedBackItShowsEarlierFramesDownToTheFirst) {
  CCAnimate* animate = CCAnimate::create(animation({1, 1, 1, 1}, 2));
  animate->startWithTarget(sprite);
  std::vector<float> seen;
  // Passes of 0.5: 0.9 is 0.8 of the second, 0.6 0.2 of it, 0.3 0.6 of the
  // first.
  for (float t : {0.9f, 0.6f, 0.3f, 0.0f, 0.3f, 1.0f}) {
    animate->update(t);
    seen.push_back(shown());
  }
  EXPECT_EQ(seen, (std::vector<float>{3, 0, 2, 0, 2, 3}));
}

// Under an overshooting ease: a progress before the start, however many
// loops it spans, shows the first frame; one past the end the last.
TEST_F(CCAnimateTest, AProgressOutsideItsTimeShowsTheFirstOrLastFrame) {
  CCAnimate* animate = CCAnimate::create(animation({1, 1, 1, 1}, 4));
  animate->startWithTarget(sprite);
  std::vector<float> seen;
  for (float t : {-0.7f, 0.6f, 1.3f, -0.2f}) {
    animate->update(t);
    seen.push_back(shown());
  }
  EXPECT_EQ(seen, (std::vector<float>{0, 1, 3, 0}));
}

TEST_F(CCAnimateTest, RestoresTheOriginalFrameWhenAskedOnly) {
  CCAnimation* restoring = animation({1, 1});
  restoring->setRestoreOriginalFrame(true);
  CCAnimate* animate = CCAnimate::create(restoring);
  animate->startWithTarget(sprite);
  animate->update(0.6f);
  EXPECT_EQ(shown(), 1);
  animate->stop();
  EXPECT_EQ(shown(), -1) << "stopped early, the frame of the start is back";

  CCAnimate* keeping = CCAnimate::create(animation({1, 1}));
  keeping->startWithTarget(sprite);
  keeping->update(1);
  keeping->stop();
  EXPECT_EQ(shown(), 1);
}

TEST_F(CCAnimateTest, ReversePlaysTheFramesLastFirst) {
  CCAnimation* forward = animation({1, 2, 1}, 3);
  forward->setRestoreOriginalFrame(true);
  auto* back = static_cast<CCAnimate*>(CCAnimate::create(forward)->reverse());
  EXPECT_EQ(back->getAnimation()->getLoops(), 3u);
  EXPECT_FLOAT_EQ(back->getAnimation()->getDelayPerUnit(), 0.1f);
  EXPECT_TRUE(back->getAnimation()->getRestoreOriginalFrame());
  CCAnimation* once = animation({1, 2, 1});
  back = static_cast<CCAnimate*>(CCAnimate::create(once)->reverse());
  back->startWithTarget(sprite);
  std::vector<float> seen;
  for (float t : {0.0f, 0.3f, 0.8f}) {
    back->update(t);
    seen.push_back(shown());
  }
  EXPECT_EQ(seen, (std::vector<float>{2, 1, 0}));
}

TEST_F(CCAnimateTest, FramesAddedAfterCreationPlayFromTheNextStart) {
  CCAnimation* growing = animation({1, 1});
  CCAnimate* animate = CCAnimate::create(growing);
  animate->startWithTarget(sprite);
  growing->addSpriteFrame(frames[2]);
  animate->update(1);
  EXPECT_EQ(shown(), 1) << "a frame added while running is not reached";
  animate->startWithTarget(sprite);
  animate->update(1);
  EXPECT_EQ(shown(), 2);
}

TEST_F(CCAnimateTest, CopiesPlayTheirOwnAnimation) {
  CCAnimate* animate = CCAnimate::create(animation({1, 1, 1}));
  auto* copy = static_cast<CCAnimate*>(animate->copy());
  EXPECT_NE(copy->getAnimation(), animate->getAnimation());
  EXPECT_FLOAT_EQ(copy->getDuration(), animate->getDuration());
  copy->startWithTarget(sprite);
  copy->update(0.5f);
  EXPECT_EQ(shown(), 1);
  copy->release();
}

TEST_F(CCAnimateTest, NodesThatAreNoSpriteAreLeftAlone) {
  CCNode* node = CCNode::create();
  CCAnimation* restoring = animation({1, 1});
  restoring->setRestoreOriginalFrame(true);
  CCAnimate* animate = CCAnimate::create(restoring);
  animate->startWithTarget(node);
  animate->update(0.5f);
  animate->stop();
  CCFlipX* flip = CCFlipX::create(true);
  flip->startWithTarget(node);
  flip->step(0);
  EXPECT_EQ(CCAnimate::create(nullptr), nullptr);
}

TEST_F(CCAnimateTest, FlipsAndTheirReverses) {
  CCFlipX* flipX = CCFlipX::create(true);
  flipX->startWithTarget(sprite);
  flipX->step(0);
  EXPECT_TRUE(sprite->isFlipX());
  CCFiniteTimeAction* back = flipX->reverse();
  back->startWithTarget(sprite);
  back->step(0);
  EXPECT_FALSE(sprite->isFlipX());

  auto* flipY = static_cast<CCFlipY*>(CCFlipY::create(true)->copy());
  flipY->startWithTarget(sprite);
  flipY->step(0);
  EXPECT_TRUE(sprite->isFlipY());
  flipY->release();
}

}  // namespace
}  // namespace gx
