/*
 * Pins down how an interval action turns step times into progress between 0 and 1, using an inner
 * recorder of the values passed to update. The first step after a start only applies progress 0,
 * and later steps add their time and divide by the duration. The other tests cover the edges of
 * that clock, and what copying and stopping keep.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "actions/TestActions.h"
#include "engine/core/CCNode.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

using test::ProgressAction;

class CCActionIntervalTest : public test::EngineTest {};

TEST_F(CCActionIntervalTest, FirstStepAppliesTheStartAndLaterStepsAccumulate) {
  CCNode* node = CCNode::create();
  ProgressAction* action = ProgressAction::create(2);
  action->startWithTarget(node);
  // The 5 is discarded by the first step. Then 0.5 / 2 = 0.25, 1.5 / 2 = 0.75, and 2.5 / 2 is
  // capped at 1, while the elapsed time itself stays 2.5.
  for (float dt : {5.0f, 0.5f, 1.0f, 1.0f}) {
    action->step(dt);
  }
  EXPECT_EQ(action->progress, (std::vector<float>{0, 0.25f, 0.75f, 1}));
  EXPECT_TRUE(action->isDone());
  EXPECT_FLOAT_EQ(action->getElapsed(), 2.5f);
}

TEST_F(CCActionIntervalTest, ZeroDurationLastsTheSmallestPositiveTime) {
  ProgressAction* action = ProgressAction::create(0);
  // A tiny duration instead of 0 keeps the division by it defined.
  EXPECT_FLOAT_EQ(action->getDuration(), FLT_EPSILON);
  action->startWithTarget(CCNode::create());
  action->step(0.1f);
  // The first step leaves the elapsed time at 0, still below the duration, so even an instant
  // action takes two steps.
  EXPECT_FALSE(action->isDone());
  action->step(0.1f);
  EXPECT_TRUE(action->isDone());
  EXPECT_EQ(action->progress, (std::vector<float>{0, 1}));
}

TEST_F(CCActionIntervalTest, SetElapseMovesWithoutApplyingAndClamps) {
  ProgressAction* action = ProgressAction::create(1);
  action->startWithTarget(CCNode::create());
  action->setElapse(-1);
  EXPECT_FLOAT_EQ(action->getElapsed(), 0);
  action->setElapse(0.5f);
  EXPECT_TRUE(action->progress.empty());
  // 0.5 set plus 0.25 stepped gives 0.75.
  action->step(0.25f);  // not a first tick any more: the time counts
  action->setElapse(7);
  action->step(0);
  EXPECT_EQ(action->progress, (std::vector<float>{0.75f, 1}));
}

TEST_F(CCActionIntervalTest, NotANumberProgressCountsAsFinished) {
  ProgressAction* action = ProgressAction::create(1);
  action->startWithTarget(CCNode::create());
  action->step(0);
  action->step(std::nanf(""));
  ASSERT_EQ(action->progress.size(), 2u);
  // Handing on not-a-number would spoil the node's values, so the action jumps to its end instead.
  EXPECT_EQ(action->progress[1], 1);
}

TEST_F(CCActionIntervalTest, CopyKeepsTagAndDurationButNotRunState) {
  CCNode* node = CCNode::create();
  ProgressAction* action = ProgressAction::create(3);
  action->setTag(17);
  action->startWithTarget(node);
  action->step(0);
  action->step(1);
  auto* copy = static_cast<ProgressAction*>(action->copy());
  // The caller owns the copy's single reference and releases it below.
  EXPECT_EQ(copy->retainCount(), 1u);
  EXPECT_EQ(copy->getTag(), 17);
  EXPECT_FLOAT_EQ(copy->getDuration(), 3);
  EXPECT_FLOAT_EQ(copy->getElapsed(), 0);
  EXPECT_EQ(copy->getTarget(), nullptr);
  EXPECT_EQ(copy->getOriginalTarget(), nullptr);
  copy->release();
}

// The original target outlives stop; the action manager clears it when the action leaves.
TEST_F(CCActionIntervalTest, StopClearsTheTargetButKeepsTheOriginal) {
  CCNode* node = CCNode::create();
  CCActionInterval* action = CCActionInterval::create(1);
  EXPECT_EQ(action->reverse(), nullptr);
  EXPECT_EQ(action->getAmplitudeRate(), 0);
  action->startWithTarget(node);
  action->stop();
  EXPECT_EQ(action->getTarget(), nullptr);
  EXPECT_EQ(action->getOriginalTarget(), node);
}

}  // namespace
}  // namespace gx
