/*
 * Runs the rounding, line-intersection and stroke helpers on small inputs with fixed expected
 * results. The scalar helpers go through tables and print the input on a mismatch. The stroke
 * tests fill an array the test owns with two vertices per point and compare both sides of the
 * strip.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/CCVertex.h"
#include "engine/core/ccUtils.h"

namespace gx {
namespace {

TEST(ccNextPOTTest, RoundsUpToAPowerOfTwo) {
  // Zero stays 0. Above 0x80000000 the next power is 2^32, which 32 bits cannot hold, so the
  // result is 0.
  const struct {
    uint32_t in, out;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4096, 4096}, {4097, 8192},
               {0x80000000u, 0x80000000u}, {0x80000001u, 0}, {0xFFFFFFFFu, 0}};
  for (const auto& c : cases) EXPECT_EQ(ccNextPOT(c.in), c.out) << c.in;
}

// Sizes and rectangles a script gives in points reach GL as whole pixels:
// what no int holds saturates instead of being undefined.
TEST(ccSaturatedIntTest, TruncatesTowardZeroAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  // NaN gives 0. 4294967295.0 must become INT_MAX rather than wrap to -1, while 2147483646.5 still
  // fits and is only truncated.
  const struct {
    double in;
    int out;
  } cases[] = {{0.0, 0},       {2.9, 2},          {-2.9, -2},          {std::nan(""), 0},
               {inf, INT_MAX}, {-inf, INT_MIN},   {4294967295.0, INT_MAX}, {-1e300, INT_MIN},
               {2147483646.5, 2147483646}, {-2147483648.0, INT_MIN}};
  for (const auto& c : cases) EXPECT_EQ(ccSaturatedInt(c.in), c.out) << c.in;
}

TEST(CCVertexTest, LineIntersectParameterIsAFractionOfAB) {
  float t = -1;
  ASSERT_TRUE(ccLineIntersectParameter(0, 0, 10, 0, 5, -5, 5, 5, &t));
  EXPECT_FLOAT_EQ(t, 0.5f);
  // The lines cross at (1, 2), one unit along an AB that is four units long: 1 / 4 = 0.25.
  ASSERT_TRUE(ccLineIntersectParameter(1, 1, 1, 5, -3, 2, 7, 2, &t));
  EXPECT_FLOAT_EQ(t, 0.25f);
  ASSERT_TRUE(ccLineIntersectParameter(0, 0, 2, 2, 0, 4, 4, 0, &t));
  EXPECT_FLOAT_EQ(t, 1.0f);
  // Parallel lines, a zero-length AB and a zero-length CD must all fail and leave the output
  // untouched, so -1 has to survive the three calls.
  t = -1;
  EXPECT_FALSE(ccLineIntersectParameter(0, 0, 10, 0, 0, 1, 10, 1, &t));
  EXPECT_FALSE(ccLineIntersectParameter(3, 3, 3, 3, 0, 1, 10, 1, &t));
  EXPECT_FALSE(ccLineIntersectParameter(0, 0, 1, 0, 2, 2, 2, 2, &t));
  EXPECT_EQ(t, -1);
}

TEST(CCVertexTest, StraightLineGivesAnUntwistedStrip) {
  const CCPoint points[] = {{0, 0}, {10, 0}, {20, 0}};
  ccVertex2F v[6] = {};
  ccVertexLineToPolygon(points, 2, v, 0, 3);
  // A stroke of 2 puts each vertex 1 unit from its point: the even index at y = -1, the odd one at
  // y = 1.
  const ccVertex2F expected[6] = {{0, -1}, {0, 1}, {10, -1}, {10, 1}, {20, -1}, {20, 1}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(v[i].x, expected[i].x, 1e-5) << i;
    EXPECT_NEAR(v[i].y, expected[i].y, 1e-5) << i;
  }
}

TEST(CCVertexTest, RightAngleCornerUsesTheBisector) {
  const CCPoint points[] = {{0, 0}, {10, 0}, {10, 10}};
  ccVertex2F v[6] = {};
  ccVertexLineToPolygon(points, 2, v, 0, 3);
  // At the 90 degree corner the offset lies along the bisector
  // (-1, 1) / sqrt(2), one half-stroke long; the first quad is untwisted.
  const float h = 0.70710678f;
  EXPECT_NEAR(v[2].x, 10 + h, 1e-5);
  EXPECT_NEAR(v[2].y, -h, 1e-5);
  EXPECT_NEAR(v[3].x, 10 - h, 1e-5);
  EXPECT_NEAR(v[3].y, h, 1e-5);
  // The last point belongs only to the upward segment, so its offset is purely horizontal: 10 + 1
  // and 10 - 1.
  EXPECT_NEAR(v[4].x, 11, 1e-5);
  EXPECT_NEAR(v[5].x, 9, 1e-5);
}

TEST(CCVertexTest, FewerThanTwoPointsWriteNothing) {
  const CCPoint points[] = {{5, 5}};
  // The 7s are markers: a single point has no direction to offset from, so they must remain.
  ccVertex2F v[2] = {{7, 7}, {7, 7}};
  ccVertexLineToPolygon(points, 2, v, 0, 1);
  EXPECT_EQ(v[0].x, 7);
  EXPECT_EQ(v[1].y, 7);
}

}  // namespace
}  // namespace gx
