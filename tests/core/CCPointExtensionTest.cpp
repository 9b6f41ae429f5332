/*
 * Pins down the point helpers with small hand-computed inputs: arithmetic, angles, clamping and
 * line intersection. The cases also fix the edge behaviour callers rely on, such as zero-length
 * vectors, reversed bounds, and parallel or collinear lines. Helpers that return a point are
 * compared per coordinate through expectPoint.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CCPointExtension.h"

namespace gx {
namespace {

void expectPoint(const CCPoint& actual, float x, float y) {
  EXPECT_FLOAT_EQ(actual.x, x);
  EXPECT_FLOAT_EQ(actual.y, y);
}

TEST(CCPointExtensionTest, Arithmetic) {
  const CCPoint a(3, 4);
  const CCPoint b(1, -2);
  expectPoint(ccpNeg(a), -3, -4);
  expectPoint(ccpAdd(a, b), 4, 2);
  expectPoint(ccpSub(a, b), 2, 6);
  expectPoint(ccpMult(a, 2), 6, 8);
  expectPoint(ccpMidpoint(a, b), 2, 1);
  EXPECT_FLOAT_EQ(ccpDot(a, b), -5);
  // x1*y2 - y1*x2 = 3*-2 - 4*1 = -10, so swapping the arguments flips the sign.
  EXPECT_FLOAT_EQ(ccpCross(a, b), -10);
  expectPoint(ccpPerp(a), -4, 3);
  expectPoint(ccpRPerp(a), 4, -3);
  // The dot product 6 over the squared length 4 gives 1.5, and 1.5 * (2, 0) is (3, 0).
  expectPoint(ccpProject(a, CCPoint(2, 0)), 3, 0);
  expectPoint(ccpRotate(a, CCPoint(0, 1)), -4, 3);
  // The round trip returns the input because (0.6, 0.8) has length 1; another length would scale
  // the result.
  expectPoint(ccpUnrotate(ccpRotate(a, CCPoint(0.6f, 0.8f)), CCPoint(0.6f, 0.8f)), 3, 4);
  EXPECT_FLOAT_EQ(ccpLength(a), 5);
  EXPECT_FLOAT_EQ(ccpLengthSQ(a), 25);
  EXPECT_FLOAT_EQ(ccpDistance(a, CCPoint(0, 0)), 5);
  EXPECT_FLOAT_EQ(ccpDistanceSQ(a, b), 40);
  expectPoint(ccpNormalize(a), 0.6f, 0.8f);
  expectPoint(ccpLerp(a, b, 0.25f), 2.5f, 2.5f);
  expectPoint(ccpCompMult(a, b), 3, -8);
  expectPoint(ccpFromSize(CCSize(7, 8)), 7, 8);
}

TEST(CCPointExtensionTest, Angles) {
  // The float cosine of pi/2 is a tiny nonzero value, and a relative comparison with 0 would fail,
  // so the expected x is computed the same way.
  expectPoint(ccpForAngle(static_cast<float>(M_PI / 2)), std::cos(float(M_PI / 2)), 1);
  EXPECT_FLOAT_EQ(ccpToAngle(CCPoint(0, -2)), static_cast<float>(-M_PI / 2));
  EXPECT_FLOAT_EQ(ccpAngleSigned(CCPoint(1, 0), CCPoint(0, 3)), static_cast<float>(M_PI / 2));
  EXPECT_FLOAT_EQ(ccpAngleSigned(CCPoint(0, 3), CCPoint(1, 0)), static_cast<float>(-M_PI / 2));
  EXPECT_EQ(ccpAngleSigned(CCPoint(2, 2), CCPoint(5, 5)), 0.0f);
  EXPECT_FLOAT_EQ(ccpAngle(CCPoint(1, 0), CCPoint(-1, 0)), static_cast<float>(M_PI));
  EXPECT_EQ(ccpAngle(CCPoint(0, 2), CCPoint(0, 5)), 0.0f);
  // The offset from the pivot (1, 0) turns into (0, 1), giving (1, 2).
  const CCPoint r = ccpRotateByAngle(CCPoint(2, 1), CCPoint(1, 1), static_cast<float>(M_PI / 2));
  EXPECT_NEAR(r.x, 1, 1e-6);
  EXPECT_NEAR(r.y, 2, 1e-6);
  // A zero vector has no direction and the division by its length is not guarded, so callers must
  // rule it out first.
  EXPECT_FALSE(std::isfinite(ccpNormalize(CCPoint(0, 0)).x));
}

TEST(CCPointExtensionTest, ClampSwapsReversedBounds) {
  EXPECT_EQ(clampf(5, 10, 0), 5);
  EXPECT_EQ(clampf(-1, 0, 10), 0);
  EXPECT_EQ(clampf(11, 10, 0), 10);
  EXPECT_EQ(clampf(10, 0, 10), 10);
  expectPoint(ccpClamp(CCPoint(-5, 50), CCPoint(0, 0), CCPoint(10, 10)), 0, 10);
  // The tolerance is inclusive: both coordinates differ by exactly 0.5.
  EXPECT_TRUE(ccpFuzzyEqual(CCPoint(1, 1), CCPoint(1.5f, 0.5f), 0.5f));
  EXPECT_FALSE(ccpFuzzyEqual(CCPoint(1, 1), CCPoint(1.6f, 1), 0.5f));
}

TEST(CCPointExtensionTest, LineIntersection) {
  float s = -7;
  float t = -7;
  // Crossing lines: S and T are fractions along AB and CD.
  ASSERT_TRUE(ccpLineIntersect({0, 0}, {4, 0}, {1, -1}, {1, 3}, &s, &t));
  // The lines meet at (1, 0), which is 1 of 4 units along AB and 1 of 4 along CD.
  EXPECT_FLOAT_EQ(s, 0.25f);
  EXPECT_FLOAT_EQ(t, 0.25f);
  expectPoint(ccpIntersectPoint({0, 0}, {4, 0}, {1, -1}, {1, 3}), 1, 0);
  EXPECT_TRUE(ccpSegmentIntersect({0, 0}, {4, 0}, {1, -1}, {1, 3}));
  // The infinite lines still cross at (1, 0), but that lies at -0.5 along CD, outside the segment.
  EXPECT_FALSE(ccpSegmentIntersect({0, 0}, {4, 0}, {1, 1}, {1, 3}));
  // Touching at an end point counts as intersecting.
  EXPECT_TRUE(ccpSegmentIntersect({0, 0}, {4, 0}, {4, 0}, {4, 3}));

  // Degenerate line: fails and leaves S and T alone.
  s = t = -7;
  EXPECT_FALSE(ccpLineIntersect({1, 1}, {1, 1}, {0, 0}, {1, 0}, &s, &t));
  EXPECT_EQ(s, -7);
  EXPECT_EQ(t, -7);

  // Parallel lines fail; collinear ones succeed with S and T undivided.
  EXPECT_FALSE(ccpLineIntersect({0, 0}, {1, 0}, {0, 1}, {1, 1}, &s, &t));
  // The fallback (0, 0) can also be a real crossing, so this result alone does not reveal failure.
  expectPoint(ccpIntersectPoint({0, 0}, {1, 0}, {0, 1}, {1, 1}), 0, 0);
  EXPECT_TRUE(ccpLineIntersect({0, 0}, {1, 0}, {2, 0}, {3, 0}, &s, &t));
  // These zeros do not locate a meeting point: A is (0, 0) while C is (2, 0).
  EXPECT_EQ(s, 0);
  EXPECT_EQ(t, 0);
}

}  // namespace
}  // namespace gx
