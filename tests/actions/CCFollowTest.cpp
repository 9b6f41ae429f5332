/*
 * Checks the action that moves a target against the motion of a followed node, so that this node
 * stays in the middle of the screen. A rectangle, if given, limits how far the target may go. Most
 * tests set the followed node's position, step the action and read the target's position; those
 * about ending and copying go through the action manager. The first fixture runs without a view,
 * which keeps the sums simple, and the second repeats the limits with a real screen size.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCFollow.h"
#include "engine/core/CCNode.h"
#include "core/DirectorTest.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

// The director has no view here, so the screen size is zero: the middle of
// the screen is the origin and a boundary is the rectangle's own extent.
class CCFollowTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    followed = CCNode::create();
    // The action counts as done once the followed node is no longer running, so the node has to
    // enter first.
    followed->onEnter();
    target = CCNode::create();
  }
  void TearDown() override {
    followed->onExit();
    EngineTest::TearDown();
  }
  // The followed node is moved before the step, because the step reads its position at that
  // moment.
  CCPoint stepTo(CCFollow* follow, const CCPoint& followedAt) {
    followed->setPosition(followedAt);
    follow->step(0.1f);
    return target->getPosition();
  }

  CCNode* followed = nullptr;
  CCNode* target = nullptr;
};

TEST_F(CCFollowTest, BoundariesClampTheTargetsPosition) {
  struct Case {
    const char* name;
    CCRect rect;
    CCPoint followedAt;
    CCPoint expected;
    bool boundarySet;
  };
  // The rectangle {-100, -50, 200, 100} lets x run from -100 to 100 and y from -50 to 50.
  // Following (-300, 90) asks for (300, -90), which is cut to (100, -50). With a width of -20 the
  // limits for x are 0 and 20 the wrong way round, so x is held at their middle, 10.
  const Case cases[] = {
      {"no boundary keeps the followed node centred", CCRectZero, {30, -40}, {-30, 40}, false},
      {"inside the boundary", {-100, -50, 200, 100}, {30, -40}, {-30, 40}, true},
      {"clamped on both axes", {-100, -50, 200, 100}, {-300, 90}, {100, -50}, true},
      // Narrower than the screen (a negative width here): x stays in the middle.
      {"narrower than the screen", {0, -50, -20, 100}, {35, 10}, {10, -10}, true},
      // No room at all: the target is never moved.
      {"fully covered", {10, 20, 0, 0}, {35, 10}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the origin each time: the case that never moves the target would otherwise show the
    // position left by the case before.
    target->setPosition(CCPointZero);
    CCFollow* follow = CCFollow::create(followed, c.rect);
    EXPECT_EQ(follow->isBoundarySet(), c.boundarySet);
    follow->startWithTarget(target);
    const CCPoint at = stepTo(follow, c.followedAt);
    EXPECT_FLOAT_EQ(at.x, c.expected.x);
    EXPECT_FLOAT_EQ(at.y, c.expected.y);
  }
}

TEST_F(CCFollowTest, SettingTheFlagWithoutARectangleHoldsTheTargetAtTheOrigin) {
  CCFollow* follow = CCFollow::create(followed);
  // No rectangle has set the limits, so all four are zero and clamp (-50, -60) to the origin.
  follow->setBoudarySet(true);
  follow->startWithTarget(target);
  const CCPoint at = stepTo(follow, CCPoint(50, 60));
  EXPECT_FLOAT_EQ(at.x, 0);
  EXPECT_FLOAT_EQ(at.y, 0);
}

TEST_F(CCFollowTest, DoneInThePassAfterTheFollowedNodeLeaves) {
  // Goes through the manager, as it is the manager that removes a finished action. The target has
  // to be running, or its action would be paused.
  target->onEnter();
  target->runAction(CCFollow::create(followed));
  followed->setPosition(5, 5);
  target->getActionManager()->update(0.1f);
  EXPECT_EQ(target->numberOfRunningActions(), 1u);
  followed->onExit();
  followed->setPosition(7, 7);
  // The pass steps the action first and asks whether it is done afterwards, hence the last move to
  // -7 before the removal.
  target->getActionManager()->update(0.1f);
  EXPECT_FLOAT_EQ(target->getPositionX(), -7);  // still positioned in that pass
  EXPECT_EQ(target->numberOfRunningActions(), 0u);
  // Entered again because TearDown() lets the node leave once more.
  followed->onEnter();
  target->onExit();
}

TEST_F(CCFollowTest, CopyFollowsTheSameNodeWithinTheSameBoundary) {
  CCFollow* follow = CCFollow::create(followed, CCRect(-100, -50, 200, 100));
  auto* copy = static_cast<CCFollow*>(follow->copy());
  EXPECT_TRUE(copy->isBoundarySet());
  EXPECT_FALSE(copy->isDone());
  target->onEnter();
  target->runAction(copy);
  // The node's run keeps the copy alive, so the reference from copy() can go.
  copy->release();
  followed->setPosition(-300, 90);
  target->getActionManager()->update(0.1f);
  EXPECT_FLOAT_EQ(target->getPositionX(), 100);
  EXPECT_FLOAT_EQ(target->getPositionY(), -50);
  target->stopAllActions();
  target->onExit();
}

TEST_F(CCFollowTest, NullFollowedNodeIsRejected) {
  // The rejection is also reported on standard output, so the output is captured before the call.
  testing::internal::CaptureStdout();
  EXPECT_EQ(CCFollow::create(nullptr), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: CCFollow::create"),
            std::string::npos);
}


// With a view of 256 x 128 points the middle of the screen is (128, 64), and
// the boundaries depend on the screen size.
class CCFollowOnScreenTest : public test::DirectorTest {};

TEST_F(CCFollowOnScreenTest, BoundariesComeFromTheRectangleAndTheScreenSize) {
  struct Case {
    const char* name;
    CCRect rect;
    CCPoint followedAt;
    CCPoint expected;
  };
  // Without limits the target is at (128 - 30, 64 + 40) = (98, 104). The rectangle {-100, -50,
  // 512, 256} lets x run from -156 to 100 and y from -78 to 50, so 104 becomes 50. A width of 100
  // against a screen of 256 leaves a gap of 156, and half of it, 78, puts the rectangle in the
  // middle.
  const Case cases[] = {
      {"no boundary keeps the followed node in the middle", CCRectZero, {30, -40}, {98, 104}},
      {"inside a larger boundary", {-100, -50, 512, 256}, {30, 20}, {98, 44}},
      {"clamped at the top and the right", {-100, -50, 512, 256}, {30, -40}, {98, 50}},
      {"clamped at the bottom and the left", {-100, -50, 512, 256}, {500, 300}, {-156, -78}},
      {"narrower than the screen: x in the middle", {0, 0, 100, 256}, {30, -40}, {78, 0}},
      {"lower than the screen: y in the middle", {-100, 0, 512, 64}, {30, -40}, {98, 32}},
      {"exactly the screen: never moved", {0, 0, kWidth, kHeight}, {30, -40}, {5, 6}},
  };
  CCNode* followed = CCNode::create();
  CCNode* target = CCNode::create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case works out to (5, 6), so finding it afterwards proves that the target was not moved.
    target->setPosition(5, 6);
    CCFollow* follow = CCFollow::create(followed, c.rect);
    follow->startWithTarget(target);
    followed->setPosition(c.followedAt);
    follow->step(0.1f);
    EXPECT_FLOAT_EQ(target->getPositionX(), c.expected.x);
    EXPECT_FLOAT_EQ(target->getPositionY(), c.expected.y);
  }
}

}  // namespace
}  // namespace gx
