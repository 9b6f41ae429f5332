/*
 * Checks how sequences and spawns divide time among their children, and how they are created,
 * copied and reversed. The recorded progress lists show which child was updated in a step and with
 * what value, including steps that cross from one child to the next. Sequences whose node hangs on
 * a stand object outside the view hold back their updates, which the global update counters make
 * visible. The counters keep their value between tests, so a test resets them before it steps. The
 * last test covers two simple fillers, a delay and an empty action.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "actions/TestActions.h"
#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/actions/ExtraAction.h"
#include "engine/core/CCArray.h"
#include "engine/core/ccFrameStatistics.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

using test::frame;
using test::ProgressAction;
using test::runningNode;

class CCSequenceTest : public test::EngineTest {};

// An instant action that counts how often it fires.
class CountingInstant : public CCActionInstant {
 public:
  // The int belongs to the test and has to outlive the action.
  static CountingInstant* create(int* fired) {
    auto* action = new CountingInstant();
    action->m_fired = fired;
    action->autorelease();
    return action;
  }
  void update(float) override { ++*m_fired; }
  // The copy writes to the same counter as its original and is owned by the caller.
  CCObject* copyWithZone(CCZone*) override {
    auto* copy = new CountingInstant();
    copy->m_fired = m_fired;
    return copy;
  }

 private:
  int* m_fired = nullptr;
};

TEST_F(CCSequenceTest, ChildrenRunOneAfterAnotherAndAFrameCrossingASplitFinishesTheFirst) {
  ProgressAction* first = ProgressAction::create(1);
  ProgressAction* second = ProgressAction::create(1);
  CCSequence* sequence = CCSequence::create(first, second, nullptr);
  ASSERT_FLOAT_EQ(sequence->getDuration(), 2);
  sequence->startWithTarget(CCNode::create());
  // The times add up to 0, 0.5, 1.25 and 2 s. The step to 1.25 s closes the first child with 1 and
  // opens the second at 0.25, so the second child gets no 0.
  for (float dt : {0.0f, 0.5f, 0.75f, 0.75f}) sequence->step(dt);
  EXPECT_EQ(first->progress, (std::vector<float>{0, 0.5f, 1}));
  EXPECT_EQ(second->progress, (std::vector<float>{0.25f, 1}));
  EXPECT_TRUE(sequence->isDone());
}

TEST_F(CCSequenceTest, OneLongFramePassesEveryChildWithExactlyOne) {
  ProgressAction* a = ProgressAction::create(1);
  ProgressAction* b = ProgressAction::create(1);
  ProgressAction* c = ProgressAction::create(1);
  CCSequence* sequence = CCSequence::create(a, b, c, nullptr);
  sequence->startWithTarget(CCNode::create());
  sequence->step(0);
  // This step jumps from the start to the end. The middle child is passed entirely within it and
  // must still get its 1, or its final state would be lost.
  sequence->step(3);
  EXPECT_EQ(a->progress, (std::vector<float>{0, 1}));
  EXPECT_EQ(b->progress, (std::vector<float>{1}));
  EXPECT_EQ(c->progress, (std::vector<float>{1}));
}

TEST_F(CCSequenceTest, InstantChildFiresOnceInTheMiddleAndAtTheEnd) {
  int middle = 0;
  int end = 0;
  CCNode* node = runningNode();
  node->runAction(CCSequence::create(ProgressAction::create(1), CountingInstant::create(&middle),
                                     ProgressAction::create(1), CountingInstant::create(&end),
                                     nullptr));
  std::vector<int> seen;
  // The times add up to 0, 0.5, 1.1, 1.6, 2.1 s and beyond. The middle action fires in the frame
  // that passes 1 s, the last in the one that passes 2 s, and the extra frames would reveal a
  // second firing.
  for (float dt : {0.0f, 0.5f, 0.6f, 0.5f, 0.5f, 0.5f, 0.5f}) {
    frame(dt);
    // Packs both counts into one number: the tens digit is the middle action, the units digit the
    // last. Firing the middle one twice would show as 20.
    seen.push_back(middle * 10 + end);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 10, 10, 11, 11, 11}));
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(CCSequenceTest, ChildrenOfDurationZeroAllFireInTheFirstUpdate) {
  int fired = 0;
  CCSequence* sequence =
      CCSequence::create(CountingInstant::create(&fired), CountingInstant::create(&fired),
                         CountingInstant::create(&fired), nullptr);
  EXPECT_FLOAT_EQ(sequence->getDuration(), FLT_EPSILON);
  sequence->startWithTarget(CCNode::create());
  // Progress is still 0 in this step, yet the three children have no length to wait for and fire
  // now.
  sequence->step(0);
  EXPECT_EQ(fired, 3);
  // The first step counts no elapsed time, so the minimal duration is not reached until the next
  // step, which must not fire the children again.
  EXPECT_FALSE(sequence->isDone());
  sequence->step(0.1f);
  EXPECT_EQ(fired, 3);
  EXPECT_TRUE(sequence->isDone());
}

TEST_F(CCSequenceTest, FreezesWhileItsStandObjectIsOutOfViewAndCatchesUp) {
  test::CulledNode* base = test::CulledNode::create();
  base->setStandObject(true);
  test::CulledNode* node = test::CulledNode::create();
  // The view test goes by the stand object the node is based on, so base is the one brought into
  // view later.
  node->setBaseSprite(base);
  ProgressAction* a = ProgressAction::create(1);
  ProgressAction* b = ProgressAction::create(1);
  CCSequence* sequence = CCSequence::createWithTwoActions(a, b);
  sequence->startWithTarget(node);
  // The counter is global and may hold updates from earlier sequences.
  ccSequenceUpdateCount = 0;

  sequence->step(0);
  sequence->step(0.75f);
  // Time keeps running while updates are held back: 1.5 of the 2 s have passed, but neither child
  // has seen any progress.
  sequence->step(0.75f);
  EXPECT_TRUE(a->progress.empty());
  EXPECT_EQ(ccSequenceUpdateCount, 0u);

  // Back in view at 1.5 s: the first child is finished, the second catches up.
  base->setInView(true);
  // Adds no time and just applies what was missed. At 1.5 s the first child gets its end value and
  // the second stands at 0.5.
  sequence->step(0);
  EXPECT_EQ(a->progress, (std::vector<float>{1}));
  EXPECT_EQ(b->progress, (std::vector<float>{0.5f}));
  // Only the update that was carried out counts, not the three held-back steps.
  EXPECT_EQ(ccSequenceUpdateCount, 1u);
}

TEST_F(CCSequenceTest, TheFinalUpdateRunsEvenOutOfView) {
  CCNode* base = CCNode::create();
  base->setStandObject(true);
  test::CulledNode* node = test::CulledNode::create();
  node->setBaseSprite(base);
  ProgressAction* child = ProgressAction::create(1);
  CCSequence* sequence = CCSequence::createWithTwoActions(ProgressAction::create(1), child);
  sequence->startWithTarget(node);
  sequence->step(0);
  // Jumps straight to full progress, where the view no longer holds the update back. Otherwise the
  // sequence would be done and removed without its children reaching their end.
  sequence->step(2);
  EXPECT_EQ(child->progress, (std::vector<float>{1}));
}

TEST_F(CCSequenceTest, ReverseReversesEachChildInTheOppositeOrder) {
  CCNode* node = runningNode();
  // Simply playing time backwards would begin at the end position; the reverse instead runs the
  // opposite moves from where the node is now.
  node->runAction(CCSequence::create(CCMoveBy::create(1, CCPoint(100, 0)),
                                     CCMoveBy::create(1, CCPoint(0, 50)), nullptr)
                      ->reverse());
  std::vector<CCPoint> path;
  for (float dt : {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}) {
    frame(dt);
    path.push_back(node->getPosition());
  }
  // First back down by 50, then back left by 100.
  const std::vector<CCPoint> expected{{0, 0}, {0, -25}, {0, -50}, {-50, -50}, {-100, -50}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(path[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(path[i].y, expected[i].y) << i;
  }
}

TEST_F(CCSequenceTest, AChildWithoutReverseLeavesTheSequenceWithoutOne) {
  // A rotation to an absolute angle has no reverse of its own. The sequence then returns null and
  // not a reverse with a child left out, so callers must check the result.
  CCSequence* sequence = CCSequence::createWithTwoActions(CCMoveBy::create(1, CCPoint(1, 1)),
                                                          CCRotateTo::create(1, 90));
  EXPECT_EQ(sequence->reverse(), nullptr);
}

TEST_F(CCSequenceTest, TemplateCopiedOntoAHundredNodesMovesEachIndependently) {
  // The pattern itself is not run; it only serves as the source of the copies.
  CCSequence* pattern = CCSequence::create(CCMoveBy::create(1, CCPoint(10, 0)),
                                           CCMoveBy::create(1, CCPoint(0, 20)), nullptr);
  std::vector<CCNode*> nodes;
  for (int i = 0; i < 100; ++i) {
    CCNode* node = runningNode();
    node->setPosition(CCPoint(static_cast<float>(i), static_cast<float>(-i)));
    auto* copy = static_cast<CCAction*>(pattern->copy());
    node->runAction(copy);
    // The node holds the running copy, so the caller's reference from copy() is given back.
    copy->release();
    nodes.push_back(node);
    frame(0.25f);  // the nodes start at different times
  }
  // Five more seconds, ample for the node started last, which needs 2 s.
  for (int i = 0; i < 20; ++i) frame(0.25f);
  for (int i = 0; i < 100; ++i) {
    // Each copy starts from its own node's position: node 3 goes from (3, -3) to (13, 17).
    EXPECT_FLOAT_EQ(nodes[i]->getPositionX(), i + 10.0f) << i;
    EXPECT_FLOAT_EQ(nodes[i]->getPositionY(), -i + 20.0f) << i;
    EXPECT_EQ(nodes[i]->numberOfRunningActions(), 0u);
  }
}

TEST_F(CCSequenceTest, CreationFromArraysAndItsRefusals) {
  // The cast picks the overload that takes a list of actions; a bare null could also mean the
  // array.
  EXPECT_EQ(CCSequence::create(static_cast<CCFiniteTimeAction*>(nullptr), nullptr), nullptr);
  EXPECT_EQ(CCSequence::create(CCArray::create()), nullptr);
  // A node is no action, so the whole array is refused.
  EXPECT_EQ(CCSequence::create(CCArray::create(CCNode::create(), nullptr)), nullptr);
  CCSequence* sequence = CCSequence::create(
      CCArray::create(ProgressAction::create(1), ProgressAction::create(2), nullptr));
  ASSERT_NE(sequence, nullptr);
  EXPECT_FLOAT_EQ(sequence->getDuration(), 3);
}

TEST_F(CCSequenceTest, SpawnPadsTheShorterActionAndGivesBothTheSameProgress) {
  ProgressAction* longer = ProgressAction::create(2);
  ProgressAction* shorter = ProgressAction::create(1);
  CCSpawn* spawn = CCSpawn::createWithTwoActions(longer, shorter);
  EXPECT_FLOAT_EQ(spawn->getDuration(), 2);
  spawn->startWithTarget(CCNode::create());
  ccSpawnUpdateCount = 0;
  // The times add up to 0, 0.5, 1 and 2 s. The longer action sees these halved as its progress,
  // while the shorter one reaches 1 after 1 s and gets nothing in the last step, when only its
  // padding runs.
  for (float dt : {0.0f, 0.5f, 0.5f, 1.0f}) spawn->step(dt);
  EXPECT_EQ(longer->progress, (std::vector<float>{0, 0.25f, 0.5f, 1}));
  EXPECT_EQ(shorter->progress, (std::vector<float>{0, 0.5f, 1}));
  // One count per step of the spawn, not one per child.
  EXPECT_EQ(ccSpawnUpdateCount, 4u);
}

TEST_F(CCSequenceTest, SpawnOfOneActionAndTheReverseOfAPaddedSpawn) {
  CCSpawn* single = CCSpawn::create(ProgressAction::create(3), nullptr);
  EXPECT_FLOAT_EQ(single->getDuration(), 3);

  // Forward the short move plays in the first second; reversed it plays
  // backwards in the last second.
  CCNode* node = runningNode();
  CCSpawn* spawn =
      CCSpawn::create(CCRotateBy::create(2, 90), CCMoveBy::create(1, CCPoint(10, 0)), nullptr);
  // The padding is reversed as well and now comes before the short move, so both actions still end
  // together at 2 s.
  node->runAction(spawn->reverse());
  std::vector<float> x;
  std::vector<float> angle;
  // The times add up to 0, 1, 1.5 and 2 s. At 1 s the rotation is halfway at -45 and the move is
  // only about to begin, so x is still 0.
  for (float dt : {0.0f, 1.0f, 0.5f, 0.5f}) {
    frame(dt);
    x.push_back(node->getPositionX());
    angle.push_back(node->getRotationX());
  }
  EXPECT_EQ(x, (std::vector<float>{0, 0, -5, -10}));
  EXPECT_EQ(angle, (std::vector<float>{0, -45, -67.5f, -90}));
}

TEST_F(CCSequenceTest, SpawnCopiesItsActions) {
  ProgressAction* inner = ProgressAction::create(1);
  CCSpawn* spawn = CCSpawn::createWithTwoActions(inner, ProgressAction::create(1));
  auto* copy = static_cast<CCSpawn*>(spawn->copy());
  copy->startWithTarget(CCNode::create());
  copy->step(0);
  // Stepping the copy leaves the original inner action without progress, so the copy must have its
  // own children.
  EXPECT_TRUE(inner->progress.empty());
  EXPECT_FLOAT_EQ(copy->getDuration(), 1);
  copy->release();
}

TEST_F(CCSequenceTest, DelayAndExtraAction) {
  CCDelayTime* delay = CCDelayTime::create(0);
  // A delay of zero is raised to the smallest step, as with other intervals.
  EXPECT_FLOAT_EQ(delay->getDuration(), FLT_EPSILON);
  delay->startWithTarget(CCNode::create());
  // The first step starts the delay and ignores the 0.1 s, so only the second step can finish it.
  delay->step(0.1f);
  EXPECT_FALSE(delay->isDone());
  delay->step(0.1f);
  EXPECT_TRUE(delay->isDone());
  EXPECT_FLOAT_EQ(CCDelayTime::create(2)->reverse()->getDuration(), 2);

  ExtraAction* extra = ExtraAction::create();
  extra->setTag(5);
  auto* copy = static_cast<ExtraAction*>(extra->copy());
  // The tag is not carried over to the copy, unlike the reverse of a placement, which keeps its
  // tag.
  EXPECT_EQ(copy->getTag(), kCCActionTagInvalid);
  // The duration is exactly 0, not raised to an epsilon, and the action counts as done without
  // having been started.
  EXPECT_EQ(copy->getDuration(), 0);
  EXPECT_TRUE(copy->isDone());
  copy->release();
}

}  // namespace
}  // namespace gx
