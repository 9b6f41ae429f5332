/*
 * Checks the values that move, rotate, skew, scale, jump and bezier actions give a node over time.
 * cases() is a table of actions with start values and expected readings; drive runs one entry on a
 * fresh node through the action manager, and expectValues compares what it read. The same table
 * serves the originals and their copies. The remaining tests cover reversal, actions that run side
 * by side, and actions that are started more than once.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "actions/TestActions.h"
#include "engine/actions/CCBezierBy.h"
#include "engine/actions/CCJumpBy.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCPlace.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSkewTo.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

using test::frame;
using test::runningNode;
using Pair = std::array<float, 2>;

class CCTransformActionsTest : public test::EngineTest {};

// Frame times that give a 1-second action the progress 0, 1/4, 1/2 and 1.
constexpr float kFrames[] = {0.0f, 0.25f, 0.25f, 0.5f};

// These four readers give a pair each, so that one comparison serves actions on different
// properties.
Pair position(CCNode* n) { return {n->getPositionX(), n->getPositionY()}; }
Pair rotation(CCNode* n) { return {n->getRotationX(), n->getRotationY()}; }
Pair skew(CCNode* n) { return {n->getSkewX(), n->getSkewY()}; }
Pair scale(CCNode* n) { return {n->getScaleX(), n->getScaleY()}; }

// make builds a new action at each call, so that a test never gets one that has already run. setUp
// prepares the node before the action starts.
struct Case {
  std::string name;
  std::function<CCAction*()> make;
  std::function<void(CCNode*)> setUp;
  std::function<Pair(CCNode*)> read;
  std::array<Pair, 4> expected;  // at t = 0, 1/4, 1/2, 1 (and after)
};

// Runs `action` on a prepared running node through the action manager and
// returns the node's values at t = 0, 1/4, 1/2, 1 and one frame later.
std::vector<Pair> drive(const Case& c, CCAction* action) {
  CCNode* node = runningNode();
  // The start values have to be in place before runAction, as the action works from what it finds
  // on the node.
  c.setUp(node);
  node->runAction(action);
  std::vector<Pair> values;
  for (float dt : kFrames) {
    frame(dt);
    values.push_back(c.read(node));
  }
  // The frames add up to the full second, so the action must be finished and removed by now. The
  // extra frame that follows shows that the final values stay.
  EXPECT_EQ(node->numberOfRunningActions(), 0u) << c.name;
  frame(0.25f);
  values.push_back(c.read(node));
  return values;
}

void expectValues(const Case& c, const std::vector<Pair>& values, const char* what) {
  for (size_t i = 0; i < values.size(); ++i) {
    // drive returns five readings for four expected pairs; the fifth, taken after completion, has
    // to equal the one at t = 1.
    const Pair& want = c.expected[i < 4 ? i : 3];
    EXPECT_FLOAT_EQ(values[i][0], want[0]) << c.name << " " << what << " frame " << i;
    EXPECT_FLOAT_EQ(values[i][1], want[1]) << c.name << " " << what << " frame " << i;
  }
}

// For entries that start from the node's default values.
void none(CCNode*) {}

// Rotate-to takes the shorter way and does not bring the result back into one turn: from 350 to 10
// it adds 20 and ends at 370. Its start angle is reduced first, so 720 reads 0 at the first frame,
// while rotate-by keeps 720. A jump adds height * 4 * f * (1 - f), f being the part of the current
// jump: two jumps at t = 1/4 give f = 1/2 and the full 40. For jump-to the rise of 20 comes on
// top: 10 * 4 * 1/4 * 3/4 + 5 = 12.5.
std::vector<Case> cases() {
  // At t = 1/4 the control points and the end weigh 27/64, 9/64 and 1/64. Bezier-by counts them
  // from the node: y = 10 + 100 * 36/64 = 66.25. Bezier-to takes them as absolute places, so from
  // (100, 100) the first one lies at (-100, 0) and x = 100 - 100 * 27/64 = 57.8125.
  ccBezierConfig arc;
  arc.controlPoint_1 = CCPoint(0, 100);
  arc.controlPoint_2 = CCPoint(100, 100);
  arc.endPosition = CCPoint(100, 0);
  // Scale-by multiplies the start value but gets there in a straight line: 1.5 * 2 = 3, so a
  // quarter of the way is 1.5 + 1.5 / 4 = 1.875.
  return {
      {"rotate-to 350 -> 10 turns +20",
       [] { return CCRotateTo::create(1, 10); },
       [](CCNode* n) { n->setRotation(350); },
       rotation,
       {{{350, 350}, {355, 355}, {360, 360}, {370, 370}}}},
      {"rotate-to 10 -> 350 turns -20",
       [] { return CCRotateTo::create(1, 350); },
       [](CCNode* n) { n->setRotation(10); },
       rotation,
       {{{10, 10}, {5, 5}, {0, 0}, {-10, -10}}}},
      {"rotate-to from 720 reduces to 0",
       [] { return CCRotateTo::create(1, 90); },
       [](CCNode* n) { n->setRotation(720); },
       rotation,
       {{{0, 0}, {22.5f, 22.5f}, {45, 45}, {90, 90}}}},
      {"rotate-by on two axes",
       [] { return CCRotateBy::create(1, 40, -80); },
       [](CCNode* n) { n->setRotation(720); },
       rotation,
       {{{720, 720}, {730, 700}, {740, 680}, {760, 640}}}},
      {"move-by",
       [] { return CCMoveBy::create(1, CCPoint(100, -40)); },
       [](CCNode* n) { n->setPosition(CCPoint(10, 10)); },
       position,
       {{{10, 10}, {35, 0}, {60, -10}, {110, -30}}}},
      {"move-to",
       [] { return CCMoveTo::create(1, CCPoint(50, 90)); },
       [](CCNode* n) { n->setPosition(CCPoint(10, 10)); },
       position,
       {{{10, 10}, {20, 30}, {30, 50}, {50, 90}}}},
      {"skew-to reduces X modulo 180 and Y modulo 360",
       [] { return CCSkewTo::create(1, 30, 30); },
       [](CCNode* n) {
         // Reduced modulo 180, X starts at 10; Y is reduced modulo 360 and stays at 190. From
         // there Y falls by 160 to 30, which makes 150 at the first quarter.
         n->setSkewX(190);
         n->setSkewY(190);
       },
       skew,
       {{{10, 190}, {15, 150}, {20, 110}, {30, 30}}}},
      {"skew-by",
       [] { return CCSkewBy::create(1, 40, -20); },
       [](CCNode* n) {
         // Skew-by adds to the start value: a quarter of 40 and of -20 turns (10, 10) into (20,
         // 5).
         n->setSkewX(10);
         n->setSkewY(10);
       },
       skew,
       {{{10, 10}, {20, 5}, {30, 0}, {50, -10}}}},
      {"jump-by twice by 40",
       [] { return CCJumpBy::create(1, CCPoint(100, 0), 40, 2); },
       none,
       position,
       {{{0, 0}, {25, 40}, {50, 0}, {100, 0}}}},
      {"jump-to",
       [] { return CCJumpTo::create(1, CCPoint(20, 20), 10, 1); },
       [](CCNode* n) { n->setPosition(CCPoint(20, 0)); },
       position,
       {{{20, 0}, {20, 12.5f}, {20, 20}, {20, 20}}}},
      {"bezier-by",
       [arc] { return CCBezierBy::create(1, arc); },
       [](CCNode* n) { n->setPosition(CCPoint(0, 10)); },
       position,
       {{{0, 10}, {15.625f, 66.25f}, {50, 85}, {100, 10}}}},
      {"bezier-to",
       [arc] { return CCBezierTo::create(1, arc); },
       [](CCNode* n) { n->setPosition(CCPoint(100, 100)); },
       position,
       {{{100, 100}, {57.8125f, 98.4375f}, {62.5f, 87.5f}, {100, 0}}}},
      {"scale-to",
       [] { return CCScaleTo::create(1, 3, 0); },
       [](CCNode* n) { n->setScale(1); },
       scale,
       {{{1, 1}, {1.5f, 0.75f}, {2, 0.5f}, {3, 0}}}},
      {"scale-by 2 from 1.5",
       [] { return CCScaleBy::create(1, 2); },
       [](CCNode* n) { n->setScale(1.5f); },
       scale,
       {{{1.5f, 1.5f}, {1.875f, 1.875f}, {2.25f, 2.25f}, {3, 3}}}},
  };
}

TEST_F(CCTransformActionsTest, ValuesAtFixedProgressAndAfterCompletion) {
  for (const Case& c : cases()) {
    expectValues(c, drive(c, c.make()), "original");
  }
}

TEST_F(CCTransformActionsTest, CopiesRunLikeTheirOriginalAndIndependentlyOfIt) {
  for (const Case& c : cases()) {
    // The original runs first (its start values are taken); its copy, made
    // afterwards, still runs from the copy's own node.
    CCAction* original = c.make();
    // The readings are dropped here; this run just fills the original with start values that must
    // not show up in its copy.
    drive(c, original);
    auto* copy = static_cast<CCAction*>(original->copy());
    expectValues(c, drive(c, copy), "copy");
    // The copy belongs to the caller, who gives up that hold here.
    copy->release();
  }
}

TEST_F(CCTransformActionsTest, ReversesUndoTheByActions) {
  struct Reverse {
    std::string name;
    CCFiniteTimeAction* action;
    std::function<void(CCNode*)> setUp;
    std::function<Pair(CCNode*)> read;
    Pair start;
  };
  ccBezierConfig arc;
  arc.controlPoint_1 = CCPoint(0, 100);
  arc.controlPoint_2 = CCPoint(100, 100);
  arc.endPosition = CCPoint(100, 0);
  const std::vector<Reverse> reverses{
      {"rotate-by", CCRotateBy::create(1, 40, -80), none, rotation, {0, 0}},
      {"move-by", CCMoveBy::create(1, CCPoint(100, -40)), none, position, {0, 0}},
      {"skew-by", CCSkewBy::create(1, 40, -20), none, skew, {0, 0}},
      {"jump-by", CCJumpBy::create(1, CCPoint(100, 0), 40, 2), none, position, {0, 0}},
      {"bezier-by", CCBezierBy::create(1, arc), none, position, {0, 0}},
      {"scale-by",
       CCScaleBy::create(1, 2, 4),
       [](CCNode* n) { n->setScale(1.5f); },
       scale,
       {1.5f, 1.5f}},
  };
  for (const Reverse& r : reverses) {
    CCNode* node = runningNode();
    r.setUp(node);
    // reverse() is called before the action has run, so it has to work from the action's
    // parameters alone. For scale-by that means the inverse factors: 1.5 * 4 = 6, and 6 / 4 = 1.5
    // again.
    node->runAction(CCSequence::createWithTwoActions(r.action, r.action->reverse()));
    // Five frames of half a second cover the sequence's two seconds even if the first frame counts
    // for no time.
    for (int i = 0; i < 5; ++i) frame(0.5f);
    EXPECT_FLOAT_EQ(r.read(node)[0], r.start[0]) << r.name;
    EXPECT_FLOAT_EQ(r.read(node)[1], r.start[1]) << r.name;
  }
}

// A move-to learns its distance when it starts. Reversed before that, it has none to undo, so the
// node stays at (7, 7).
TEST_F(CCTransformActionsTest, MoveToReversedBeforeItRanMovesByNothing) {
  CCNode* node = runningNode();
  node->setPosition(CCPoint(7, 7));
  node->runAction(CCMoveTo::create(1, CCPoint(50, 50))->reverse());
  frame(0);
  frame(1);
  EXPECT_FLOAT_EQ(node->getPositionX(), 7);
  EXPECT_FLOAT_EQ(node->getPositionY(), 7);
}

// These go to an absolute value and do not know where they will come from, so there is nothing to
// build a reverse from.
TEST_F(CCTransformActionsTest, ActionsWithoutReverseAnswerNull) {
  EXPECT_EQ(CCRotateTo::create(1, 90)->reverse(), nullptr);
  EXPECT_EQ(CCSkewTo::create(1, 1, 1)->reverse(), nullptr);
  EXPECT_EQ(CCScaleTo::create(1, 2)->reverse(), nullptr);
}

TEST_F(CCTransformActionsTest, MovesStackWithEachOtherAndWithScriptMoves) {
  CCNode* node = runningNode();
  node->runAction(CCMoveBy::create(1, CCPoint(100, 0)));
  node->runAction(CCMoveBy::create(1, CCPoint(0, 100)));
  frame(0);
  frame(0.5f);
  // A move from outside while both actions run: each action has to add its own part to the current
  // position. If one wrote an absolute position instead, the 5 or the other action's progress
  // would be lost.
  node->setPosition(CCPoint(node->getPositionX() + 5, node->getPositionY()));
  frame(0.5f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 105);
  EXPECT_FLOAT_EQ(node->getPositionY(), 100);
}

TEST_F(CCTransformActionsTest, JumpToReachesItsTargetOnEveryRun) {
  CCNode* node = runningNode();
  node->setPosition(CCPoint(30, 40));
  CCSequence* twice = CCSequence::create(CCJumpTo::create(1, CCPoint(100, 0), 10, 1),
                                         CCPlace::create(CCPoint(-20, 5)), nullptr);
  // Each run of the jump has to measure its distance anew. The second one starts at (-20, 5), so
  // halfway x is -20 + 120 / 2 = 40; with the first run's distance of 70 it would be 15. The
  // height is 5 - 2.5 + 10 = 12.5.
  node->runAction(CCRepeat::create(twice, 2));
  frame(0);
  for (int i = 0; i < 2; ++i) frame(0.5f);
  EXPECT_FLOAT_EQ(node->getPositionX(), -20) << "first run placed afterwards";
  frame(0.5f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 40) << "second run, halfway from -20";
  EXPECT_FLOAT_EQ(node->getPositionY(), 12.5f);
  for (int i = 0; i < 2; ++i) frame(0.5f);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);

  // The same object started again, as a copy of a started one would be.
  CCJumpTo* jump = CCJumpTo::create(1, CCPoint(100, 0), 10, 1);
  for (const CCPoint& from : {CCPoint(30, 40), CCPoint(-50, 8)}) {
    node->setPosition(from);
    // Stepped directly, without the action manager. The second pass starts an object that has
    // already finished, and it must forget the earlier start point.
    jump->startWithTarget(node);
    jump->step(0);
    jump->step(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0);
  }
}

}  // namespace
}  // namespace gx
