/*
 * Tests CCCamera through its effect on the modelview matrix stack. Changing the eye marks the
 * camera dirty; locate() rebuilds the look-at matrix when dirty, then multiplies the stored matrix
 * onto the top of the stack, where the tests read it. That stack is global and its content
 * accumulates from one locate() to the next, so the fixture frees it around a test and tests load
 * the identity where they need a fresh start.
 */
#include <gtest/gtest.h>

#include <string>

#include "CoreTestObjects.h"
#include "MatrixTestSupport.h"
#include "engine/core/CCCamera.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/core/kmMat4.h"

namespace gx::test {
namespace {


kmMat4 identity() {
  kmMat4 m;
  kmMat4Identity(&m);
  return m;
}

// The matrix is stored column by column, so the translation occupies elements 12 to 14.
kmMat4 translation(float x, float y, float z) {
  kmMat4 m = identity();
  m.mat[12] = x;
  m.mat[13] = y;
  m.mat[14] = z;
  return m;
}

class CCCameraTest : public PoolTest {
 protected:
  void SetUp() override { kmGLFreeAll(); }
  void TearDown() override {
    kmGLFreeAll();
    PoolTest::TearDown();
  }
};

void expectDefaults(const CCCamera& camera) {
  float x, y, z;
  camera.getEyeXYZ(&x, &y, &z);
  EXPECT_EQ(x, 0.f);
  EXPECT_EQ(y, 0.f);
  // The eye stands a tiny step in front of the centre, because a look-at from a point to itself
  // has no direction.
  EXPECT_EQ(z, 1.1920929e-7f);
  camera.getCenterXYZ(&x, &y, &z);
  EXPECT_EQ(x, 0.f);
  EXPECT_EQ(y, 0.f);
  EXPECT_EQ(z, 0.f);
  camera.getUpXYZ(&x, &y, &z);
  EXPECT_EQ(x, 0.f);
  EXPECT_EQ(y, 1.f);
  EXPECT_EQ(z, 0.f);
  EXPECT_FALSE(camera.isDirty());
}

TEST_F(CCCameraTest, NewCameraLocatesAsIdentityAndStaysClean) {
  CCCamera* camera = new CCCamera();
  expectDefaults(*camera);
  EXPECT_EQ(CCCamera::getZEye(), 1.1920929e-7f);

  // With a translation already on the stack, a locate() that replaced the top instead of
  // multiplying would be noticed.
  kmGLTranslatef(3, 4, 5);
  camera->locate();
  expectMatrixNear(matrixOnTop(KM_GL_MODELVIEW), translation(3, 4, 5), 1e-5f);
  EXPECT_FALSE(camera->isDirty());
  camera->release();
}

TEST_F(CCCameraTest, LocateBuildsTheLookAtOnlyWhenDirty) {
  CCCamera* camera = new CCCamera();
  camera->setEyeXYZ(0, 0, 10);
  EXPECT_TRUE(camera->isDirty());

  // Looking from (0, 0, 10) at the origin with y up is a move by -10 along z.
  camera->locate();
  EXPECT_FALSE(camera->isDirty());
  expectMatrixNear(matrixOnTop(KM_GL_MODELVIEW), translation(0, 0, -10), 1e-5f);

  // Clean: the stored matrix is multiplied again, whatever the vectors say.
  camera->setEyeXYZ(0, 0, 50);
  // Clearing the flag by hand hides the new eye at 50, so the old matrix applies once more: -10
  // and -10 make -20.
  camera->setDirty(false);
  camera->locate();
  expectMatrixNear(matrixOnTop(KM_GL_MODELVIEW), translation(0, 0, -20), 1e-5f);

  // Looking from +x at the origin turns the x axis into -z of the view.
  kmGLLoadIdentity();
  camera->setEyeXYZ(5, 0, 0);
  camera->locate();
  const kmMat4 m = matrixOnTop(KM_GL_MODELVIEW);
  float x = 1, y = 0, z = 0;  // the point (1, 0, 0) ends 4 units in front of the eye
  // The third row of the matrix times the point gives its view depth. The eye is at x = 5 and the
  // point at x = 1, so it lies 4 units ahead, and ahead is negative z.
  const float viewZ = m.mat[2] * x + m.mat[6] * y + m.mat[10] * z + m.mat[14];
  EXPECT_NEAR(viewZ, -4.f, 1e-5f);
  camera->release();
}

TEST_F(CCCameraTest, RestoreBringsBackTheDefaults) {
  CCCamera* camera = new CCCamera();
  camera->setEyeXYZ(1, 2, 3);
  camera->setCenterXYZ(4, 5, 6);
  camera->setUpXYZ(1, 0, 0);
  camera->locate();
  camera->restore();
  expectDefaults(*camera);
  // The earlier locate() left its look-at on the stack; clearing it leaves the restored camera's
  // matrix alone to be judged.
  kmGLLoadIdentity();
  camera->locate();
  expectMatrixNear(matrixOnTop(KM_GL_MODELVIEW), identity(), 1e-5f);
  camera->release();
}

TEST_F(CCCameraTest, DescriptionPrintsTheCentre) {
  CCCamera* camera = new CCCamera();
  EXPECT_STREQ(camera->description(), "<CCCamera | center = (0.00,0.00,0.00)>");
  camera->setCenterXYZ(1.5f, -2.25f, 100);
  EXPECT_STREQ(camera->description(), "<CCCamera | center = (1.50,-2.25,100.00)>");
  camera->release();
}

}  // namespace
}  // namespace gx::test
