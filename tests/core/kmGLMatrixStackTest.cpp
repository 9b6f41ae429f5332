/*
 * Drives the matrix stacks through calls modelled on OpenGL's and compares the top of a stack with
 * matrices worked out by hand. The stacks and the selected mode are global, so the fixture frees
 * them before and after each test, and the next call that needs them builds them again with
 * model-view selected. Transforms multiply onto the right of the current top, so the last one
 * given acts first on a point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MatrixTestSupport.h"
#include "engine/core/kmGLMatrixStack.h"

namespace gx {
namespace {

using test::makeMatrix;

const kmMat4 kIdentity = makeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
const char* const kPopRefused = "GX: kmGLPopMatrix: the last matrix of a stack cannot be popped\n";

// Zero tolerance suits the small whole numbers used in most tests, which floats hold exactly;
// rotations pass a tolerance of their own.
void expectTop(unsigned int mode, const kmMat4& expected, float tolerance = 0) {
  test::expectMatrixNear(test::matrixOnTop(mode), expected, tolerance);
}

// Every test starts from stacks that do not exist yet.
class kmGLMatrixStackTest : public ::testing::Test {
 protected:
  void SetUp() override { kmGLFreeAll(); }
  void TearDown() override { kmGLFreeAll(); }
};

TEST_F(kmGLMatrixStackTest, FirstPushCreatesStacksHoldingOneIdentity) {
  // Creates the stacks with one identity each and then adds a copy, so the first pop is silent and
  // the second meets the last matrix and is refused.
  kmGLPushMatrix();
  testing::internal::CaptureStdout();
  kmGLPopMatrix();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  expectTop(KM_GL_MODELVIEW, kIdentity);
  expectTop(KM_GL_PROJECTION, kIdentity);
  expectTop(KM_GL_TEXTURE, kIdentity);

  testing::internal::CaptureStdout();
  kmGLPopMatrix();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kPopRefused);
  expectTop(KM_GL_MODELVIEW, kIdentity);
}

TEST_F(kmGLMatrixStackTest, TransformsMultiplyOntoTheTop) {
  kmGLTranslatef(1, 2, 3);
  kmGLScalef(2, 3, 4);
  // The translation stays 1, 2, 3 because the scale acts first; the other order would give 2, 6,
  // 12.
  expectTop(KM_GL_MODELVIEW, makeMatrix({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}));

  const kmMat4 shear = makeMatrix({1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  kmGLMultMatrix(&shear);
  // The shear adds the first column to the second, which brings the 2 into it.
  expectTop(KM_GL_MODELVIEW, makeMatrix({2, 0, 0, 0, 2, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}));

  kmGLLoadMatrix(&shear);
  expectTop(KM_GL_MODELVIEW, shear);
  kmGLLoadIdentity();
  expectTop(KM_GL_MODELVIEW, kIdentity);
}

TEST_F(kmGLMatrixStackTest, RotateUsesTheNormalisedAxisAndTheEngineDegreeFactor) {
  kmGLRotatef(90, 0, 0, 1);
  // The factor is pi / 180 cut to six decimals, so 90 degrees falls just short of a right angle
  // and the cosine is about 2.63e-5. With a tolerance of 1e-7 below, a more exact factor would
  // fail.
  const float c = std::cos(90 * 0.017453f);
  const float s = std::sin(90 * 0.017453f);
  EXPECT_NEAR(c, 2.63e-5f, 1e-6f);
  expectTop(KM_GL_MODELVIEW, makeMatrix({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 1e-7f);

  kmMat4 unitAxis;
  kmGLLoadIdentity();
  kmGLRotatef(33, 1, 2, 2);
  kmGLGetMatrix(KM_GL_MODELVIEW, &unitAxis);
  kmGLLoadIdentity();
  // Five times the axis above, so it must give the same rotation.
  kmGLRotatef(33, 5, 10, 10);
  expectTop(KM_GL_MODELVIEW, unitAxis, 1e-6f);
}

TEST_F(kmGLMatrixStackTest, PushAndPopRestoreTheSavedTop) {
  kmGLTranslatef(5, 0, 0);
  kmGLPushMatrix();
  kmGLScalef(2, 2, 2);
  kmGLPushMatrix();
  kmGLTranslatef(0, 1, 0);
  // The scale of 2 doubles the inner step in y from 1 to 2, while the 5 set before it is
  // untouched.
  expectTop(KM_GL_MODELVIEW, makeMatrix({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 2, 0, 1}));
  kmGLPopMatrix();
  expectTop(KM_GL_MODELVIEW, makeMatrix({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 0, 0, 1}));
  kmGLPopMatrix();
  expectTop(KM_GL_MODELVIEW, makeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1}));

  // Deep nesting past the initial storage keeps every level.
  for (int i = 0; i < 100; ++i) {
    kmGLPushMatrix();
    kmGLTranslatef(1, 0, 0);
  }
  // The 5 from the start plus 100 steps of 1.
  expectTop(KM_GL_MODELVIEW, makeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 105, 0, 0, 1}));
  for (int i = 0; i < 100; ++i) kmGLPopMatrix();
  expectTop(KM_GL_MODELVIEW, makeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1}));
}

TEST_F(kmGLMatrixStackTest, ModesSelectIndependentStacks) {
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLScalef(3, 3, 3);
  // Not a mode the stacks know, so projection stays selected and takes the next translation,
  // scaled to 3 * 7 = 21.
  kmGLMatrixMode(0x1703);
  kmGLTranslatef(0, 0, 7);
  kmGLMatrixMode(KM_GL_TEXTURE);
  kmGLTranslatef(1, 1, 0);

  expectTop(KM_GL_MODELVIEW, kIdentity);
  expectTop(KM_GL_PROJECTION, makeMatrix({3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 21, 1}));
  expectTop(KM_GL_TEXTURE, makeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1}));

  kmMat4 untouched = makeMatrix({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  // With an unknown mode the output matrix is left as it was.
  kmGLGetMatrix(0x1703, &untouched);
  EXPECT_EQ(untouched.mat[0], 9);
}

TEST_F(kmGLMatrixStackTest, StacksComeBackFreshAfterFreeAll) {
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLTranslatef(4, 0, 0);
  kmGLPushMatrix();
  kmGLFreeAll();
  // Freeing again when there is nothing left must do no harm.
  kmGLFreeAll();

  // Operations that used to need existing stacks create them, on model-view.
  testing::internal::CaptureStdout();
  kmGLPopMatrix();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kPopRefused);
  kmGLFreeAll();
  // Projection was selected before the first free; the scale landing on model-view shows that the
  // selection did not survive.
  kmGLScalef(2, 2, 2);
  expectTop(KM_GL_MODELVIEW, makeMatrix({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}));
  expectTop(KM_GL_PROJECTION, kIdentity);
  kmGLFreeAll();
  // A rotation must also be able to create the stacks; its result is thrown away.
  kmGLRotatef(90, 0, 0, 1);
  kmGLFreeAll();
  kmGLTranslatef(1, 0, 0);
  expectTop(KM_GL_MODELVIEW, makeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}));
}

}  // namespace
}  // namespace gx
