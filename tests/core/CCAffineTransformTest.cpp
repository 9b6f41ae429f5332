#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CCAffineTransform.h"
#include "engine/core/kmMat4.h"

namespace gx {
namespace {

void expectTransform(const CCAffineTransform& t, const CCAffineTransform& expected) {
  EXPECT_NEAR(t.a, expected.a, 1e-5);
  EXPECT_NEAR(t.b, expected.b, 1e-5);
  EXPECT_NEAR(t.c, expected.c, 1e-5);
  EXPECT_NEAR(t.d, expected.d, 1e-5);
  EXPECT_NEAR(t.tx, expected.tx, 1e-4);
  EXPECT_NEAR(t.ty, expected.ty, 1e-4);
}

TEST(CCAffineTransformTest, AppliesToPointsSizesAndRects) {
  const CCAffineTransform t = CCAffineTransformMake(2, 1, -1, 3, 10, 20);
  const CCPoint p = CCPointApplyAffineTransform(CCPoint(4, 5), t);
  EXPECT_EQ(p.x, 2 * 4 - 5 + 10.0f);
  EXPECT_EQ(p.y, 4 + 3 * 5 + 20.0f);
  const CCSize s = CCSizeApplyAffineTransform(CCSize(4, 5), t);
  EXPECT_EQ(s.width, 3.0f);
  EXPECT_EQ(s.height, 19.0f);

  // A quarter turn maps the rect (1, 2, 3, 4) onto x in [-6, -2], y in [1, 4].
  const CCAffineTransform turn = CCAffineTransformMake(0, 1, -1, 0, 0, 0);
  EXPECT_TRUE(CCRectApplyAffineTransform(CCRect(1, 2, 3, 4), turn).equals(CCRect(-6, 1, 4, 3)));
}

TEST(CCAffineTransformTest, BuildersApplyTheirStepFirst) {
  const CCAffineTransform base = CCAffineTransformMake(2, 0, 0, 3, 5, 7);
  // Translating by (1, 1) first moves the origin to base applied to (1, 1).
  expectTransform(CCAffineTransformTranslate(base, 1, 1), {2, 0, 0, 3, 7, 10});
  expectTransform(CCAffineTransformScale(base, 2, -1), {4, 0, 0, -3, 5, 7});
  const CCAffineTransform rotated = CCAffineTransformRotate(base, static_cast<float>(M_PI / 2));
  const CCPoint p = CCPointApplyAffineTransform(CCPoint(1, 0), rotated);
  EXPECT_NEAR(p.x, 5, 1e-5);
  EXPECT_NEAR(p.y, 10, 1e-5);
}

TEST(CCAffineTransformTest, ConcatAppliesTheFirstThenTheSecond) {
  const CCAffineTransform scale = CCAffineTransformMake(2, 0, 0, 2, 0, 0);
  const CCAffineTransform move = CCAffineTransformMake(1, 0, 0, 1, 5, 0);
  const CCPoint p = CCPointApplyAffineTransform(CCPoint(1, 1), CCAffineTransformConcat(scale, move));
  EXPECT_EQ(p.x, 7.0f);
  EXPECT_EQ(p.y, 2.0f);
  const CCAffineTransform t = CCAffineTransformMake(2, 1, -1, 3, 10, 20);
  EXPECT_TRUE(CCAffineTransformEqualToTransform(
      CCAffineTransformConcat(CCAffineTransformMakeIdentity(), t), t));
  EXPECT_TRUE(CCAffineTransformEqualToTransform(
      CCAffineTransformConcat(t, CCAffineTransformIdentity), t));
  EXPECT_FALSE(CCAffineTransformEqualToTransform(t, CCAffineTransformIdentity));
}

TEST(CCAffineTransformTest, InvertUndoesTheTransform) {
  const CCAffineTransform t = CCAffineTransformMake(2, 1, -1, 3, 10, 20);
  expectTransform(CCAffineTransformConcat(t, CCAffineTransformInvert(t)),
                  CCAffineTransformIdentity);
  const CCAffineTransform singular = CCAffineTransformInvert(CCAffineTransformMake(1, 2, 2, 4, 0, 0));
  EXPECT_FALSE(std::isfinite(singular.a));
}

TEST(CCAffineTransformTest, ConvertsToAColumnMajorMatrix) {
  kmMat4 m;
  for (float& v : m.mat) v = 99;
  ccAffineToGLMatrix(CCAffineTransformMake(1, 2, 3, 4, 5, 6), &m);
  const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.mat[i], expected[i]) << i;
}

}  // namespace
}  // namespace gx
