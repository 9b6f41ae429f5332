/*
 * Checks the actions that wrap another action: counted and endless repeats, reversed time and a
 * forced target. The inner actions record their stops, firings or progress values, so the tests
 * can see what the wrapper passes on at the seams between repetitions. Some tests call update() or
 * step() directly to control the progress exactly, while others run the action on a node and let
 * frame() advance it. On a first step an action only starts, so many runs begin with a frame of 0
 * s.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "actions/TestActions.h"
#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCSequence.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

using test::frame;
using test::ProgressAction;
using test::runningNode;

class CCRepeatTest : public test::EngineTest {};

// An instant action that counts how often it fires.
class CountingInstant : public CCActionInstant {
 public:
  // The counter is borrowed: the caller's int must outlive the action and its copies.
  static CountingInstant* create(int* fired) {
    auto* action = new CountingInstant();
    action->m_fired = fired;
    action->autorelease();
    return action;
  }
  void update(float) override { ++*m_fired; }
  // The copy shares the counter, so firings of copies and reverses add up in the same int. It is
  // not autoreleased; the caller owns it.
  CCObject* copyWithZone(CCZone*) override {
    auto* copy = new CountingInstant();
    copy->m_fired = m_fired;
    return copy;
  }

 private:
  int* m_fired = nullptr;
};

// An interval action that counts its stops (one per finished repetition)
// and keeps the last progress it was given.
class CountingInterval : public CCActionInterval {
 public:
  static CountingInterval* create(float duration) {
    auto* action = new CountingInterval();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
  }
  void stop() override {
    ++stops;
    CCActionInterval::stop();
  }
  void update(float t) override { last = t; }

  unsigned long stops = 0;
  // Progress runs from 0 to 1, so -1 means that no update has arrived yet.
  float last = -1;
};

TEST_F(CCRepeatTest, RepetitionsEndWhereTheirShareOfTheProgressEnds) {
  // Repetition k of n spans k/n to (k+1)/n: at progress t those whose end
  // lies before t are over, ceil(t n) - 1 of them, however many there are.
  const struct {
    unsigned int times;
    float innerDuration;
  } cases[] = {{3, 1}, {1000, 0}, {1000000, 0}, {1000000, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.times);
    CountingInterval* inner = CountingInterval::create(c.innerDuration);
    CCRepeat* repeat = CCRepeat::create(inner, c.times);
    repeat->startWithTarget(CCNode::create());
    for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) {
      // Progress is set directly, which keeps the inner duration and the rounding of elapsed time
      // out of the expected counts.
      repeat->update(t);
      // Double is needed for the large counts. 0.1f is slightly above 0.1, so a million
      // repetitions reach 100000.0015 and 100000 of them are over; a float product would round to
      // 100000 and give 99999.
      const double reached = static_cast<double>(t) * c.times;
      // With 3 repetitions at 0.5, 1.5 are reached: ceil gives 2, less 1 leaves one stopped. With
      // 1000 at 0.25, exactly 250 are reached and 249 stopped, as the last of them stands at its
      // end but is not yet over.
      EXPECT_EQ(inner->stops, static_cast<unsigned long>(std::ceil(reached)) - 1) << t;
      // On an exact boundary the inner action shows 1, the end of the current repetition, and not
      // 0 of the next.
      EXPECT_GT(inner->last, 0) << t;
      EXPECT_LE(inner->last, 1) << t;
      EXPECT_FALSE(repeat->isDone()) << t;
    }
    // Only full progress stops the last repetition too, so the count rises to the whole number.
    repeat->update(1);
    EXPECT_EQ(inner->stops, c.times);
    EXPECT_EQ(inner->last, 1);
    EXPECT_TRUE(repeat->isDone());
  }
}

TEST_F(CCRepeatTest, ALongRepeatOfAnActionWithoutTimeRunsEachFrameOnlyItsShare) {
  // An animation without delay repeated twenty million times: the repeat
  // lasts that many float epsilons (2.4 s), and a frame of 0.25 s covers
  // 0.25 / epsilon repetitions, one more where it cuts one in two.
  const unsigned int times = 20000000;
  CountingInterval* inner = CountingInterval::create(0);
  CCNode* node = runningNode();
  node->runAction(CCRepeat::create(inner, times));
  const float dt = 0.25f;
  // 0.25 / FLT_EPSILON is 2097152, so a frame may finish at most 2097153 repetitions.
  const unsigned long share = static_cast<unsigned long>(std::ceil(dt / FLT_EPSILON)) + 1;
  frame(0);
  int frames = 0;
  // The limit of 20 frames ends the loop even if the repeat fails to finish.
  while (node->numberOfRunningActions() > 0 && frames < 20) {
    const unsigned long before = inner->stops;
    frame(dt);
    ++frames;
    EXPECT_LE(inner->stops - before, share) << "frame " << frames;
  }
  EXPECT_EQ(inner->stops, times + 1ul) << "each repetition's, then the repeat's own stop";
  // 20000000 epsilons are about 2.38 s, or 9.5 frames of 0.25 s, so the tenth frame finishes it.
  EXPECT_EQ(frames, static_cast<int>(std::ceil(times * FLT_EPSILON / dt)));
}

TEST_F(CCRepeatTest, RepeatOfAnInstantActionFiresExactlyNTimes) {
  for (unsigned int times : {0u, 1u, 2u, 3u, 7u}) {
    int fired = 0;
    // A fresh node for each count keeps the number of running actions free of earlier rounds.
    CCNode* node = runningNode();
    CCRepeat* repeat = CCRepeat::create(CountingInstant::create(&fired), times);
    node->runAction(repeat);
    frame(0.1f);
    EXPECT_EQ(fired, static_cast<int>(times)) << times;
    EXPECT_EQ(node->numberOfRunningActions(), 0u) << "done after its first step: " << times;

    // Its copy and its reverse keep the requested count.
    fired = 0;
    // The copy and the reverse run in the same frame and count into the same int, hence twice the
    // number.
    auto* copy = static_cast<CCAction*>(repeat->copy());
    node->runAction(copy);
    copy->release();
    node->runAction(repeat->reverse());
    frame(0.1f);
    EXPECT_EQ(fired, static_cast<int>(2 * times)) << times;
  }
}

TEST_F(CCRepeatTest, CountZeroFinishesAtOnce) {
  ProgressAction* inner = ProgressAction::create(1);
  CCRepeat* repeat = CCRepeat::create(inner, 0);
  // A total of zero is raised to the smallest step, which keeps the division of elapsed time by
  // duration defined.
  EXPECT_FLOAT_EQ(repeat->getDuration(), FLT_EPSILON);
  // With nothing to repeat it is done even before it starts, and the frame below passes no
  // progress to the inner action.
  EXPECT_TRUE(repeat->isDone());
  CCNode* node = runningNode();
  node->runAction(repeat);
  frame(0.1f);
  EXPECT_TRUE(inner->progress.empty());
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(CCRepeatTest, EachRepetitionRestartsFromWhereThePreviousEnded) {
  CCNode* node = runningNode();
  node->runAction(CCRepeat::create(CCMoveBy::create(1, CCPoint(10, 0)), 3));
  std::vector<float> x;
  // The times add up to 0, 0.5, 1.25, 2, 2.5, 3 and 3.5 s. At 1.25 s the first move has ended at
  // 10 and the second is a quarter through, giving 12.5. The last frame comes after the end and
  // must leave x at 30.
  for (float dt : {0.0f, 0.5f, 0.75f, 0.75f, 0.5f, 0.5f, 0.5f}) {
    frame(dt);
    x.push_back(node->getPositionX());
  }
  // Progress crosses boundaries of thirds in float: a few units in the last
  // place of t, times the 10-point step.
  const std::vector<float> expected{0, 5, 12.5f, 20, 25, 30, 30};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(x[i], expected[i], 1e-5f) << i;
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(CCRepeatTest, AFrameCrossingBoundariesFinishesThemAndGivesTheNewRepetitionItsOwnProgress) {
  ProgressAction* inner = ProgressAction::create(1);
  CCRepeat* repeat = CCRepeat::create(inner, 3);
  repeat->startWithTarget(CCNode::create());
  repeat->step(0);
  repeat->step(0.75f);  // t = 0.25
  repeat->step(2.0f);   // t = 0.9167: the first and second end, the third is at 0.75
  // The entries are 0, 0.75, 1, 1, 0.75. The second repetition is crossed within one step and gets
  // just its end value, and a new repetition gets no 0 first.
  ASSERT_EQ(inner->progress.size(), 5u);
  EXPECT_EQ(inner->progress[1], 0.75f);
  EXPECT_EQ(inner->progress[2], 1);
  EXPECT_EQ(inner->progress[3], 1);
  EXPECT_NEAR(inner->progress[4], 0.75f, 1e-5f);  // float division by a third
  EXPECT_FALSE(repeat->isDone());
  repeat->step(0.25f);
  EXPECT_EQ(inner->progress.back(), 1);
  EXPECT_TRUE(repeat->isDone());
}

TEST_F(CCRepeatTest, RepeatForeverCarriesTheOverflowIntoTheNextPass) {
  ProgressAction* inner = ProgressAction::create(1);
  CCRepeatForever* forever = CCRepeatForever::create(inner);
  EXPECT_FLOAT_EQ(forever->getDuration(), 1);
  CCNode* node = runningNode();
  node->runAction(forever);
  // The first frame starts the action at 0, and the other four reach 0.4, 0.8, 1.2 and 1.6 s. The
  // crossing frame delivers three values, which makes seven in all.
  for (int i = 0; i < 5; ++i) frame(0.4f);
  // 0, 0.4, 0.8, then 1.2: the end (1), the restart (0) and 0.2 into the next pass.
  ASSERT_EQ(inner->progress.size(), 7u);
  EXPECT_EQ(inner->progress[3], 1);
  EXPECT_EQ(inner->progress[4], 0);
  EXPECT_NEAR(inner->progress[5], 0.2f, 1e-6f);
  EXPECT_NEAR(inner->progress[6], 0.6f, 1e-6f);
  EXPECT_FALSE(forever->isDone());
  EXPECT_EQ(node->numberOfRunningActions(), 1u);

  auto* copy = static_cast<CCRepeatForever*>(forever->copy());
  // The copy has an inner action of its own, so running it would not disturb the original's state.
  EXPECT_NE(copy->getInnerAction(), inner);
  copy->release();
  EXPECT_EQ(CCRepeatForever::create(ProgressAction::create(1))->reverse(), nullptr);
}

TEST_F(CCRepeatTest, ReverseTimePlaysBackwardsAndItsReverseIsTheActionItself) {
  test::RGBANode* node = test::RGBANode::create();
  runningNode(node);
  node->runAction(CCReverseTime::create(CCFadeIn::create(1)));
  std::vector<int> opacity;
  for (float dt : {0.0f, 0.5f, 0.5f}) {
    frame(dt);
    opacity.push_back(node->getOpacity());
  }
  // Halfway the opacity is 127.5, which is cut to the integer 127.
  EXPECT_EQ(opacity, (std::vector<int>{255, 127, 0}));

  // The wrapper hands back a forward move with its full 2 s, not another wrapper.
  CCFiniteTimeAction* back = CCReverseTime::create(CCMoveBy::create(2, CCPoint(1, 0)))->reverse();
  ASSERT_NE(dynamic_cast<CCMoveBy*>(back), nullptr);
  EXPECT_FLOAT_EQ(back->getDuration(), 2);
}

TEST_F(CCRepeatTest, TargetedActionMovesItsForcedTargetAlsoInCopies) {
  CCNode* a = runningNode();
  CCNode* b = CCNode::create();
  CCTargetedAction* targeted = CCTargetedAction::create(b, CCMoveBy::create(1, CCPoint(10, 0)));
  // Only a runs the action; b is not made to run, yet it is the node that moves.
  a->runAction(targeted);
  frame(0);
  frame(1);
  EXPECT_FLOAT_EQ(b->getPositionX(), 10);
  EXPECT_FLOAT_EQ(a->getPositionX(), 0);

  auto* copy = static_cast<CCTargetedAction*>(targeted->copy());
  EXPECT_EQ(copy->getForcedTarget(), b);
  a->runAction(copy);
  copy->release();
  frame(0);
  frame(1);
  // The copy shares the forced target and moves it by 10 from where the first run left it.
  EXPECT_FLOAT_EQ(b->getPositionX(), 20);
}

}  // namespace
}  // namespace gx
