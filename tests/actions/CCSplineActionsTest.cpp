/*
 * Checks how spline actions move a node along control points, and how the point array behind them
 * treats its indices. A test builds its points with pointsOf, gives the node a position, starts a
 * path on it and calls update with a fraction of the path, so neither a clock nor an action
 * manager takes part. The position has to be set before startWithTarget, since relative paths
 * begin from it. expectAt then compares where the node ended up, within a small tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/actions/CCActionCatmullRom.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPoolManager.h"

namespace gx::test {
namespace {

class CCSplineActionsTest : public testing::Test {
 protected:
  // The tests do not release what create returns, so the pool is purged after each of them; what
  // copy returns is released by hand.
  void TearDown() override { CCPoolManager::purgePoolManager(); }
};

CCPointArray* pointsOf(std::initializer_list<CCPoint> points) {
  CCPointArray* array = CCPointArray::create(static_cast<unsigned int>(points.size()));
  for (const CCPoint& p : points) array->addControlPoint(p);
  return array;
}

// Positions reach 100; the basis weights are exact binary fractions at the
// times used, so float error stays within a few ulps of 100 (about 1e-5).
constexpr float kTolerance = 1e-4f;

void expectAt(CCNode* node, float x, float y) {
  EXPECT_NEAR(node->getPosition().x, x, kTolerance);
  EXPECT_NEAR(node->getPosition().y, y, kTolerance);
}

// Three points make two segments of half the time each, and an end point stands in for the
// neighbour a segment lacks. Halfway through a segment the four weights are -1/32, 17/32, 17/32
// and -1/32. At 0.25 this gives x = 100 * 17/32 - 100/32 = 50 and y = -100/32 = -3.125: the third
// point already bends the first segment.
TEST_F(CCSplineActionsTest, ACatmullRomPathPassesItsPointsWithTheFirstSegmentLedByTheFirst) {
  CCNode* node = CCNode::create();
  CCCatmullRomTo* path =
      CCCatmullRomTo::create(1, pointsOf({CCPoint(0, 0), CCPoint(100, 0), CCPoint(100, 100)}));
  path->startWithTarget(node);
  const struct {
    float t, x, y;
  } table[] = {{0, 0, 0}, {0.25f, 50, -3.125f}, {0.5f, 100, 0}, {0.75f, 103.125f, 50}, {1, 100, 100}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.t);
    path->update(row.t);
    expectAt(node, row.x, row.y);
  }
}

TEST_F(CCSplineActionsTest, ARelativePathStartsFromTheNodeAndItsReverseWalksBack) {
  CCNode* node = CCNode::create();
  node->setPosition(CCPoint(50, 50));
  CCCardinalSplineBy* by = CCCardinalSplineBy::create(1, pointsOf({CCPoint(0, 0), CCPoint(10, 0)}), 0);
  by->startWithTarget(node);
  by->update(1);
  expectAt(node, 60, 50);

  CCCardinalSplineBy* path =
      CCCatmullRomBy::create(1, pointsOf({CCPoint(0, 0), CCPoint(10, 0), CCPoint(10, 10)}));
  auto* back = dynamic_cast<CCCardinalSplineBy*>(path->reverse());
  ASSERT_NE(back, nullptr);
  // The reverse lists the points from last to first, each minus the last one: (10, 0) - (10, 10) =
  // (0, -10). Its first point is therefore (0, 0) again, so it begins at its node.
  const std::vector<CCPoint> expected = {CCPoint(0, 0), CCPoint(0, -10), CCPoint(-10, -10)};
  ASSERT_EQ(back->getPoints()->count(), 3u);
  for (unsigned int i = 0; i < 3; ++i) {
    EXPECT_EQ(back->getPoints()->getControlPointAtIndex(i).x, expected[i].x);
    EXPECT_EQ(back->getPoints()->getControlPointAtIndex(i).y, expected[i].y);
  }
  CCNode* walker = CCNode::create();
  walker->setPosition(CCPoint(5, 5));
  path->startWithTarget(walker);
  path->update(1);
  expectAt(walker, 15, 15);
  back->startWithTarget(walker);
  back->update(1);
  expectAt(walker, 5, 5);
}

TEST_F(CCSplineActionsTest, CopiesKeepTheirClassAndMoveAlike) {
  CCPointArray* points = pointsOf({CCPoint(0, 0), CCPoint(20, 0), CCPoint(20, 20)});
  const std::vector<CCCardinalSplineTo*> originals = {
      CCCardinalSplineTo::create(1, points, 0.2f), CCCardinalSplineBy::create(1, points, 0.2f),
      CCCatmullRomTo::create(1, points), CCCatmullRomBy::create(1, points)};
  for (CCCardinalSplineTo* original : originals) {
    SCOPED_TRACE(typeid(*original).name());
    auto* copy = static_cast<CCCardinalSplineTo*>(original->copy());
    // The static_cast above would accept a copy of the wrong class, so the dynamic types are
    // compared.
    EXPECT_EQ(typeid(*copy), typeid(*original));
    // The copy refers to the same point array, not to a clone: a change to the array would reach
    // both actions.
    EXPECT_EQ(copy->getPoints(), points);
    CCNode* a = CCNode::create();
    CCNode* b = CCNode::create();
    a->setPosition(CCPoint(7, 9));
    b->setPosition(CCPoint(7, 9));
    original->startWithTarget(a);
    copy->startWithTarget(b);
    original->update(0.4f);
    copy->update(0.4f);
    EXPECT_EQ(a->getPosition().x, b->getPosition().x);
    EXPECT_EQ(a->getPosition().y, b->getPosition().y);
    copy->release();
  }
}

TEST_F(CCSplineActionsTest, MovementByOthersStaysWithTheNode) {
  CCNode* node = CCNode::create();
  CCCardinalSplineTo* path =
      CCCardinalSplineTo::create(1, pointsOf({CCPoint(0, 0), CCPoint(100, 0), CCPoint(100, 100)}), 0);
  path->startWithTarget(node);
  path->update(0);
  node->setPosition(CCPoint(node->getPosition().x + 5, node->getPosition().y));
  // The path itself is at its middle point (100, 0) here, so 105 is that plus the foreign 5. At
  // the end x is 105 again and not 110: a shift is taken over once and then kept.
  path->update(0.5f);
  expectAt(node, 105, 0);
  path->update(1);  // nobody moved it since
  expectAt(node, 105, 100);
}

// One node serves the whole test, so each expected position builds on the last: (3, 4) stays under
// the two paths without points, the single point moves it to (8, 9), and the relative (1, 1) adds
// up to (9, 10).
TEST_F(CCSplineActionsTest, PathsOfNoneOrOnePointStayFinite) {
  CCNode* node = CCNode::create();
  node->setPosition(CCPoint(3, 4));
  CCCardinalSplineTo* empty = CCCardinalSplineTo::create(1, CCPointArray::create(0), 0.5f);
  empty->startWithTarget(node);
  empty->update(0.5f);
  expectAt(node, 3, 4);
  CCCardinalSplineTo* none = CCCardinalSplineTo::create(1, nullptr, 0.5f);
  none->startWithTarget(node);
  none->update(0.5f);
  expectAt(node, 3, 4);
  EXPECT_NE(dynamic_cast<CCCardinalSplineTo*>(empty->reverse()), nullptr);

  CCCardinalSplineTo* single = CCCatmullRomTo::create(1, pointsOf({CCPoint(8, 9)}));
  single->startWithTarget(node);
  single->update(0.5f);
  expectAt(node, 8, 9);
  CCCardinalSplineBy* singleBy = CCCatmullRomBy::create(1, pointsOf({CCPoint(1, 1)}));
  singleBy->startWithTarget(node);
  singleBy->update(0.3f);
  expectAt(node, 9, 10);
  auto* back = dynamic_cast<CCCatmullRomBy*>(singleBy->reverse());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getPoints()->count(), 1u);

  CCCardinalSplineBy* emptyBy = CCCardinalSplineBy::create(1, CCPointArray::create(0), 0);
  ASSERT_NE(emptyBy->reverse(), nullptr);
  // Reversing an empty path must neither fail nor put points into the original.
  EXPECT_EQ(emptyBy->getPoints()->count(), 0u);
}

TEST_F(CCSplineActionsTest, ATensionThatIsNoFiniteNumberMakesNoPath) {
  const struct {
    float tension;
    bool made;
  } tensions[] = {{NAN, false}, {INFINITY, false}, {-INFINITY, false}, {0, true}, {-1, true}};
  for (const auto& row : tensions) {
    SCOPED_TRACE(row.tension);
    testing::internal::CaptureStdout();
    CCCardinalSplineTo* to =
        CCCardinalSplineTo::create(0.5f, pointsOf({CCPoint(0, 0), CCPoint(100, 0), CCPoint(100, 100)}),
                                   row.tension);
    CCCardinalSplineBy* by =
        CCCardinalSplineBy::create(0.5f, pointsOf({CCPoint(0, 0), CCPoint(10, 10)}), row.tension);
    const std::string log = testing::internal::GetCapturedStdout();
    if (!row.made) {
      EXPECT_EQ(to, nullptr);
      EXPECT_EQ(by, nullptr);
      // Each of the two refused creations logs exactly one line.
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
      EXPECT_NE(log.find("GX: CCCardinalSpline: tension "), std::string::npos) << log;
      continue;
    }
    ASSERT_NE(to, nullptr);
    ASSERT_NE(by, nullptr);
    EXPECT_EQ(log, "");
    CCNode* node = CCNode::create();
    to->startWithTarget(node);
    to->update(0.25f);
    EXPECT_TRUE(std::isfinite(node->getPosition().x) && std::isfinite(node->getPosition().y));
    // Whatever the accepted tension, a path ends on its last point; tension shapes just the way
    // there.
    to->update(1);
    expectAt(node, 100, 100);
  }
}

TEST_F(CCSplineActionsTest, PointArrayIndicesAreCheckedAndPointsCopied) {
  CCPointArray* array = pointsOf({CCPoint(1, 1), CCPoint(2, 2), CCPoint(3, 3)});
  EXPECT_EQ(array->getControlPointAtIndex(10).x, 3);
  // As an unsigned index, -1 is the largest value there is, so it is held to the last point just
  // as 10 is.
  EXPECT_EQ(array->getControlPointAtIndex(static_cast<unsigned int>(-1)).x, 3);
  testing::internal::CaptureStdout();
  // The array has three points: inserting accepts indices up to 3, which appends, while replacing
  // and removing accept up to 2. These three calls each go one too far and must leave the count
  // alone.
  array->insertControlPoint(CCPoint(9, 9), 4);
  array->replaceControlPoint(CCPoint(9, 9), 3);
  array->removeControlPointAtIndex(3);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: "), std::string::npos);
  ASSERT_EQ(array->count(), 3u);
  // From 1, 2, 3 this makes 1, 2, 3, 4; then the first becomes (0, 5) and the 2 is removed, which
  // leaves (0, 5), 3, 4.
  array->insertControlPoint(CCPoint(4, 4), 3);
  array->replaceControlPoint(CCPoint(0, 5), 0);
  array->removeControlPointAtIndex(1);
  EXPECT_EQ(array->count(), 3u);
  EXPECT_EQ(array->getControlPointAtIndex(0).y, 5);
  EXPECT_EQ(array->getControlPointAtIndex(1).x, 3);

  auto* copy = static_cast<CCPointArray*>(array->copy());
  // Changing the source after copying shows that the copy holds points of its own.
  array->replaceControlPoint(CCPoint(7, 7), 0);
  EXPECT_EQ(copy->getControlPointAtIndex(0).y, 5);
  EXPECT_EQ(copy->retainCount(), 1u);
  copy->release();

  // The fractions would expose a reversal that passes the coordinates through integers.
  CCPointArray* inline_ = pointsOf({CCPoint(1.5f, 2.5f), CCPoint(3.25f, 4.75f)});
  inline_->reverseInline();
  EXPECT_EQ(inline_->getControlPointAtIndex(0).x, 3.25f);
  EXPECT_EQ(inline_->getControlPointAtIndex(1).y, 2.5f);

  const std::vector<CCPoint> given = {CCPoint(6, 6)};
  array->setControlPoints(&given);
  EXPECT_EQ(array->count(), 1u);
  array->setControlPoints(nullptr);
  EXPECT_EQ(array->count(), 0u);
  // Reading from an empty array has no last point to fall back on and gives (0, 0).
  EXPECT_EQ(array->getControlPointAtIndex(0).x, 0);
  EXPECT_EQ(array->getControlPointAtIndex(0).y, 0);
}

}  // namespace
}  // namespace gx::test
