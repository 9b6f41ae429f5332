#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "actions/TestActions.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCSpeed.h"
#include "engine/core/CCNode.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

using test::ProgressAction;

class CCSpeedTest : public test::EngineTest {};

TEST_F(CCSpeedTest, FactorScalesTheInnerActionsTime) {
  struct Case {
    float speed;
    std::vector<float> frames;
    std::vector<float> progress;
    bool done;
  };
  const Case cases[] = {
      {2, {0, 0.25f, 0.25f}, {0, 0.5f, 1}, true},
      {0, {0, 1, 1}, {0, 0, 0}, false},
      {0.5f, {0, 1, 1}, {0, 0.5f, 1}, true},
      // Made to play backwards: it holds at its start, not done.
      {-1, {0, 1, 1}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    ProgressAction* inner = ProgressAction::create(1);
    CCSpeed* speed = CCSpeed::create(inner, c.speed);
    CCNode* node = CCNode::create();
    speed->startWithTarget(node);
    EXPECT_EQ(inner->getTarget(), node);
    for (float dt : c.frames) {
      speed->step(dt);
    }
    EXPECT_EQ(inner->progress, c.progress);
    EXPECT_EQ(speed->isDone(), c.done);
    EXPECT_EQ(speed->isDone(), inner->isDone());
    speed->stop();
    EXPECT_EQ(inner->getTarget(), nullptr);
    EXPECT_EQ(speed->getTarget(), nullptr);
  }
}

TEST_F(CCSpeedTest, NewFactorTakesEffectAtTheNextStep) {
  ProgressAction* inner = ProgressAction::create(4);
  CCSpeed* speed = CCSpeed::create(inner, 1);
  speed->startWithTarget(CCNode::create());
  speed->step(0);
  speed->step(1);
  speed->setSpeed(3);
  speed->step(1);
  EXPECT_EQ(inner->progress, (std::vector<float>{0, 0.25f, 1}));
}

// A replay scrubbed: played forward, then backwards past its start, where
// it holds, not done, then forward again: the time it was played back
// below its start is played forward first.
TEST_F(CCSpeedTest, ANegativeFactorPlaysBackwardsAndHoldsAtTheStart) {
  ProgressAction* inner = ProgressAction::create(4);
  CCSpeed* speed = CCSpeed::create(inner, 1);
  speed->startWithTarget(CCNode::create());
  speed->step(0);
  speed->step(1);
  speed->step(1);
  speed->setSpeed(-1);
  EXPECT_EQ(speed->getSpeed(), -1);
  speed->step(1);
  speed->step(1);
  speed->step(1);
  EXPECT_FALSE(speed->isDone());
  speed->setSpeed(2);
  speed->step(1);
  speed->step(1);
  EXPECT_FALSE(speed->isDone());
  speed->step(1);
  EXPECT_EQ(inner->progress, (std::vector<float>{0, 0.25f, 0.5f, 0.25f, 0, 0, 0.25f, 0.75f, 1}));
  EXPECT_TRUE(speed->isDone());
}

// A factor that is no number would leave the inner action running for good
// (its time never reaches its duration), minus infinity at its start for
// good, whatever factor came later.
TEST_F(CCSpeedTest, AFactorThatIsNoNumberOrMinusInfinityIsRefusedAndTheOldOneKept) {
  for (float bad : {std::nanf(""), -INFINITY}) {
    SCOPED_TRACE(bad);
    ProgressAction* inner = ProgressAction::create(4);
    testing::internal::CaptureStdout();
    CCSpeed* made = CCSpeed::create(ProgressAction::create(1), bad);
    CCSpeed* speed = CCSpeed::create(inner, 2);
    speed->setSpeed(bad);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(made->getSpeed(), 1);
    char line[112];
    std::snprintf(line, sizeof line, "GX: CCSpeed: speed %g is refused (a speed is a number above -inf); it stays 2",
                  bad);
    EXPECT_NE(out.find(line), std::string::npos) << out;
    speed->startWithTarget(CCNode::create());
    speed->step(0);
    speed->step(1);
    EXPECT_EQ(inner->progress, (std::vector<float>{0, 0.5f}));
    EXPECT_FALSE(speed->isDone());
  }
}

// A cut-scene skipped: an infinite factor, set while it runs or given at
// creation, plays what is left in the next step that takes time; a step of
// no time (a clock scaled to 0) moves it by none.
TEST_F(CCSpeedTest, AnInfiniteFactorPlaysWhatIsLeftInOneStep) {
  ProgressAction* skipped = ProgressAction::create(4);
  CCSpeed* cut = CCSpeed::create(skipped, 1);
  cut->startWithTarget(CCNode::create());
  cut->step(0);
  cut->step(1);
  cut->setSpeed(INFINITY);
  EXPECT_EQ(cut->getSpeed(), INFINITY);
  cut->step(0);
  EXPECT_FALSE(cut->isDone());
  cut->step(1.0f / 60);
  EXPECT_EQ(skipped->progress, (std::vector<float>{0, 0.25f, 0.25f, 1}));
  EXPECT_TRUE(cut->isDone());

  ProgressAction* instant = ProgressAction::create(4);
  CCSpeed* made = CCSpeed::create(instant, INFINITY);
  EXPECT_EQ(made->getSpeed(), INFINITY);
  made->startWithTarget(CCNode::create());
  made->step(0);
  made->step(0);
  EXPECT_FALSE(made->isDone());
  made->step(1.0f / 60);
  EXPECT_EQ(instant->progress, (std::vector<float>{0, 0, 1}));
  EXPECT_TRUE(made->isDone());
}

TEST_F(CCSpeedTest, NullInnerActionIsRejected) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(CCSpeed::create(nullptr, 2), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: CCSpeed::create"),
            std::string::npos);
}

TEST_F(CCSpeedTest, ReverseWrapsTheInnerReverseOrIsNullWithoutOne) {
  CCSpeed* plain = CCSpeed::create(ProgressAction::create(1), 2);
  EXPECT_EQ(plain->reverse(), nullptr);
  CCSpeed* reversible = CCSpeed::create(ProgressAction::create(3, true), 2);
  CCSpeed* reversed = reversible->reverse();
  ASSERT_NE(reversed, nullptr);
  EXPECT_FLOAT_EQ(reversed->getSpeed(), 2);
  // Its own three-second inner action, run twice as fast.
  reversed->startWithTarget(CCNode::create());
  reversed->step(0);
  reversed->step(1);
  EXPECT_FALSE(reversed->isDone());
  reversed->step(0.5f);
  EXPECT_TRUE(reversed->isDone());
  EXPECT_EQ(reversible->getTarget(), nullptr);
}

TEST_F(CCSpeedTest, CopyRunsItsOwnCopyOfTheInnerAction) {
  ProgressAction* inner = ProgressAction::create(1);
  CCSpeed* speed = CCSpeed::create(inner, 2);
  speed->setTag(6);
  auto* copy = static_cast<CCSpeed*>(speed->copy());
  EXPECT_EQ(copy->getTag(), 6);
  EXPECT_FLOAT_EQ(copy->getSpeed(), 2);
  CCNode* node = CCNode::create();
  node->onEnter();
  node->runAction(copy);
  copy->release();
  for (int i = 0; i < 3; ++i) node->getActionManager()->update(0.25f);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);  // finished and removed
  EXPECT_TRUE(inner->progress.empty());           // the original never ran
  node->onExit();
}

}  // namespace
}  // namespace gx
