/*
 * Checks the matrix functions against products, inverses, projections and views worked out by
 * hand. Functions that succeed return their output pointer, and those that refuse their input
 * return null and leave the output alone, so the tests check both the pointer and the contents.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MatrixTestSupport.h"
#include "engine/core/kmMat4.h"
#include "engine/core/kmVec3.h"

namespace gx {
namespace {

using test::makeMatrix;

void expectMatrix(const kmMat4& m, const kmMat4& expected, float tolerance = 1e-5f) {
  test::expectMatrixNear(m, expected, tolerance);
}

// Column-major: the first four values are the first column.
const kmMat4 kA = makeMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
// Column 0 is {2, 0, 1, 0}, so column 0 of the product is twice A's first column plus its third: 2
// * 1 + 9 = 11 on top.
const kmMat4 kB = makeMatrix({2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 0, 0, 0, 2, 0, 1});
// A x B by hand: column j = sum over k of column k of A times B[4j + k].
const kmMat4 kAB = makeMatrix({11, 14, 17, 20, 44, 48, 52, 56, 1, 2, 3, 4, 23, 26, 29, 32});

TEST(kmMat4Test, MultiplyMatchesTheHandComputedProduct) {
  kmMat4 out;
  EXPECT_EQ(kmMat4Multiply(&out, &kA, &kB), &out);
  expectMatrix(out, kAB, 0);

  kmMat4 a = kA;
  // The output may be either factor, so no element may be overwritten while it is still needed.
  kmMat4Multiply(&a, &a, &kB);
  expectMatrix(a, kAB, 0);
  kmMat4 b = kB;
  kmMat4Multiply(&b, &kA, &b);
  expectMatrix(b, kAB, 0);
}

TEST(kmMat4Test, InvertGivesTheInverse) {
  const kmMat4 m = makeMatrix({2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 0, 5, -2, 7, 1});
  kmMat4 inverse;
  ASSERT_EQ(kmMat4Invert(&inverse, &m), &inverse);
  kmMat4 product;
  kmMat4 identity;
  kmMat4Identity(&identity);
  // Both orders are checked, since each product must give the identity.
  expectMatrix(*kmMat4Multiply(&product, &m, &inverse), identity);
  expectMatrix(*kmMat4Multiply(&product, &inverse, &m), identity);

  // A permutation needs pivoting: a zero diagonal is not singular.
  const kmMat4 swap = makeMatrix({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
  // Swapping axes 0 and 1 and axes 2 and 3 undoes itself, so the matrix is its own inverse.
  ASSERT_NE(kmMat4Invert(&inverse, &swap), nullptr);
  expectMatrix(inverse, swap, 0);
}

TEST(kmMat4Test, InvertOfASingularMatrixLeavesOutUntouched) {
  kmMat4 zeroRow = kA;
  // In column-major order these four elements form row 1; a row of zeros makes the determinant 0.
  zeroRow.mat[1] = zeroRow.mat[5] = zeroRow.mat[9] = zeroRow.mat[13] = 0;
  kmMat4 out = kB;
  EXPECT_EQ(kmMat4Invert(&out, &zeroRow), nullptr);
  expectMatrix(out, kB, 0);
}

TEST(kmMat4Test, Projections) {
  kmMat4 out = kB;
  // Equal near and far planes, a zero angle and a zero aspect ratio would each lead to a division
  // by zero, so all three are refused.
  EXPECT_EQ(kmMat4Perspective(&out, 60, 1.5f, 10, 10), nullptr);
  EXPECT_EQ(kmMat4Perspective(&out, 0, 1.5f, 1, 10), nullptr);
  EXPECT_EQ(kmMat4Perspective(&out, 60, 0, 1, 10), nullptr);
  expectMatrix(out, kB, 0);

  ASSERT_EQ(kmMat4Perspective(&out, 90, 2, 1, 3), &out);
  // Half of the 90 degree field of view. The depth terms follow from near 1 and far 3: (3 + 1) /
  // (1 - 3) = -2 and 2 * 3 * 1 / (1 - 3) = -3.
  const float cot = static_cast<float>(1 / std::tan(45 * 0.017453));
  expectMatrix(out, makeMatrix({cot / 2, 0, 0, 0, 0, cot, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}));

  kmMat4Ortho(&out, 0, 200, 0, 100, -1, 1);
  // 2 / 200 = 0.01 and 2 / 100 = 0.02; the -1 terms move the corner (0, 0) to (-1, -1).
  expectMatrix(out, makeMatrix({0.01f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1}));
}

TEST(kmMat4Test, LookAtMovesTheEyeToTheOrigin) {
  kmVec3 eye, centre, up;
  kmVec3Set(&eye, 3, 4, 10);
  kmVec3Set(&centre, 3, 4, 0);
  // A length of 5 shows that the up vector need not be a unit vector. The view already looks down
  // -z, so only the move by minus the eye remains.
  kmVec3Set(&up, 0, 5, 0);
  kmMat4 view;
  ASSERT_EQ(kmMat4LookAtTarget(&view, &eye, &centre, &up), &view);
  expectMatrix(view, makeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, -4, -10, 1}));

  // Looking along +x from the origin: the target lies on the view's -z axis.
  kmVec3Set(&eye, 0, 0, 0);
  kmVec3Set(&centre, 2, 0, 0);
  kmVec3Set(&up, 0, 1, 0);
  kmMat4LookAtTarget(&view, &eye, &centre, &up);
  kmVec3 p;
  // Five units ahead of the eye, so z becomes -5; input and output are the same vector.
  kmVec3Set(&p, 5, 0, 0);
  kmVec3TransformPoint(&p, &p, &view);
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);
  EXPECT_NEAR(p.z, -5, 1e-6);
}

TEST(kmMat4Test, TransformPointDividesByW) {
  // The third column feeds z into w, so w = 1 + 1 = 2 and the results are (2 + 1) / 2, (3 + 2) / 2
  // and (1 + 3) / 2.
  const kmMat4 m = makeMatrix({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 1, 1, 2, 3, 1});
  kmVec3 v;
  kmVec3Set(&v, 1, 1, 1);
  kmVec3 out;
  ASSERT_EQ(kmVec3TransformPoint(&out, &v, &m), &out);
  EXPECT_FLOAT_EQ(out.x, 1.5f);
  EXPECT_FLOAT_EQ(out.y, 2.5f);
  EXPECT_FLOAT_EQ(out.z, 2.0f);
}

}  // namespace
}  // namespace gx
