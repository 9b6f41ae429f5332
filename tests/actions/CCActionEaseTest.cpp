/*
 * Checks the easing actions from two sides: the exact progress a curve hands to its inner action,
 * and the position or opacity a node ends up with after whole frames. For the curves, an ease
 * wraps an inner action that records each progress it receives, and the ease's update is called
 * directly, so no clock is involved. The node tests run the ease on a running node and advance it
 * with frame, where a first frame of 0 starts the action before time counts. The remaining tests
 * cover refused parameters and their log lines, reverses and copies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "actions/TestActions.h"
#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCEaseBack.h"
#include "engine/actions/CCEaseBounce.h"
#include "engine/actions/CCEaseElastic.h"
#include "engine/actions/CCEaseExponential.h"
#include "engine/actions/CCEaseSine.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCMoveBy.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

using test::frame;
using test::ProgressAction;
using test::runningNode;

class CCActionEaseTest : public test::EngineTest {};

// The progress an ease hands its inner action at each t.
std::vector<float> eased(CCActionEase* ease, ProgressAction* inner, std::vector<float> ts) {
  // The ease must be started before it is updated, so that the inner action is started with it.
  // Calling update rather than step hands over t as it stands, which makes the recorded values the
  // pure curve. The inner action must be the one wrapped by the ease and must be fresh, since its
  // record is returned whole.
  ease->startWithTarget(CCNode::create());
  for (float t : ts) ease->update(t);
  return inner->progress;
}

// One row of the curve table. The maker wraps the given inner action, so the test keeps hold of
// the recorder while the ease is built around it.
struct Curve {
  std::string name;
  std::function<CCActionEase*(CCActionInterval*)> make;
  // Values may leave the range 0 to 1: the back and elastic curves overshoot.
  std::vector<float> expected;  // at t = 0, 1/4, 1/2, 1
  // Largest allowed absolute difference at the sample points; 0 demands equality.
  float tolerance;
};

// The expected values are written out from the formulas, so a changed constant in a curve shows up
// here. For example, "in-out 2" at 1/4 doubles t to 0.5, squares it to 0.25 and halves that to
// 0.125. "Back in" at 1/2 gives 0.25 * (1.35079 - 1.70158), about -0.088, so the node first moves
// backwards. "Bounce in" is one minus "bounce out" at 1 - t, which is why its value at 1/4 is
// built from 0.75. The angle 0.39269908 in the sine rows is a quarter of a right angle in radians.
TEST_F(CCActionEaseTest, CurvesAtFixedProgress) {
  const float back = 0.25f * (2.70158f * 0.5f - 1.70158f);
  // Tolerances: exact where the arithmetic is exact in binary; otherwise a
  // few float roundings of values below 2 (about 1e-6), or the precision of
  // the written constants.
  const std::vector<Curve> curves{
      {"ease", [](CCActionInterval* a) { return CCActionEase::create(a); }, {0, 0.25f, 0.5f, 1}, 0},
      {"in 2",
       [](CCActionInterval* a) { return CCEaseIn::create(a, 2); },
       {0, 0.0625f, 0.25f, 1},
       0},
      {"out 2",
       [](CCActionInterval* a) { return CCEaseOut::create(a, 2); },
       {0, 0.5f, std::sqrt(0.5f), 1},
       1e-6f},
      {"in-out 2",
       [](CCActionInterval* a) { return CCEaseInOut::create(a, 2); },
       {0, 0.125f, 0.5f, 1},
       0},
      {"exponential in",
       [](CCActionInterval* a) { return CCEaseExponentialIn::create(a); },
       {0, std::exp2(-7.5f) - 0.001f, 0.03125f - 0.001f, 1},
       1e-6f},
      {"exponential out",
       [](CCActionInterval* a) { return CCEaseExponentialOut::create(a); },
       {0, 1 - std::exp2(-2.5f), 0.96875f, 1},
       1e-6f},
      {"exponential in-out",
       [](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); },
       {0, 0.015625f, 0.5f, 1},
       0},
      {"sine in",
       [](CCActionInterval* a) { return CCEaseSineIn::create(a); },
       {0, 1 - std::cos(0.39269908f), 1 - std::sqrt(0.5f), 1},
       1e-6f},
      {"sine out",
       [](CCActionInterval* a) { return CCEaseSineOut::create(a); },
       {0, std::sin(0.39269908f), std::sqrt(0.5f), 1},
       1e-6f},
      {"sine in-out",
       [](CCActionInterval* a) { return CCEaseSineInOut::create(a); },
       {0, 0.5f - 0.5f * std::sqrt(0.5f), 0.5f, 1},
       1e-6f},
      {"elastic out 0.3",
       [](CCActionInterval* a) { return CCEaseElasticOut::create(a); },
       {0, std::exp2(-2.5f) * std::sin((0.25f - 0.075f) * 6.2831855f / 0.3f) + 1,
        std::exp2(-5.0f) * std::sin((0.5f - 0.075f) * 6.2831855f / 0.3f) + 1, 1},
       1e-6f},
      {"bounce out",
       [](CCActionInterval* a) { return CCEaseBounceOut::create(a); },
       {0, 7.5625f * 0.0625f, 7.5625f * (0.5f - 0.54545456f) * (0.5f - 0.54545456f) + 0.75f, 1},
       1e-6f},
      {"bounce in",
       [](CCActionInterval* a) { return CCEaseBounceIn::create(a); },
       {0, 1 - (7.5625f * (0.75f - 0.8181818f) * (0.75f - 0.8181818f) + 0.9375f),
        1 - (7.5625f * (0.5f - 0.54545456f) * (0.5f - 0.54545456f) + 0.75f), 1},
       1e-6f},
      {"back in",
       [](CCActionInterval* a) { return CCEaseBackIn::create(a); },
       {0, 0.0625f * (2.70158f * 0.25f - 1.70158f), back, 1},
       1e-6f},
      {"back out",
       [](CCActionInterval* a) { return CCEaseBackOut::create(a); },
       {0, 0.5625f * (2.70158f * -0.75f + 1.70158f) + 1, 0.25f * (2.70158f * -0.5f + 1.70158f) + 1,
        1},
       1e-6f},
      {"back in-out",
       [](CCActionInterval* a) { return CCEaseBackInOut::create(a); },
       {0, 0.5f * 0.25f * (3.5949094f * 0.5f - 2.5949094f), 0.5f, 1},
       1e-6f},
  };
  for (const Curve& c : curves) {
    // A new recorder for each curve, as values left from the previous one would shift the indexes.
    // Its duration of 2 has no effect on the values, because update takes progress and not
    // seconds.
    ProgressAction* inner = ProgressAction::create(2);
    const std::vector<float> got = eased(c.make(inner), inner, {0, 0.25f, 0.5f, 1});
    // Stops before the loop indexes past the end if an ease swallowed or repeated an update.
    ASSERT_EQ(got.size(), 4u) << c.name;
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(got[i], c.expected[i], c.tolerance) << c.name << " at " << i;
    }
    // The ends are compared without the row's tolerance: a curve that ends at 0.999999 would leave
    // its node just short of the target for good.
    EXPECT_EQ(got.front(), 0) << c.name << " starts exactly at 0";
    EXPECT_EQ(got.back(), 1) << c.name << " ends exactly at 1";
  }
}

// The exponential-in formula subtracts 0.001, so at t = 1 it would give 0.999 instead of 1. The
// move would then stop at 999 rather than 1000, and the fade at about 254.7 rather than 255. The
// distances are large enough to make that visible, and the comparisons are exact.
TEST_F(CCActionEaseTest, ExponentialEasesEndExactlyAtTheirTarget) {
  test::RGBANode* node = test::RGBANode::create();
  runningNode(node);
  node->setOpacity(0);
  node->runAction(CCEaseExponentialIn::create(CCMoveBy::create(1, CCPoint(1000, 0))));
  node->runAction(CCEaseExponentialIn::create(CCFadeTo::create(1, 255)));
  // The first frame only applies the start; the second one covers the full duration of 1.
  frame(0);
  frame(1);
  EXPECT_EQ(node->getPositionX(), 1000);
  EXPECT_EQ(node->getOpacity(), 255);
}

// A period of 0 would divide by zero in the sine's argument, so it stands for the default: 0.3 for
// in and out, and 0.3 * 1.5 = 0.45 for in-out. Each ease made with 0 is compared with a twin whose
// period is set explicitly.
TEST_F(CCActionEaseTest, ElasticPeriodZeroUsesTheDefault) {
  for (auto make : std::vector<std::function<CCActionEase*(CCActionInterval*)>>{
           [](CCActionInterval* a) { return CCEaseElasticIn::create(a, 0); },
           [](CCActionInterval* a) { return CCEaseElasticOut::create(a, 0); },
           [](CCActionInterval* a) { return CCEaseElasticInOut::create(a, 0); }}) {
    ProgressAction* zero = ProgressAction::create(1);
    CCActionEase* withZero = make(zero);
    ProgressAction* plain = ProgressAction::create(1);
    CCActionEase* withDefault = make(plain);
    // Both eases come from the same maker with period 0, so this one is given its period by hand.
    // The in-out variant then has it replaced by its own larger default.
    static_cast<CCEaseElastic*>(withDefault)->setPeriod(0.3f);
    if (dynamic_cast<CCEaseElasticInOut*>(withDefault)) {
      static_cast<CCEaseElastic*>(withDefault)->setPeriod(0.3f * 1.5f);
    }
    // These points lie strictly between 0 and 1, where the period enters the result; at the ends
    // the two eases would agree whatever their periods.
    const std::vector<float> got = eased(withZero, zero, {0.1f, 0.3f, 0.7f});
    const std::vector<float> want = eased(withDefault, plain, {0.1f, 0.3f, 0.7f});
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_FALSE(std::isnan(got[i]));
      // Equality without tolerance holds because both eases run the same arithmetic on the same
      // period.
      EXPECT_EQ(got[i], want[i]) << typeid(*withZero).name() << " " << i;
    }
  }
  // The in-out ease fills in its default only when an in-between progress first needs it. Until
  // then the getter still answers 0, and after update(0.5) it answers 0.45.
  CCEaseElasticInOut* inOut = CCEaseElasticInOut::create(ProgressAction::create(1), 0);
  inOut->update(1);
  EXPECT_EQ(inOut->getPeriod(), 0) << "0 and 1 pass through without touching the period";
  inOut->startWithTarget(CCNode::create());
  inOut->update(0.5f);
  EXPECT_EQ(inOut->getPeriod(), 0.3f * 1.5f);
}

// A rate that is no number, infinite or negative would put the node at
// not-a-number for good (a negative power of 0 is infinite, and infinity
// times 0 is no number): such eases are not made.
TEST_F(CCActionEaseTest, RatesThatAreNoFiniteNumberOfZeroOrMoreMakeNoEase) {
  const struct {
    const char* name;
    std::function<CCActionEase*(CCActionInterval*, float)> make;
  } makers[] = {
      {"CCEaseRateAction", [](CCActionInterval* a, float r) { return CCEaseRateAction::create(a, r); }},
      {"CCEaseIn", [](CCActionInterval* a, float r) { return CCEaseIn::create(a, r); }},
      {"CCEaseOut", [](CCActionInterval* a, float r) { return CCEaseOut::create(a, r); }},
      {"CCEaseInOut", [](CCActionInterval* a, float r) { return CCEaseInOut::create(a, r); }},
  };
  // Zero is the lowest accepted rate, and fractions are accepted too.
  const struct {
    float rate;
    bool made;
  } rates[] = {{NAN, false}, {INFINITY, false}, {-INFINITY, false}, {-2, false},
               {0, true},    {0.5f, true},      {2, true}};
  for (const auto& maker : makers) {
    for (const auto& rate : rates) {
      SCOPED_TRACE(std::string(maker.name) + " " + std::to_string(rate.rate));
      CCNode* node = runningNode();
      // Only the creation is captured, so the log holds nothing from running the node.
      testing::internal::CaptureStdout();
      CCActionEase* ease = maker.make(CCMoveBy::create(1, CCPoint(10, 0)), rate.rate);
      const std::string log = testing::internal::GetCapturedStdout();
      if (!rate.made) {
        EXPECT_EQ(ease, nullptr);
        // One refusal logs one line, and the line names the class whose create was called, even
        // for the classes derived from the rate action.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(std::string("GX: ") + maker.name + "::create: rate "),
                  std::string::npos)
            << log;
        continue;
      }
      ASSERT_NE(ease, nullptr);
      EXPECT_EQ(log, "");
      node->runAction(ease);
      // Steps of 0, 0.5 and 0.5 add up to the duration of 1, so finiteness is checked at the
      // start, the middle and the end.
      for (float dt : {0.0f, 0.5f, 0.5f}) {
        frame(dt);
        EXPECT_TRUE(std::isfinite(node->getPositionX()) && std::isfinite(node->getPositionY()));
      }
      // An in-out curve of rate 0 stays at the middle.
      if (rate.rate > 0) {
        EXPECT_FLOAT_EQ(node->getPositionX(), 10);
      }
    }
  }
  // The inverse of rate 0 is infinite: that reverse is not made either.
  auto* rateZero = CCEaseIn::create(ProgressAction::create(1, true), 0);
  // The inner action is made with true, as in the reverse test where reversing succeeds, so the
  // null comes from the rate 1 / 0 and not from the inner action.
  testing::internal::CaptureStdout();
  EXPECT_EQ(rateZero->reverse(), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("rate inf"), std::string::npos);
}

// Unlike a bad rate, a bad period does not prevent the ease from being made. Creation falls back
// to 0.3, while the setter keeps whatever was set before, here 0.5.
TEST_F(CCActionEaseTest, AnElasticPeriodThatIsNoFiniteNumberLeavesThePeriodAsItWas) {
  for (float period : {NAN, INFINITY, -INFINITY}) {
    SCOPED_TRACE(period);
    testing::internal::CaptureStdout();
    CCEaseElastic* ease = CCEaseElasticIn::create(CCMoveBy::create(1, CCPoint(10, 0)), period);
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(ease, nullptr);
    EXPECT_EQ(ease->getPeriod(), 0.3f) << "the default";
    EXPECT_NE(log.find("GX: CCEaseElastic: period "), std::string::npos) << log;
    ease->setPeriod(0.5f);
    testing::internal::CaptureStdout();
    ease->setPeriod(period);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ease->getPeriod(), 0.5f);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    CCNode* node = runningNode();
    node->runAction(ease);
    // After the starting frame the steps total 1, the whole duration, so the move must finish at
    // 10.
    for (float dt : {0.0f, 0.3f, 0.3f, 0.4f}) {
      frame(dt);
      EXPECT_TRUE(std::isfinite(node->getPositionX()));
    }
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
  }
}

// Reversing turns an in curve into its out curve and keeps the period, but the plain rate eases
// keep their class: ease-in of rate 2 becomes ease-in of rate 1/2. In-out curves stay in-out, and
// the rate 3 is unchanged.
TEST_F(CCActionEaseTest, ReversesHaveTheNamedClassAndParameter) {
  auto inner = [] { return ProgressAction::create(2, true); };
  auto* in = dynamic_cast<CCEaseIn*>(CCEaseIn::create(inner(), 2)->reverse());
  ASSERT_NE(in, nullptr);
  EXPECT_FLOAT_EQ(in->getRate(), 0.5f);
  auto* inOut = dynamic_cast<CCEaseInOut*>(CCEaseInOut::create(inner(), 3)->reverse());
  ASSERT_NE(inOut, nullptr);
  EXPECT_FLOAT_EQ(inOut->getRate(), 3);
  auto* elastic =
      dynamic_cast<CCEaseElasticOut*>(CCEaseElasticIn::create(inner(), 0.4f)->reverse());
  ASSERT_NE(elastic, nullptr);
  EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.4f);

  const std::vector<std::pair<CCActionInterval*, const std::type_info*>> pairs{
      {CCEaseExponentialIn::create(inner())->reverse(), &typeid(CCEaseExponentialOut)},
      {CCEaseExponentialOut::create(inner())->reverse(), &typeid(CCEaseExponentialIn)},
      {CCEaseSineIn::create(inner())->reverse(), &typeid(CCEaseSineOut)},
      {CCEaseBounceIn::create(inner())->reverse(), &typeid(CCEaseBounceOut)},
      {CCEaseBackOut::create(inner())->reverse(), &typeid(CCEaseBackIn)},
      {CCEaseBackInOut::create(inner())->reverse(), &typeid(CCEaseBackInOut)},
  };
  for (const auto& [reversed, type] : pairs) {
    // This has to stop the test first: typeid on a dereferenced null pointer throws. The typeid
    // comparison is stricter than the casts above, which would also accept a subclass.
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(typeid(*reversed), *type);
    EXPECT_FLOAT_EQ(reversed->getDuration(), 2);
  }
  // The elastic base class has no opposite curve, so it answers null.
  EXPECT_EQ(CCEaseElastic::create(inner())->reverse(), nullptr);
  EXPECT_EQ(CCEaseSineIn::create(ProgressAction::create(1))->reverse(), nullptr)
      << "an inner action without reverse";
  EXPECT_EQ(CCEaseSineIn::create(nullptr), nullptr);
}

// Running the copy must leave the original's inner action untouched, which the empty record
// proves.
TEST_F(CCActionEaseTest, CopiesCarryTheParameterAndACopyOfTheInnerAction) {
  ProgressAction* inner = ProgressAction::create(2);
  CCEaseInOut* ease = CCEaseInOut::create(inner, 3);
  auto* copy = static_cast<CCEaseInOut*>(ease->copy());
  EXPECT_FLOAT_EQ(copy->getRate(), 3);
  EXPECT_FLOAT_EQ(copy->getDuration(), 2);
  EXPECT_NE(copy->getInnerAction(), inner);
  copy->startWithTarget(CCNode::create());
  copy->update(0.5f);
  EXPECT_TRUE(inner->progress.empty());
  // copy hands its caller a reference, which has to be released here.
  copy->release();

  // The duration is taken at creation.
  inner->setDuration(5);
  EXPECT_FLOAT_EQ(ease->getDuration(), 2);
}

}  // namespace
}  // namespace gx
