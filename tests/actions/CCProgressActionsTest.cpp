/*
 * Checks the actions that feed a changing number to their target: a percentage to a progress
 * timer, or a keyed value to a node that accepts tweens. Actions are started and stepped by hand,
 * without a scheduler, and the tests compare what arrives at the start, halfway and at the end.
 * Reverses, copies and targets of the wrong kind go through the same steps. Actions made by copy()
 * are released by the test, while created ones are left to the autorelease pool.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/actions/CCActionTween.h"
#include "engine/actions/CCProgressTo.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/rendering/CCProgressTimer.h"
#include "engine/rendering/CCSprite.h"
#include "support/GLTestContext.h"

namespace gx {
namespace {

/// A node that records every tween value with its key.
class TweenNode : public CCNode, public CCActionTweenDelegate {
 public:
  static TweenNode* create() {
    auto* node = new TweenNode();
    node->autorelease();
    return node;
  }
  // The key is stored as a std::string, so the record does not depend on how long the action keeps
  // its characters.
  void applyTweenValue(float value, const char* key) override { values.emplace_back(value, key); }

  std::vector<std::pair<float, std::string>> values;
};

/// Progress timers over an untextured sprite (the shader cache needs the GL
/// context).
class CCProgressActionsTest : public test::GLTest {
 protected:
  // The pool goes first, so that autoreleased timers and sprites are let go before the base
  // fixture takes down its GL set-up.
  void TearDown() override {
    CCPoolManager::sharedPoolManager()->pop();
    GLTest::TearDown();
  }
  static CCProgressTimer* timerAt(float percentage) {
    CCProgressTimer* timer = CCProgressTimer::create(CCSprite::create());
    timer->setPercentage(percentage);
    return timer;
  }
  /// Starts the action on the target and steps it: the first step shows
  /// the start, each later one adds its time.
  static void run(CCAction* action, CCNode* target, const std::vector<float>& steps) {
    action->startWithTarget(target);
    for (float dt : steps) action->step(dt);
  }
};

TEST_F(CCProgressActionsTest, ProgressActionsDriveThePercentage) {
  // The start is the percentage of the timer before the action begins; only CCProgressTo takes it
  // into account.
  struct Case {
    const char* name;
    float start;
    CCActionInterval* action;
    std::vector<float> expected;  // after steps of 0, then half the duration twice
  };
  // These two are named because later rows copy or reverse them.
  CCProgressTo* to80 = CCProgressTo::create(1, 80);
  CCProgressFromTo* fromTo = CCProgressFromTo::create(2, 10, 90);
  // Halfway from 30 to 80 is 30 + 50 / 2 = 55. A full timer counts as empty, so going from 100 to
  // 50 shows 0, 25, 50. The copy of "to 80" begins at 20, the value of its own timer.
  const Case cases[] = {
      {"to 80 from 30", 30, to80, {30, 55, 80}},
      {"to 50 from full", 100, CCProgressTo::create(1, 50), {0, 25, 50}},
      {"to 100 from full", 100, CCProgressTo::create(1, 100), {0, 50, 100}},
      {"from 10 to 90", 0, fromTo, {10, 50, 90}},
      {"reverse of from 10 to 90", 0, static_cast<CCActionInterval*>(fromTo->reverse()),
       {90, 50, 10}},
      {"copy of to 80, from 20", 20, static_cast<CCActionInterval*>(to80->copy()), {20, 50, 80}},
      {"copy of from 10 to 90", 0, static_cast<CCActionInterval*>(fromTo->copy()), {10, 50, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCProgressTimer* timer = timerAt(c.start);
    c.action->startWithTarget(timer);
    // Taken from the action because the durations differ: 0.5 s for those lasting 1 s, 1 s for the
    // from-to rows.
    const float half = c.action->getDuration() / 2;
    const float steps[] = {0, half, half};
    for (size_t i = 0; i < 3; ++i) {
      c.action->step(steps[i]);
      EXPECT_FLOAT_EQ(timer->getPercentage(), c.expected[i]) << "step " << i;
    }
    EXPECT_TRUE(c.action->isDone());
  }
  // The start is known only once the action meets its target, so there is nothing to reverse to.
  EXPECT_EQ(to80->reverse(), nullptr);
  // Rows 5 and 6 came from copy() and belong to the test. The indices follow the order of the
  // table, so a row inserted before them must shift this range.
  for (int i = 5; i < 7; ++i) cases[i].action->release();
}

TEST_F(CCProgressActionsTest, TweensDeliverTheirValueWithTheirKey) {
  using Values = std::vector<std::pair<float, std::string>>;
  CCActionTween* tween = CCActionTween::create(1, "zoomScale", 1, 3);
  // Creation can return null, as it does for a null key, and the lines below dereference the
  // result.
  ASSERT_NE(tween, nullptr);
  TweenNode* node = TweenNode::create();
  run(tween, node, {0, 0.5f, 0.5f});
  EXPECT_EQ(node->values, (Values{{1, "zoomScale"}, {2, "zoomScale"}, {3, "zoomScale"}}));

  TweenNode* reversed = TweenNode::create();
  // The reverse swaps the two ends, so the same steps give 3, 2, 1.
  run(tween->reverse(), reversed, {0, 0.5f, 0.5f});
  EXPECT_EQ(reversed->values, (Values{{3, "zoomScale"}, {2, "zoomScale"}, {1, "zoomScale"}}));
}

// Copies are full tweens, also inside copied repeats and as the reverse of
// a reverse-time.
TEST_F(CCProgressActionsTest, CopiesOfTweensActAsTheirOriginals) {
  using Values = std::vector<std::pair<float, std::string>>;
  CCActionTween* tween = CCActionTween::create(2, "width", 10, 20);

  auto* copy = static_cast<CCActionTween*>(tween->copy());
  TweenNode* copied = TweenNode::create();
  run(copy, copied, {0, 1, 1});
  EXPECT_EQ(copied->values, (Values{{10, "width"}, {15, "width"}, {20, "width"}}));
  copy->release();

  auto* repeat = static_cast<CCRepeat*>(CCRepeat::create(tween, 2)->copy());
  TweenNode* repeated = TweenNode::create();
  // Two passes of 2 s each, so the second step of 2 s ends the whole repeat.
  run(repeat, repeated, {0, 2, 2});
  // Calling back() on an empty vector is undefined, so this has to stop the test first.
  ASSERT_FALSE(repeated->values.empty());
  EXPECT_EQ(repeated->values.back(), std::make_pair(20.0f, std::string("width")));
  EXPECT_TRUE(repeat->isDone());
  repeat->release();

  TweenNode* backwards = TweenNode::create();
  // Reversing a reverse-time gives the forward tween again, hence 10, 15, 20 and not the falling
  // values.
  run(CCReverseTime::create(tween)->reverse(), backwards, {0, 1, 1});
  EXPECT_EQ(backwards->values, (Values{{10, "width"}, {15, "width"}, {20, "width"}}));
}

TEST_F(CCProgressActionsTest, OtherNodeKindsAreLeftAlone) {
  CCSprite* sprite = CCSprite::create();
  // A plain sprite has neither a percentage nor a tween receiver, yet the actions must still run
  // their time and finish. The casts give the list one common element type.
  for (CCActionInterval* action :
       {static_cast<CCActionInterval*>(CCProgressTo::create(1, 50)),
        static_cast<CCActionInterval*>(CCProgressFromTo::create(1, 0, 50)),
        static_cast<CCActionInterval*>(CCActionTween::create(1, "x", 0, 1))}) {
    run(action, sprite, {0, 0.5f, 0.5f});
    EXPECT_TRUE(action->isDone());
  }
  TweenNode* node = TweenNode::create();
  testing::internal::CaptureStdout();
  // Four steps are taken so that a message written on each update would appear more than once.
  run(CCProgressTo::create(1, 50), node, {0, 0.25f, 0.25f, 0.5f});
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("GX: CCProgressTo: the node"), 0u) << log;
  // The search begins at 1 to pass over the prefix found at 0; another hit would be a second
  // message.
  EXPECT_EQ(log.find("GX: ", 1), std::string::npos) << "one line per run: " << log;
  EXPECT_TRUE(node->values.empty());
  // A timer is no tween receiver either. Nothing is compared here; the run just has to get
  // through.
  run(CCActionTween::create(1, "x", 0, 1), timerAt(20), {0, 1});

  EXPECT_EQ(CCActionTween::create(1, nullptr, 0, 1), nullptr);
}

}  // namespace
}  // namespace gx
