// Actions played backwards, by a speed action of -1 or a time scale of -1:
// each kind goes back to where the README says, and holds there, a number
// at every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "actions/StageTest.h"
#include "engine/actions/CCActionCatmullRom.h"
#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCEaseExponential.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/actions/CCSpeed.h"
#include "engine/core/CCNode.h"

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

INSTANTIATE_TEST_SUITE_P(Ways, PlayedBackwardsTest,
                         ::testing::Values(Backwards::kSpeed, Backwards::kTimeScale),
                         [](const ::testing::TestParamInfo<Backwards>& info) {
                           return info.param == Backwards::kSpeed ? "Speed" : "TimeScale";
                         });

}  // namespace
}  // namespace gx
