// An ease that overshoots (back, elastic) hands what it wraps a progress
// below 0 and above 1. Whatever it wraps, the node stays a number and
// within the path's reach: its box widened, on every side, by as many path
// lengths as the eases overshoot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "actions/OvershootingEases.h"
#include "actions/StageTest.h"
#include "actions/TestActions.h"
#include "engine/actions/CCActionCatmullRom.h"
#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCBezierBy.h"
#include "engine/actions/CCBlink.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCEaseBack.h"
#include "engine/actions/CCEaseBounce.h"
#include "engine/actions/CCEaseElastic.h"
#include "engine/actions/CCEaseExponential.h"
#include "engine/actions/CCEaseSine.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCJumpBy.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCPlace.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCShow.h"
#include "engine/actions/CCSkewTo.h"
#include "engine/actions/CCSpawn.h"
#include "engine/actions/CCSpeed.h"
#include "engine/actions/CCTintTo.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPointExtension.h"
#include "engine/nodes/CCLayerColor.h"

namespace gx {
namespace {

using Make = std::function<CCActionInterval*()>;

// A path from (0, 0) to (120, 0) over 1 s, 120 long, by way of (60, 80)
// where it bends: two chords of 100, 200 in all.
CCPointArray* bentPath() {
  CCPointArray* points = CCPointArray::create(3);
  points->addControlPoint(CCPoint(0, 0));
  points->addControlPoint(CCPoint(60, 80));
  points->addControlPoint(CCPoint(120, 0));
  return points;
}

CCActionInterval* move() { return CCMoveBy::create(1, CCPoint(120, 0)); }

// A Bezier arch from (0, 0) to (120, 0) with its controls at height 80.
ccBezierConfig bezierArch() {
  ccBezierConfig config;
  config.controlPoint_1 = CCPoint(0, 80);
  config.controlPoint_2 = CCPoint(120, 80);
  config.endPosition = CCPoint(120, 0);
  return config;
}

struct Inner {
  const char* name;
  Make make;
  // The box the path keeps to (x from, x to, y from, y to) and its length.
  float box[4];
  float length;
  // Path lengths the inner action itself overshoots by (a nested back or
  // elastic ease), beyond what the outer ease gives it.
  float ownReach;
};

// Rate eases of rate 2.5, once a number no more below 0, and every other
// kind of curve, carry on past their ends at the progress's own pace; the
// splines carry on along their end chords, a chord per chord's share.
const Inner kInners[] = {
    {"Move", move, {0, 120, 0, 0}, 120, 0},
    {"EaseIn", [] { return CCEaseIn::create(move(), 2.5f); }, {0, 120, 0, 0}, 120, 0},
    {"EaseOut", [] { return CCEaseOut::create(move(), 2.5f); }, {0, 120, 0, 0}, 120, 0},
    {"EaseInOut", [] { return CCEaseInOut::create(move(), 2.5f); }, {0, 120, 0, 0}, 120, 0},
    {"EaseExponentialIn", [] { return CCEaseExponentialIn::create(move()); }, {0, 120, 0, 0}, 120, 0},
    {"EaseExponentialOut", [] { return CCEaseExponentialOut::create(move()); }, {0, 120, 0, 0}, 120,
     0},
    {"EaseExponentialInOut", [] { return CCEaseExponentialInOut::create(move()); }, {0, 120, 0, 0},
     120, 0},
    {"EaseSineOut", [] { return CCEaseSineOut::create(move()); }, {0, 120, 0, 0}, 120, 0},
    {"EaseBounceOut", [] { return CCEaseBounceOut::create(move()); }, {0, 120, 0, 0}, 120, 0},
    // BackOut peaks below 1.1; ElasticOut's exponential factor is at most 1.
    {"EaseBackOut", [] { return CCEaseBackOut::create(move()); }, {0, 120, 0, 0}, 120, 0.1f},
    {"EaseElasticOut", [] { return CCEaseElasticOut::create(move(), 0.3f); }, {0, 120, 0, 0}, 120,
     1},
    {"CatmullRomTo", [] { return CCCatmullRomTo::create(1, bentPath()); }, {0, 120, 0, 80}, 200, 0},
    {"CardinalSplineBy", [] { return CCCardinalSplineBy::create(1, bentPath(), 0.2f); },
     {0, 120, 0, 80}, 200, 0},
    {"JumpBy", [] { return CCJumpBy::create(1, CCPoint(120, 0), 40, 2); }, {0, 120, 0, 40}, 120, 0},
    // Composites pass the overshoot on to the actions at the end it passed:
    // their path, 120 long, carries on as a move's does.
    {"Sequence",
     [] {
       return CCSequence::createWithTwoActions(CCMoveBy::create(0.5f, CCPoint(60, 0)),
                                               CCEaseIn::create(CCMoveBy::create(0.5f, CCPoint(60, 0)), 2.5f));
     },
     {0, 120, 0, 0}, 120, 0},
    {"Spawn",
     [] {
       return CCSpawn::createWithTwoActions(CCEaseOut::create(move(), 2.5f), CCRotateBy::create(0.5f, 90));
     },
     {0, 120, 0, 0}, 120, 0},
    {"Repeat",
     [] { return CCRepeat::create(CCEaseExponentialOut::create(CCMoveBy::create(0.25f, CCPoint(30, 0))), 4); },
     {0, 120, 0, 0}, 120, 0},
    // A spawn in a sequence in a repeat: two passes of a 30 move beside a
    // scale, then another 30 move.
    {"SpawnInSequenceInRepeat",
     [] {
       CCActionInterval* spawn = CCSpawn::createWithTwoActions(
           CCMoveBy::create(0.25f, CCPoint(30, 0)), CCScaleTo::create(0.125f, 2));
       return CCRepeat::create(
           CCSequence::createWithTwoActions(spawn, CCMoveBy::create(0.25f, CCPoint(30, 0))), 2);
     },
     {0, 120, 0, 0}, 120, 0},
    // A sequence in a spawn in a sequence: a wait, then a 120 move in two
    // halves beside a rotation. The move takes 0.8 of the time: 150 of path
    // for each unit of progress past the end.
    {"SequenceInSpawnInSequence",
     [] {
       CCActionInterval* halves = CCSequence::createWithTwoActions(
           CCMoveBy::create(0.4f, CCPoint(60, 0)), CCMoveBy::create(0.4f, CCPoint(60, 0)));
       return CCSequence::createWithTwoActions(
           CCDelayTime::create(0.2f),
           CCSpawn::createWithTwoActions(halves, CCRotateBy::create(0.3f, 90)));
     },
     {0, 120, 0, 0}, 150, 0},
};

using test::kOuters;
using test::Outer;

// A figure a game sees: the lowest or highest value a node's property
// takes, to the digits shown, over frames of 1/60 s from (100, 100).
struct Figure {
  const char* name;
  Make make;
  std::function<float(CCNode*)> read;
  bool lowest;  // the lowest value rather than the highest
  float expected;
  float digit;  // the last digit shown
  float startScale = 1;
};

float positionX(CCNode* node) { return node->getPositionX(); }
float positionY(CCNode* node) { return node->getPositionY(); }
float scaleOf(CCNode* node) { return node->getScale(); }
float rotationOf(CCNode* node) { return node->getRotation(); }

class OvershootingEasesTest : public test::StageTest {
 protected:
  void expectFigures(const std::vector<Figure>& figures) {
    for (const Figure& figure : figures) {
      SCOPED_TRACE(figure.name);
      CCLayerColor* node = CCLayerColor::create(ccc4(10, 20, 30, 0), 10, 10);
      node->setPosition(CCPoint(100, 100));
      node->setScale(figure.startScale);
      stage->addChild(node);
      node->runAction(figure.make());
      float extreme = figure.read(node);
      for (int f = 0; f < 150; ++f) {
        frame();
        const float value = figure.read(node);
        extreme = figure.lowest ? std::min(extreme, value) : std::max(extreme, value);
      }
      EXPECT_NEAR(extreme, figure.expected, figure.digit / 2);
      node->removeFromParent();
    }
  }
};

TEST_F(OvershootingEasesTest, EveryKindStaysANumberWithinThePathsReach) {
  for (const Outer& outer : kOuters) {
    for (const Inner& inner : kInners) {
      SCOPED_TRACE(std::string(outer.name) + " around " + inner.name);
      CCNode* node = CCNode::create();
      stage->addChild(node);
      node->runAction(outer.wrap(inner.make()));
      const float reach = (outer.reach + inner.ownReach) * inner.length;
      // Float rounding of a position below 300: far below 1e-3.
      const float slack = 1e-3f;
      for (int f = 0; f < 70; ++f) {
        frame();
        const CCPoint at = node->getPosition();
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << "frame " << f;
        EXPECT_GE(at.x, inner.box[0] - reach - slack) << "frame " << f;
        EXPECT_LE(at.x, inner.box[1] + reach + slack) << "frame " << f;
        EXPECT_GE(at.y, inner.box[2] - reach - slack) << "frame " << f;
        EXPECT_LE(at.y, inner.box[3] + reach + slack) << "frame " << f;
      }
      EXPECT_NEAR(node->getPositionX(), 120, slack) << "it ends at the path's end";
      node->removeFromParent();
    }
  }
}

// A rate ease under a back or elastic ease once was no number from the
// first frames, and a Catmull-Rom path was thrown to -3.8e31. Each now
// overshoots as its outer ease does: a back ease's dip, in the rate ease's
// own path, before it.
TEST_F(OvershootingEasesTest, ARateEaseUnderABackEaseDipsAsAMoveDoes) {
  CCNode* eased = CCNode::create();
  CCNode* plain = CCNode::create();
  stage->addChild(eased);
  stage->addChild(plain);
  eased->runAction(CCEaseBackIn::create(CCEaseIn::create(move(), 2.5f)));
  plain->runAction(CCEaseBackIn::create(move()));
  for (int f = 0; f < 70; ++f) {
    frame();
    // Below 0 the rate ease gives its value at 0, which is 0, plus the
    // progress: the plain move's progress, bit for bit.
    if (plain->getPositionX() < 0) {
      EXPECT_EQ(eased->getPositionX(), plain->getPositionX());
    }
  }
  EXPECT_FLOAT_EQ(eased->getPositionX(), 120);
}

// An ease around a spawn, a sequence or a repeat overshoots as it does
// around a single action: the composite passes its progress beyond 0..1 on
// to the actions at the end it passed. The figures are what games saw
// before composites held their actions at their ends, to the digits shown.
TEST_F(OvershootingEasesTest, AnEasedCompositeOvershootsAsItsActionsDo) {
  const auto spawn = [] {
    return CCSpawn::createWithTwoActions(CCMoveTo::create(1, CCPoint(400, 100)),
                                         CCScaleTo::create(1, 2));
  };
  const auto halves = [] {
    return CCSequence::createWithTwoActions(CCMoveBy::create(0.5f, CCPoint(150, 0)),
                                            CCMoveBy::create(0.5f, CCPoint(150, 0)));
  };
  const auto popIn = [] {
    return CCEaseBackOut::create(
        CCSpawn::createWithTwoActions(CCScaleTo::create(1, 1), CCFadeIn::create(1)));
  };
  expectFigures({
      {"BackOutSpawnX", [&] { return CCEaseBackOut::create(spawn()); }, positionX, false, 430, 0.01f},
      {"BackOutSpawnScale", [&] { return CCEaseBackOut::create(spawn()); }, scaleOf, false, 2.1f,
       0.001f},
      {"ElasticOutSpawnX", [&] { return CCEaseElasticOut::create(spawn(), 0.3f); }, positionX, false,
       511.88f, 0.01f},
      {"ElasticOutSpawnScale", [&] { return CCEaseElasticOut::create(spawn(), 0.3f); }, scaleOf,
       false, 2.373f, 0.001f},
      {"PopIn", popIn, scaleOf, false, 1.09f, 0.001f, 0.1f},
      {"BackOutSequence", [&] { return CCEaseBackOut::create(halves()); }, positionX, false, 430, 0.01f},
      {"BackInSequenceWindUp", [&] { return CCEaseBackIn::create(halves()); }, positionX, true, 70, 0.01f},
      {"ElasticOutWaitThenScale",
       [] {
         return CCEaseElasticOut::create(
             CCSequence::createWithTwoActions(CCDelayTime::create(0.2f), CCScaleTo::create(0.8f, 2)),
             0.3f);
       },
       scaleOf, false, 2.466f, 0.001f},
  });
}

// Before its start, a sequence hands an ease's wind-up through the actions
// that take no time (a call-back, a show, a place, a delay of 0, a group of
// them) to the first that takes time, once it has passed them.
// The move of 300 in 0.5 s dips as far as it does alone: 70.09 under a
// back-in ease at frames of 1/60 s, and each call-back fires once.
TEST_F(OvershootingEasesTest, AWindUpReachesTheFirstActionThatTakesTime) {
  int calls = 0;
  const auto callBack = [&calls] { return test::CallBackAction::create([&calls] { ++calls; }); };
  const auto move = [] { return CCMoveBy::create(0.5f, CCPoint(300, 0)); };
  const auto backIn = [](CCFiniteTimeAction* first, CCFiniteTimeAction* second) {
    return CCEaseBackIn::create(CCSequence::createWithTwoActions(first, second));
  };
  const auto delay0 = [] { return CCDelayTime::create(0); };
  const auto delays0Spawn = [&] { return CCSpawn::createWithTwoActions(delay0(), CCRepeat::create(delay0(), 3)); };
  // `first`, then the move, under an elastic-in ease (period 0.3).
  const auto elasticIn = [&](CCFiniteTimeAction* first) {
    return CCEaseElasticIn::create(CCSequence::createWithTwoActions(first, move()), 0.3f);
  };
  expectFigures({
      {"CallBackThenMove", [&] { return backIn(callBack(), move()); }, positionX, true, 70.09f, 0.01f},
      {"ShowThenMove", [&] { return backIn(CCShow::create(), move()); }, positionX, true, 70.09f, 0.01f},
      {"PlaceThenMoveTo",
       [&] {
         return backIn(CCPlace::create(CCPoint(100, 100)), CCMoveTo::create(0.5f, CCPoint(400, 100)));
       },
       positionX, true, 70.09f, 0.01f},
      // Actions that last the smallest float take no time either. A back-in
      // ease is below 0 from its first step on, before the sequence passes
      // them; an elastic-in ease passes them first.
      {"ElasticInDelayOf0ThenMove", [&] { return elasticIn(delay0()); }, positionX, true, -11.88f, 0.01f},
      {"ElasticInInstantsThenMove",
       [&] { return elasticIn(CCSequence::createWithTwoActions(CCShow::create(), callBack())); }, positionX, true,
       -11.88f, 0.01f},
      // A group of actions that take no time takes none, however it is
      // made: it lasts a few smallest floats, below a frame's step.
      {"ElasticInTwoDelaysOf0ThenMove", [&] { return elasticIn(CCSequence::createWithTwoActions(delay0(), delay0())); },
       positionX, true, -11.88f, 0.01f},
      {"ElasticInCueThenMove",
       [&] { return elasticIn(CCSequence::create(delay0(), callBack(), delay0(), nullptr)); }, positionX, true,
       -11.88f, 0.01f},
      {"ElasticInRepeatedDelayOf0ThenMove", [&] { return elasticIn(CCRepeat::create(delay0(), 3)); }, positionX,
       true, -11.88f, 0.01f},
      {"ElasticInMovesOf0ThenMove",
       [&] {
         return elasticIn(CCSequence::createWithTwoActions(CCMoveBy::create(0, CCPoint(0, 5)),
                                                           CCMoveBy::create(0, CCPoint(0, 5))));
       },
       positionX, true, -11.88f, 0.01f},
      // The spawn pads its shorter action with a delay of two smallest
      // floats; its copies and its reverse take no time either.
      {"ElasticInSpawnOfDelaysOf0ThenMove", [&] { return elasticIn(delays0Spawn()); }, positionX, true, -11.88f,
       0.01f},
      {"ElasticInCopiedSpawnOfDelaysOf0ThenMove",
       [&] { return elasticIn(static_cast<CCFiniteTimeAction*>(delays0Spawn()->copy()->autorelease())); },
       positionX, true, -11.88f, 0.01f},
      {"ElasticInReversedSpawnOfDelaysOf0ThenMove", [&] { return elasticIn(delays0Spawn()->reverse()); },
       positionX, true, -11.88f, 0.01f},
      {"ElasticInDelaysOf0ThenScale",
       [&] {
         return CCEaseElasticIn::create(CCSequence::createWithTwoActions(
                                            CCSequence::createWithTwoActions(delay0(), delay0()),
                                            CCScaleTo::create(0.5f, 2)),
                                        0.3f);
       },
       scaleOf, true, 0.627f, 0.001f},
      {"ElasticInOutDelaysOf0ThenMove",
       [&] {
         return CCEaseElasticInOut::create(
             CCSequence::createWithTwoActions(CCSequence::createWithTwoActions(delay0(), delay0()), move()), 0.3f);
       },
       positionX, true, 44.06f, 0.01f},
      // A real delay, however short, takes time: the move after it starts
      // once the ease is past it, and holds at its start before.
      {"ElasticInShortDelayThenMove", [&] { return elasticIn(CCDelayTime::create(0.001f)); }, positionX, true,
       100.0f, 0.01f},
      {"BackInOutShowThenMoveDips",
       [&] {
         return CCEaseBackInOut::create(CCSequence::createWithTwoActions(CCShow::create(), move()));
       },
       positionX, true, 70.04f, 0.01f},
      {"BackInOutShowThenMovePeaks",
       [&] {
         return CCEaseBackInOut::create(CCSequence::createWithTwoActions(CCShow::create(), move()));
       },
       positionX, false, 429.96f, 0.01f},
      // Four passes of a call-back and a move of 50: the first pass winds up.
      {"ElasticInRepeatOfCallBackThenMove",
       [&] {
         return CCEaseElasticIn::create(
             CCRepeat::create(CCSequence::createWithTwoActions(
                                  callBack(), CCMoveBy::create(0.25f, CCPoint(50, 0))),
                              4),
             0.3f);
       },
       positionX, true, 25.42f, 0.01f},
  });
  // A call-back in three of the sequences and in each of the repeat's passes.
  EXPECT_EQ(calls, 3 + 4);
}

// Within its time, a sequence played back before a later action's start
// holds that action there: a back-in sequence of a move right then a move
// up, played backwards from near its end, stops at its corner, also once
// the ease is below 0.
TEST_F(OvershootingEasesTest, ASequencePlayedBackHoldsAtItsCorner) {
  CCNode* node = CCNode::create();
  stage->addChild(node);
  CCSpeed* speed = CCSpeed::create(
      CCEaseBackIn::create(CCSequence::createWithTwoActions(
          CCMoveBy::create(0.5f, CCPoint(300, 0)), CCMoveBy::create(0.5f, CCPoint(0, 300)))),
      1);
  node->runAction(speed);
  for (int f = 0; f < 120; ++f) {
    if (f == 55) speed->setSpeed(-1);
    frame();
    if (f > 55) {
      EXPECT_EQ(node->getPositionX(), 300) << "frame " << f;
      EXPECT_GE(node->getPositionY(), 0) << "frame " << f;
    }
  }
  EXPECT_EQ(node->getPositionY(), 0) << "back at the corner";
}

// Past its end a repeat ends every pass, the last at its end, and holds
// there: a bob, a pulse or a wobble comes to rest, and passes that add up
// go as far as the path, as they always did. Before its start the first
// pass carries on before its own at a pass's pace (four passes of 75 dip
// as the move of 300 does, ten bobs about ten times as far as one); within
// its time a pass played back stands at its start, so a
// pulse swells no farther than its top. Frames of 1/60 s, to the digits
// shown; a bob is 20 up and 20 down, a pulse from 1 to 1.3 and back, a
// wobble to 15 degrees and back, each in 0.25 s (no frame meets the
// elastic ease's first exact 1, where every pass ends anyway).
TEST_F(OvershootingEasesTest, AnEasedRepeatEndsItsLastPassAtItsEnd) {
  const auto bob = [] {
    return CCSequence::createWithTwoActions(CCMoveBy::create(0.125f, CCPoint(0, 20)),
                                            CCMoveBy::create(0.125f, CCPoint(0, -20)));
  };
  const auto pulse = [] {
    return CCSequence::createWithTwoActions(CCScaleTo::create(0.125f, 1.3f),
                                            CCScaleTo::create(0.125f, 1));
  };
  const auto wobble = [] {
    return CCSequence::createWithTwoActions(CCRotateBy::create(0.125f, 15),
                                            CCRotateBy::create(0.125f, -15));
  };
  const auto backOut = [](CCFiniteTimeAction* pass, unsigned int times) {
    return CCEaseBackOut::create(CCRepeat::create(pass, times));
  };
  const auto elasticOut = [](CCFiniteTimeAction* pass, unsigned int times) {
    return CCEaseElasticOut::create(CCRepeat::create(pass, times), 0.3f);
  };
  expectFigures({
      {"BackOutBob", [&] { return backOut(bob(), 4); }, positionY, true, 100, 0.01f},
      {"ElasticOutBob", [&] { return elasticOut(bob(), 10); }, positionY, true, 100, 0.01f},
      {"ElasticOutPulse", [&] { return elasticOut(pulse(), 10); }, scaleOf, true, 1, 0.001f},
      {"ElasticOutWobble", [&] { return elasticOut(wobble(), 10); }, rotationOf, true, 0, 0.1f},
      {"BackOutMoves",
       [&] { return backOut(CCMoveBy::create(0.25f, CCPoint(75, 0)), 4); }, positionX, false, 400, 0.01f},
      {"BackInBobWindUp", [&] { return CCEaseBackIn::create(bob()); }, positionY, true, 96.03f, 0.01f},
      {"BackInBobsWindUp", [&] { return CCEaseBackIn::create(CCRepeat::create(bob(), 10)); }, positionY, true,
       60, 0.01f},
      {"BackInMovesWindUp",
       [] {
         return CCEaseBackIn::create(CCRepeat::create(CCMoveBy::create(0.25f, CCPoint(75, 0)), 4));
       },
       positionX, true, 70, 0.01f},
      {"ElasticInPulse",
       [&] { return CCEaseElasticIn::create(CCRepeat::create(pulse(), 4), 0.3f); }, scaleOf, false,
       1.3f, 0.001f},
  });
}

// Past their ends (an overshooting ease) curves carry on straight: a spline
// along its first or last chord, a chord's length for each chord's share of
// the progress beyond; a Bezier curve along its tangent there, at its pace
// there (three times the first or the last control leg a unit of progress).
// A plain move under the same ease gives the progress of every frame.
TEST_F(OvershootingEasesTest, ACurveCarriesOnStraightPastItsEnds) {
  const ccBezierConfig arch = bezierArch();
  // Where the curve is at a progress `e` below 0 or above 1.
  const auto alongChords = [](float e) {
    // Two chords, each half the progress: (0, 0) to (60, 80) to (120, 0).
    return e < 0 ? ccpMult(CCPoint(-60, -80), -e / 0.5f)
                 : ccpAdd(CCPoint(120, 0), ccpMult(CCPoint(60, -80), (e - 1) / 0.5f));
  };
  const auto alongTangents = [arch](float e) {
    return e < 0 ? ccpMult(arch.controlPoint_1, 3 * e)
                 : ccpAdd(arch.endPosition,
                          ccpMult(ccpSub(arch.endPosition, arch.controlPoint_2), 3 * (e - 1)));
  };
  struct Curve {
    const char* name;
    std::function<CCActionInterval*()> make;
    std::function<CCPoint(float)> beyond;
  };
  const Curve curves[] = {
      {"CatmullRomTo", [] { return CCCatmullRomTo::create(1, bentPath()); }, alongChords},
      {"CardinalSplineBy", [] { return CCCardinalSplineBy::create(1, bentPath(), 0.2f); },
       alongChords},
      {"BezierBy", [arch] { return CCBezierBy::create(1, arch); }, alongTangents},
  };
  for (const auto& [name, make, beyond] : curves) {
    for (const Outer& outer : kOuters) {
      SCOPED_TRACE(std::string(outer.name) + " around " + name);
      CCNode* node = CCNode::create();
      CCNode* progress = CCNode::create();
      stage->addChild(node);
      stage->addChild(progress);
      node->runAction(outer.wrap(make()));
      progress->runAction(outer.wrap(move()));
      int past = 0;
      for (int f = 0; f < 70; ++f) {
        frame();
        const float e = progress->getPositionX() / 120;
        if (e >= 0 && e <= 1) continue;
        ++past;
        // The progress read back from a position below 300 is within 3e-5
        // of the ease's own, 1e-5 of a unit: at most 3 x 80 = 240 points a
        // unit, 3e-3 points; the curve's own rounding is far below.
        const CCPoint expected = beyond(e);
        EXPECT_NEAR(node->getPositionX(), expected.x, 5e-3f) << "frame " << f << ", progress " << e;
        EXPECT_NEAR(node->getPositionY(), expected.y, 5e-3f) << "frame " << f << ", progress " << e;
      }
      EXPECT_GT(past, 0) << "the ease overshoots";
      node->removeFromParent();
      progress->removeFromParent();
    }
  }
}

// A fade or a tint carried past its ends stops at 0 and 255: a byte never
// wraps round to the other end.
TEST_F(OvershootingEasesTest, AFadeOrATintStopsAt0And255) {
  struct Colour {
    const char* name;
    std::function<CCActionInterval*()> make;
    ccColor4B start;
    std::function<float(CCLayerColor*)> read;
    // From which frame on, the bounds the byte keeps to: wrapped round, it
    // would leave them.
    int from;
    float low, high;
  };
  const auto opacity = [](CCLayerColor* node) { return node->getOpacity(); };
  const auto green = [](CCLayerColor* node) { return node->getColor().g; };
  const Colour colours[] = {
      // A back ease past 1 for half the time: the fade stands at 255 once
      // there, and the green of a tint to red at 0.
      {"BackOutFadeIn", [] { return CCEaseBackOut::create(CCFadeIn::create(1)); },
       ccc4(255, 255, 255, 0), opacity, 25, 255, 255},
      {"BackOutTintToRed", [] { return CCEaseBackOut::create(CCTintTo::create(1, 255, 0, 0)); },
       ccc4(255, 255, 255, 255), green, 25, 0, 0},
      {"BackOutTintByDown",
       [] { return CCEaseBackOut::create(CCTintBy::create(1, 0, -255, 0)); },
       ccc4(255, 255, 255, 255), green, 25, 0, 0},
      // An elastic ease is past 0.5 from 0.1 s on: a fade from 255 to 20 is
      // below 255 - 235 / 2 from there.
      {"ElasticOutFadeTo", [] { return CCEaseElasticOut::create(CCFadeTo::create(1, 20), 0.3f); },
       ccc4(255, 255, 255, 255), opacity, 6, 0, 137.5f},
      {"PopIn",
       [] {
         return CCEaseBackOut::create(
             CCSpawn::createWithTwoActions(CCScaleTo::create(1, 1), CCFadeIn::create(1)));
       },
       ccc4(255, 255, 255, 0), opacity, 25, 255, 255},
  };
  for (const Colour& colour : colours) {
    SCOPED_TRACE(colour.name);
    CCLayerColor* node = CCLayerColor::create(colour.start, 10, 10);
    stage->addChild(node);
    node->runAction(colour.make());
    for (int f = 0; f < 70; ++f) {
      frame();
      if (f < colour.from) continue;
      EXPECT_GE(colour.read(node), colour.low) << "frame " << f;
      EXPECT_LE(colour.read(node), colour.high) << "frame " << f;
    }
    node->removeFromParent();
  }
}

// The other kinds of interval action, under every overshooting ease and
// played backwards by a speed of -1 past their start: what they set stays
// a number (and the sanitizers' build sees every cast of it), and a
// Bezier curve, carried on straight past its ends, stays near its control
// points' box.
TEST_F(OvershootingEasesTest, EveryOtherKindStaysANumberOverdrivenOrPlayedBack) {
  const ccBezierConfig curve = bezierArch();
  const std::pair<const char*, Make> kinds[] = {
      {"RotateTo", [] { return CCRotateTo::create(1, 90); }},
      {"RotateBy", [] { return CCRotateBy::create(1, 90, 45); }},
      {"ScaleTo", [] { return CCScaleTo::create(1, 2, 0.5f); }},
      {"ScaleBy", [] { return CCScaleBy::create(1, 3); }},
      {"SkewTo", [] { return CCSkewTo::create(1, 30, -30); }},
      {"SkewBy", [] { return CCSkewBy::create(1, 20, 40); }},
      {"BezierBy", [curve] { return CCBezierBy::create(1, curve); }},
      {"BezierTo", [curve] { return CCBezierTo::create(1, curve); }},
      {"FadeIn", [] { return CCFadeIn::create(1); }},
      {"FadeOut", [] { return CCFadeOut::create(1); }},
      {"FadeTo", [] { return CCFadeTo::create(1, 128); }},
      {"TintTo", [] { return CCTintTo::create(1, 255, 0, 128); }},
      {"TintBy", [] { return CCTintBy::create(1, -100, 50, 200); }},
      {"Blink", [] { return CCBlink::create(1, 4); }},
      {"DelayTime", [] { return CCDelayTime::create(1); }},
      {"ReverseTime", [] { return CCReverseTime::create(move()); }},
  };
  const auto check = [](CCNode* node, int f) {
    const float values[] = {node->getPositionX(), node->getPositionY(), node->getRotationX(),
                            node->getRotationY(),  node->getScaleX(),    node->getScaleY(),
                            node->getSkewX(),      node->getSkewY()};
    for (float value : values) ASSERT_TRUE(std::isfinite(value)) << "frame " << f;
    // The Bezier's box, (0, 0) to (120, 80), widened by 180 on every side:
    // an ease's progress passes 0..1 by at most 0.36 (an elastic of period
    // 0.3: 2^-1.5 at its first peak), a composite below hands it on at
    // most twice that (two passes of a repeat), and past its ends the curve
    // carries on along its end tangents, at most 3 x 80 a unit of progress:
    // 173.
    EXPECT_GE(node->getPositionX(), -180 - 1e-3f) << "frame " << f;
    EXPECT_LE(node->getPositionX(), 300 + 1e-3f) << "frame " << f;
    EXPECT_GE(node->getPositionY(), -180 - 1e-3f) << "frame " << f;
    EXPECT_LE(node->getPositionY(), 260 + 1e-3f) << "frame " << f;
  };
  // The kind alone, and inside each composite at the end that an ease's
  // overshoot reaches.
  const std::pair<const char*, std::function<CCActionInterval*(CCFiniteTimeAction*)>> shapes[] = {
      {"", [](CCFiniteTimeAction* a) { return static_cast<CCActionInterval*>(a); }},
      {" first in a sequence",
       [](CCFiniteTimeAction* a) { return CCSequence::createWithTwoActions(a, CCDelayTime::create(0.5f)); }},
      {" last in a sequence",
       [](CCFiniteTimeAction* a) { return CCSequence::createWithTwoActions(CCDelayTime::create(0.5f), a); }},
      {" in a spawn",
       [](CCFiniteTimeAction* a) { return CCSpawn::createWithTwoActions(a, CCDelayTime::create(0.5f)); }},
      {" repeated", [](CCFiniteTimeAction* a) { return CCRepeat::create(a, 2); }},
  };
  for (const auto& [name, make] : kinds) {
    for (const Outer& outer : kOuters) {
      for (const auto& [shapeName, shape] : shapes) {
        SCOPED_TRACE(std::string(outer.name) + " around " + name + shapeName);
        CCLayerColor* node = CCLayerColor::create(ccc4(10, 20, 30, 255), 10, 10);
        stage->addChild(node);
        node->runAction(outer.wrap(shape(make())));
        for (int f = 0; f < 70; ++f) {
          frame();
          check(node, f);
        }
        node->removeFromParent();
      }
    }
    SCOPED_TRACE(std::string("played back: ") + name);
    CCLayerColor* node = CCLayerColor::create(ccc4(10, 20, 30, 255), 10, 10);
    stage->addChild(node);
    CCSpeed* speed = CCSpeed::create(make(), 1);
    node->runAction(speed);
    for (int f = 0; f < 100; ++f) {
      if (f == 30) speed->setSpeed(-1);
      frame();
      check(node, f);
    }
    node->removeFromParent();
  }
}

}  // namespace
}  // namespace gx
