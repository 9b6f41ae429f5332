/*
 * Checks the actions that change a node's colour, opacity or visibility. A table pairs a way to
 * make each fade or tint with a starting look and the looks expected at fixed progress. drive()
 * plays a case on a fresh node, and the plain run, the copies and the progress that is no number
 * all draw on that table. Reverses, nodes without colour and blinking have tests of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "actions/TestActions.h"
#include "engine/actions/CCActionInterval.h"
#include "engine/actions/CCBlink.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCTintTo.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

using test::frame;
using test::RGBANode;
using test::runningNode;

class CCAppearanceActionsTest : public test::EngineTest {};

// One colour channel triple and the opacity, as one comparable value.
struct Look {
  // Ints, though the node works with bytes, so that a failed comparison prints numbers and not
  // characters.
  int r, g, b, a;
  bool operator==(const Look& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Google Test finds this operator through Look's namespace; without it a failure would print raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Look& l) {
  return os << "(" << l.r << ", " << l.g << ", " << l.b << ", " << l.a << ")";
}

Look look(RGBANode* n) {
  return {n->getColor().r, n->getColor().g, n->getColor().b, n->getOpacity()};
}

struct Case {
  std::string name;
  // A factory, not an action, because each test that goes through the table needs a new one.
  std::function<CCAction*()> make;
  Look start;
  std::vector<Look> expected;  // at t = 0, 1/4, 1/2, 1, then one frame after the end
};

// Fractions are cut off, not rounded: a fade-in at 1/4 is 255 * 0.25 = 63.75, so 63, and the fade
// to 128 at 1/2 is 255 - 63.5 = 191.5, so 191. The relative tint ends at 300, -50 and 120 before
// clamping, which gives 255, 0 and 120.
std::vector<Case> cases() {
  return {
      {"fade-in from 128 starts at 0",
       [] { return CCFadeIn::create(1); },
       {9, 9, 9, 128},
       {{9, 9, 9, 0}, {9, 9, 9, 63}, {9, 9, 9, 127}, {9, 9, 9, 255}, {9, 9, 9, 255}}},
      {"fade-out",
       [] { return CCFadeOut::create(1); },
       {9, 9, 9, 10},
       {{9, 9, 9, 255}, {9, 9, 9, 191}, {9, 9, 9, 127}, {9, 9, 9, 0}, {9, 9, 9, 0}}},
      {"fade-to 128 from 255",
       [] { return CCFadeTo::create(1, 128); },
       {9, 9, 9, 255},
       {{9, 9, 9, 255}, {9, 9, 9, 223}, {9, 9, 9, 191}, {9, 9, 9, 128}, {9, 9, 9, 128}}},
      {"tint-to",
       [] { return CCTintTo::create(1, 0, 100, 255); },
       {200, 0, 55, 7},
       {{200, 0, 55, 7}, {150, 25, 105, 7}, {100, 50, 155, 7}, {0, 100, 255, 7}, {0, 100, 255, 7}}},
      {"tint-by clamps above 255 and below 0",
       [] { return CCTintBy::create(1, 100, -100, 20); },
       {200, 50, 100, 7},
       {{200, 50, 100, 7},
        {225, 25, 105, 7},
        {250, 0, 110, 7},
        {255, 0, 120, 7},
        {255, 0, 120, 7}}},
  };
}

void setLook(RGBANode* node, const Look& l) {
  node->setColor(ccc3(l.r, l.g, l.b));
  node->setOpacity(static_cast<unsigned char>(l.a));
}

std::vector<Look> drive(const Case& c, CCAction* action) {
  RGBANode* node = RGBANode::create();
  runningNode(node);
  // The look has to be set before the action runs, since a tint or a fade-to counts from what it
  // finds at its start.
  setLook(node, c.start);
  node->runAction(action);
  std::vector<Look> seen;
  // Every case lasts one second, so the time reached is the progress: 0, 0.25, 0.5, 1, and 1.5 for
  // the frame after the end, which must change nothing.
  for (float dt : {0.0f, 0.25f, 0.25f, 0.5f, 0.5f}) {
    frame(dt);
    seen.push_back(look(node));
  }
  return seen;
}

TEST_F(CCAppearanceActionsTest, ColourAndOpacityAtFixedProgress) {
  for (const Case& c : cases()) {
    EXPECT_EQ(drive(c, c.make()), c.expected) << c.name;
  }
}

// An ease or a speed given a progress that is no number passes it on: each
// byte a fade or a tint drives is then 0, and no cast of it is undefined
// (the sanitizers' build checks every one).
TEST_F(CCAppearanceActionsTest, AProgressThatIsNoNumberGivesZeroBytes) {
  const std::vector<Case> all = cases();
  // Matched to cases() by index, so a new case needs its row here at the same place. A fade zeroes
  // the opacity alone, a tint the three colour channels alone.
  const Look atNaN[] = {{9, 9, 9, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}, {0, 0, 0, 7}, {0, 0, 0, 7}};
  ASSERT_EQ(all.size(), std::size(atNaN));
  for (size_t i = 0; i < all.size(); ++i) {
    RGBANode* node = RGBANode::create();
    setLook(node, all[i].start);
    auto* action = static_cast<CCActionInterval*>(all[i].make());
    // Started and updated by hand, since a frame would never pass such a progress on.
    action->startWithTarget(node);
    action->update(std::nanf(""));
    EXPECT_EQ(look(node), atNaN[i]) << all[i].name;
  }
}

TEST_F(CCAppearanceActionsTest, CopiesRunIndependentlyOfTheirOriginal) {
  for (const Case& c : cases()) {
    CCAction* original = c.make();
    RGBANode* other = RGBANode::create();
    runningNode(other);
    setLook(other, {1, 2, 3, 4});
    other->runAction(original);
    // The original is now under way on a node with another look. If the copy took over its
    // starting values or its target, the rows of the table would not come out.
    frame(0);
    auto* copy = static_cast<CCAction*>(original->copy());
    EXPECT_EQ(drive(c, copy), c.expected) << c.name;
    // copy() hands over a reference of its own, which is given back once the run is over.
    copy->release();
  }
}

TEST_F(CCAppearanceActionsTest, ReversesOfFadesAndTints) {
  RGBANode* node = RGBANode::create();
  runningNode(node);
  node->setColor(ccc3(10, 20, 30));
  CCFiniteTimeAction* tint = CCTintBy::create(1, 40, 50, -30);
  // The colour goes from (10, 20, 30) to (50, 70, 0) and back. Five frames of half a second cover
  // the two seconds with one to spare.
  node->runAction(CCSequence::createWithTwoActions(tint, tint->reverse()));
  for (int i = 0; i < 5; ++i) frame(0.5f);
  EXPECT_EQ(look(node), (Look{10, 20, 30, 255}));

  node->runAction(CCFadeIn::create(1)->reverse());
  frame(0);
  frame(1);
  EXPECT_EQ(node->getOpacity(), 0);
  // Actions towards a fixed look have no reverse and give null, which a caller must check for
  // before chaining it.
  EXPECT_EQ(CCFadeTo::create(1, 3)->reverse(), nullptr);
  EXPECT_EQ(CCTintTo::create(1, 3, 3, 3)->reverse(), nullptr);
}

TEST_F(CCAppearanceActionsTest, NodesWithoutColourAreLeftAloneAndTheFadeStillLasts) {
  CCNode* node = runningNode();
  node->runAction(CCFadeTo::create(1, 0));
  node->runAction(CCTintBy::create(1, 1, 1, 1));
  frame(0);
  frame(0.5f);
  EXPECT_EQ(node->numberOfRunningActions(), 2u);
  frame(0.5f);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(CCAppearanceActionsTest, BlinkShowsTheSecondHalfOfEachSliceAndRestoresAtTheEnd) {
  CCNode* node = runningNode();
  // Three blinks in three seconds make slices of one second, each hidden first: 1.25 s is 0.25
  // into the second slice and hidden, 1.75 s is 0.75 into it and shown.
  node->runAction(CCBlink::create(3, 3));
  std::vector<bool> visible;
  for (float dt : {0.0f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}) {
    frame(dt);
    visible.push_back(node->isVisible());
  }
  // At 0, 0.25, 0.75, 1.25, 1.75, 2.25 and 2.75 s.
  EXPECT_EQ(visible, (std::vector<bool>{false, false, true, false, true, false, true}));
  frame(0.5f);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->numberOfRunningActions(), 0u);

  // Hidden beforehand, so restoring differs from simply showing the node. The slices last 0.5 s
  // here, and 0.4 s falls into the visible half of the first.
  node->setVisible(false);
  CCBlink* blink = CCBlink::create(1, 2);
  node->runAction(blink);
  frame(0);
  frame(0.4f);
  EXPECT_TRUE(node->isVisible());
  blink->stop();  // before it leaves the node: once removed it lets go of it
  node->stopAction(blink);
  EXPECT_FALSE(node->isVisible()) << "stopped early, it puts back what it found";

  // Under a hidden parent the node's own flag is what comes back.
  CCNode* parent = runningNode();
  CCNode* child = CCNode::create();
  parent->addChild(child);
  parent->setVisible(false);
  child->runAction(CCBlink::create(1, 2));
  frame(0);
  frame(1);
  EXPECT_EQ(child->numberOfRunningActions(), 0u) << "the blink ran to its end";
  // Shown again before the check, so that the result rests on the child's own flag.
  parent->setVisible(true);
  EXPECT_TRUE(child->isVisible());
}

}  // namespace
}  // namespace gx
