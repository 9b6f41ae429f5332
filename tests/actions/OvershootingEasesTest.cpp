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

#include "actions/StageTest.h"
#include "engine/actions/CCActionCatmullRom.h"
#include "engine/actions/CCBezierBy.h"
#include "engine/actions/CCBlink.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSkewTo.h"
#include "engine/actions/CCSpeed.h"
#include "engine/actions/CCTintTo.h"
#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCEaseBack.h"
#include "engine/actions/CCEaseBounce.h"
#include "engine/actions/CCEaseElastic.h"
#include "engine/actions/CCEaseExponential.h"
#include "engine/actions/CCEaseSine.h"
#include "engine/actions/CCJumpBy.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/core/CCNode.h"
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
    // Composites hand their children a progress within 0..1.
    {"Sequence",
     [] {
       return CCSequence::createWithTwoActions(CCMoveBy::create(0.5f, CCPoint(60, 0)),
                                               CCEaseIn::create(CCMoveBy::create(0.5f, CCPoint(60, 0)), 2.5f));
     },
     {0, 120, 0, 0}, 0, 0},
    {"Spawn",
     [] {
       return CCSpawn::createWithTwoActions(CCEaseOut::create(move(), 2.5f), CCRotateBy::create(0.5f, 90));
     },
     {0, 120, 0, 0}, 0, 0},
    {"Repeat",
     [] { return CCRepeat::create(CCEaseExponentialOut::create(CCMoveBy::create(0.25f, CCPoint(30, 0))), 4); },
     {0, 120, 0, 0}, 0, 0},
};

struct Outer {
  const char* name;
  std::function<CCActionInterval*(CCActionInterval*)> wrap;
  // Path lengths its progress goes beyond 0..1: an elastic's exponential
  // factor and its sine are at most 1 in size (0.5 in and out), a back's
  // cubic dips and peaks within 0.1.
  float reach;
};

const Outer kOuters[] = {
    {"ElasticIn", [](CCActionInterval* a) { return CCEaseElasticIn::create(a, 0.3f); }, 1},
    {"ElasticOut", [](CCActionInterval* a) { return CCEaseElasticOut::create(a, 0.3f); }, 1},
    {"ElasticInOut", [](CCActionInterval* a) { return CCEaseElasticInOut::create(a, 0.45f); }, 0.5f},
    {"BackIn", [](CCActionInterval* a) { return CCEaseBackIn::create(a); }, 0.1f},
    {"BackOut", [](CCActionInterval* a) { return CCEaseBackOut::create(a); }, 0.1f},
    {"BackInOut", [](CCActionInterval* a) { return CCEaseBackInOut::create(a); }, 0.1f},
};

class OvershootingEasesTest : public test::StageTest {};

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


// The other kinds of interval action, under every overshooting ease and
// played backwards by a speed of -1 past their start: what they set stays
// a number (and the sanitizers' build sees every cast of it), and a
// Bezier curve, carried on straight past its ends, stays near its control
// points' box.
TEST_F(OvershootingEasesTest, EveryOtherKindStaysANumberOverdrivenOrPlayedBack) {
  ccBezierConfig curve;
  curve.controlPoint_1 = CCPoint(0, 80);
  curve.controlPoint_2 = CCPoint(120, 80);
  curve.endPosition = CCPoint(120, 0);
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
    // The Bezier's box, (0, 0) to (120, 80), widened by 120 on every side:
    // an ease's progress passes 0..1 by at most 0.36 (an elastic of period
    // 0.3: 2^-1.5 at its first peak), and past its ends the curve carries
    // on along its end tangents, at most 3 x 80 a unit of progress.
    EXPECT_GE(node->getPositionX(), -120 - 1e-3f) << "frame " << f;
    EXPECT_LE(node->getPositionX(), 240 + 1e-3f) << "frame " << f;
    EXPECT_GE(node->getPositionY(), -120 - 1e-3f) << "frame " << f;
    EXPECT_LE(node->getPositionY(), 200 + 1e-3f) << "frame " << f;
  };
  for (const auto& [name, make] : kinds) {
    for (const Outer& outer : kOuters) {
      SCOPED_TRACE(std::string(outer.name) + " around " + name);
      CCLayerColor* node = CCLayerColor::create(ccc4(10, 20, 30, 255), 10, 10);
      stage->addChild(node);
      node->runAction(outer.wrap(make()));
      for (int f = 0; f < 70; ++f) {
        frame();
        check(node, f);
      }
      node->removeFromParent();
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
