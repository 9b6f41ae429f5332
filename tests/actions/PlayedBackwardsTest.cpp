// Actions played backwards, by a speed action of -1 or a time scale of -1:
// each kind goes back to where the README says, and holds there, a number
// at every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "actions/StageTest.h"
#include "engine/actions/CCActionCatmullRom.h"
#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCEaseBack.h"
#include "engine/actions/CCEaseExponential.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/actions/CCSpeed.h"
#include "engine/actions/CCTintTo.h"
#include "engine/core/CCNode.h"
#include "engine/rendering/CCAnimation.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCTexture2D.h"
#include "support/GLTestContext.h"

namespace gx {
namespace {

CCPointArray* splinePoints() {
  CCPointArray* points = CCPointArray::create(3);
  points->addControlPoint(CCPoint(0, 0));
  points->addControlPoint(CCPoint(60, 80));
  points->addControlPoint(CCPoint(120, 0));
  return points;
}

struct Kind {
  const char* name;
  std::function<CCActionInterval*()> make;
  // Where the node holds once played back past the start: the start of the
  // child or repetition it was in (44 frames in, 0.733 s).
  CCPoint holds;
};

const Kind kKinds[] = {
    {"Move", [] { return CCMoveBy::create(1, CCPoint(120, 0)); }, CCPoint(0, 0)},
    {"EasedMove", [] { return CCEaseOut::create(CCMoveTo::create(1, CCPoint(120, 0)), 2); },
     CCPoint(0, 0)},
    // Wait, then slide in: back before the slide's start, at its start.
    {"WaitThenSlideIn",
     [] {
       return CCSequence::createWithTwoActions(
           CCDelayTime::create(0.5f), CCEaseOut::create(CCMoveTo::create(1, CCPoint(120, 0)), 2));
     },
     CCPoint(0, 0)},
    // Right, then up: back at the second move's start, not the first's.
    {"RightThenUp",
     [] {
       return CCSequence::createWithTwoActions(CCMoveBy::create(0.5f, CCPoint(60, 0)),
                                               CCMoveBy::create(0.5f, CCPoint(0, 60)));
     },
     CCPoint(60, 0)},
    {"Spawn",
     [] {
       return CCSpawn::createWithTwoActions(CCMoveBy::create(1, CCPoint(120, 0)),
                                            CCRotateBy::create(0.5f, 90));
     },
     CCPoint(0, 0)},
    // Repetitions of 0.25 s: the third (from 0.5 s) goes back to its start.
    {"RepeatOfARateEase",
     [] { return CCRepeat::create(CCEaseIn::create(CCMoveBy::create(0.25f, CCPoint(30, 0)), 2), 4); },
     CCPoint(60, 0)},
    {"RepeatOfAnExponentialEase",
     [] {
       return CCRepeat::create(CCEaseExponentialOut::create(CCMoveBy::create(0.25f, CCPoint(30, 0))),
                               4);
     },
     CCPoint(60, 0)},
    {"RepeatOfASpline", [] { return CCRepeat::create(CCCatmullRomTo::create(0.5f, splinePoints()), 2); },
     CCPoint(0, 0)},
    {"RepeatForever",
     [] { return CCRepeatForever::create(CCMoveBy::create(0.25f, CCPoint(30, 0))); }, CCPoint(60, 0)},
    // A back-out ease is past 1 at 0.733 s: the repeat has ended every pass
    // and stays at its end.
    {"EasedRepeatPastItsEnd",
     [] { return CCEaseBackOut::create(CCRepeat::create(CCMoveBy::create(0.25f, CCPoint(75, 0)), 4)); },
     CCPoint(300, 0)},
};

enum class Backwards { kSpeed, kTimeScale };

class PlayedBackwardsTest : public test::StageTest,
                            public ::testing::WithParamInterface<Backwards> {
 protected:
  void TearDown() override {
    CCDirector::sharedDirector()->getScheduler()->setTimeScale(1);
    StageTest::TearDown();
  }
  // Runs `action` on a new node, by way of a speed action when that is how
  // it is played back; answers the speed action or null.
  CCSpeed* run(CCNode* node, CCActionInterval* action) {
    stage->addChild(node);
    if (GetParam() == Backwards::kTimeScale) {
      node->runAction(action);
      return nullptr;
    }
    CCSpeed* speed = CCSpeed::create(action, 1);
    node->runAction(speed);
    return speed;
  }
  void playBackwards(CCSpeed* speed) {
    if (speed) {
      speed->setSpeed(-1);
    } else {
      CCDirector::sharedDirector()->getScheduler()->setTimeScale(-1);
    }
  }
  void playForward(CCSpeed* speed) {
    if (speed) {
      speed->setSpeed(1);
    } else {
      CCDirector::sharedDirector()->getScheduler()->setTimeScale(1);
    }
  }
};

TEST_P(PlayedBackwardsTest, EachKindGoesBackToWhereItsChildStartedAndHolds) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    CCNode* node = CCNode::create();
    CCSpeed* speed = run(node, kind.make());
    for (int f = 0; f < 45; ++f) frame();
    playBackwards(speed);
    for (int f = 0; f < 90; ++f) {
      frame();
      ASSERT_TRUE(std::isfinite(node->getPositionX()) && std::isfinite(node->getPositionY()))
          << "frame " << f;
    }
    // A move's start and end are exact; nothing is summed into them.
    EXPECT_EQ(node->getPositionX(), kind.holds.x);
    EXPECT_EQ(node->getPositionY(), kind.holds.y);
    EXPECT_EQ(node->numberOfRunningActions(), 1u) << "not done";
    playForward(speed);
    node->removeFromParent();
  }
}

// Played forward again, a sequence stands at its child's start until its
// time is back there: first the time played back below its start, then
// the earlier children's time.
TEST_P(PlayedBackwardsTest, PlayedForwardAgainASequenceMakesUpItsTimeFirst) {
  CCNode* node = CCNode::create();
  CCSpeed* speed = run(node, CCSequence::createWithTwoActions(CCMoveBy::create(0.5f, CCPoint(60, 0)),
                                                              CCMoveBy::create(0.5f, CCPoint(0, 60))));
  for (int f = 0; f < 45; ++f) frame();  // 44 frames of time
  playBackwards(speed);
  for (int f = 0; f < 60; ++f) frame();  // 16 below the start
  playForward(speed);
  // The sequence's time is a float sum of at most 156 frame times, each
  // addition within 3e-8 s below 1 s: 4.7e-6 s, 5.6e-4 points at the second
  // move's 120 a second.
  const float slack = 1e-3f;
  for (int f = 0; f < 46; ++f) frame();  // at 0.5 s again
  EXPECT_NEAR(node->getPositionY(), 0, slack);
  EXPECT_EQ(node->getPositionX(), 60);
  for (int f = 0; f < 6; ++f) frame();  // 0.6 s: 0.2 of the way up
  EXPECT_NEAR(node->getPositionY(), 12, slack);
}

// Every shape the README names, played back from 0.733 s, on every property
// an action changes: each action goes back to the start of the part it is
// playing (a sequence's child, a repetition, and within a repetition what
// that action does alone), and an action a spawn ended stays at its end.
TEST_P(PlayedBackwardsTest, EveryShapeHoldsWhereTheReadmeSaysOnEveryProperty) {
  ASSERT_NE(test::sharedGLContext(), nullptr);  // the sprites' textures
  CCDirector::sharedDirector()->setContentScaleFactor(1);
  // Four frames, 4 texels wide each, side by side; a frame is known by the
  // x of its rect.
  const std::vector<unsigned char> pixels(16 * 4 * 4, 255);
  CCTexture2D* texture = new CCTexture2D();
  texture->autorelease();
  ASSERT_TRUE(texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 4,
                                    CCSize(16, 4)));
  const auto frameAt = [texture](int i) {
    return CCSpriteFrame::createWithTexture(texture, CCRect(4.0f * i, 0, 4, 4));
  };

  using Leaf = std::function<CCFiniteTimeAction*(float, int)>;
  struct Property {
    const char* name;
    // The k-th action (from 0) of a shape, lasting `d`.
    Leaf leaf;
    std::function<float(CCSprite*)> read;
    // Where it holds in each shape below, in order.
    float holds[8];
  };
  const Property properties[] = {
      {"Position", [](float d, int) { return CCMoveBy::create(d, CCPoint(30, 0)); },
       [](CCSprite* s) { return s->getPositionX(); }, {0, 30, 0, 30, 60, 90, 60, 90}},
      {"Rotation", [](float d, int) { return CCRotateBy::create(d, 30); },
       [](CCSprite* s) { return s->getRotation(); }, {0, 30, 0, 30, 60, 90, 60, 90}},
      {"Scale", [](float d, int) { return CCScaleBy::create(d, 2); },
       [](CCSprite* s) { return s->getScale(); }, {1, 2, 1, 2, 4, 8, 4, 8}},
      // Out then in: every repetition of a fade out starts at 255.
      {"Opacity",
       [](float d, int k) -> CCFiniteTimeAction* {
         if (k == 0) return CCFadeOut::create(d);
         return CCFadeIn::create(d);
       },
       [](CCSprite* s) { return s->getOpacity(); }, {255, 0, 255, 0, 255, 0, 255, 0}},
      {"Colour", [](float d, int) { return CCTintBy::create(d, -40, 0, 0); },
       [](CCSprite* s) { return s->getColor().r; }, {255, 215, 255, 215, 175, 135, 175, 135}},
      // The k-th animation shows frames 2k and 2k + 1.
      {"Frame",
       [frameAt](float d, int k) {
         CCAnimation* animation = CCAnimation::create();
         animation->addSpriteFrame(frameAt(2 * k));
         animation->addSpriteFrame(frameAt(2 * k + 1));
         animation->setDelayPerUnit(d / 2);
         return CCAnimate::create(animation);
       },
       [](CCSprite* s) { return s->getTextureRect().origin.x / 4; }, {0, 2, 0, 1, 0, 2, 0, 2}},
  };
  struct Shape {
    const char* name;
    std::function<CCActionInterval*(const Leaf&)> make;
  };
  const Shape shapes[] = {
      {"Single", [](const Leaf& leaf) { return static_cast<CCActionInterval*>(leaf(1, 0)); }},
      {"Sequence",
       [](const Leaf& leaf) { return CCSequence::createWithTwoActions(leaf(0.5f, 0), leaf(0.5f, 1)); }},
      {"Spawn",
       [](const Leaf& leaf) { return CCSpawn::createWithTwoActions(leaf(1, 0), CCDelayTime::create(0.5f)); }},
      // The action ended at 0.5 s, before the spawn is played back.
      {"SpawnOfAShorterAction",
       [](const Leaf& leaf) { return CCSpawn::createWithTwoActions(leaf(0.5f, 0), CCDelayTime::create(1)); }},
      // Passes of 0.25 s: the third, from 0.5 s, goes back to its start.
      {"Repeat", [](const Leaf& leaf) { return CCRepeat::create(leaf(0.25f, 0), 4); }},
      // Passes of 0.5 s: the second's second child, from 0.7 s, goes back to
      // its start.
      {"RepeatOfASequence",
       [](const Leaf& leaf) {
         return CCRepeat::create(CCSequence::createWithTwoActions(leaf(0.2f, 0), leaf(0.3f, 1)), 2);
       }},
      {"RepeatForever",
       [](const Leaf& leaf) {
         return CCRepeatForever::create(static_cast<CCActionInterval*>(leaf(0.25f, 0)));
       }},
      // The coin that bobs: the same passes as above, forever.
      {"RepeatForeverOfASequence",
       [](const Leaf& leaf) {
         return CCRepeatForever::create(CCSequence::createWithTwoActions(leaf(0.2f, 0), leaf(0.3f, 1)));
       }},
  };
  for (const Property& property : properties) {
    for (size_t i = 0; i < std::size(shapes); ++i) {
      SCOPED_TRACE(std::string(shapes[i].name) + " of " + property.name);
      CCSprite* sprite = CCSprite::createWithSpriteFrame(frameAt(0));
      CCSpeed* speed = run(sprite, shapes[i].make(property.leaf));
      for (int f = 0; f < 45; ++f) frame();
      playBackwards(speed);
      for (int f = 0; f < 90; ++f) frame();
      // Ends of moves, turns, doublings and tints are exact.
      EXPECT_EQ(property.read(sprite), property.holds[i]);
      EXPECT_EQ(sprite->numberOfRunningActions(), 1u) << "not done";
      playForward(speed);
      sprite->removeFromParent();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, PlayedBackwardsTest,
                         ::testing::Values(Backwards::kSpeed, Backwards::kTimeScale),
                         [](const ::testing::TestParamInfo<Backwards>& info) {
                           return info.param == Backwards::kSpeed ? "Speed" : "TimeScale";
                         });

}  // namespace
}  // namespace gx
