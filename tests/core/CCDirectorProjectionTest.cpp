/*
 * Checks the director's projection matrices, the GL state it sets up with a view, and the
 * conversions between window and GL points. Expected matrices are built by hand and compared with
 * the tops of the projection and model-view stacks, which setProjection fills. The conversions are
 * also checked against an independent solution computed from those same stacks, so a projection
 * has to be set before a point is solved. The remaining tests cover replacing the view, the type
 * hash and the cull rectangle.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DirectorTest.h"
#include "MatrixTestSupport.h"
#include "engine/core/kmMat4.h"

namespace gx::test {
namespace {


kmMat4 zeros() { return kmMat4{}; }

kmMat4 identity() {
  kmMat4 m = zeros();
  // Matrices are stored column by column, so these four are the diagonal and 12 to 14 hold the
  // translation.
  m.mat[0] = m.mat[5] = m.mat[10] = m.mat[15] = 1;
  return m;
}

using CCDirectorProjectionTest = DirectorTest;

TEST_F(CCDirectorProjectionTest, ViewSetsWindowSizeViewportAndGLDefaults) {
  EXPECT_EQ(director->getWinSize().width, kWidth);
  EXPECT_EQ(director->getWinSize().height, kHeight);
  EXPECT_EQ(director->getVisibleSize().width, kWidth);
  EXPECT_EQ(director->getProjection(), kCCDirectorProjection3D);

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], 256);
  EXPECT_EQ(viewport[3], 128);

  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[0], 0.f);
  EXPECT_EQ(clear[1], 0.f);
  EXPECT_EQ(clear[2], 0.f);
  EXPECT_EQ(clear[3], 1.f);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint depthFunc = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  EXPECT_EQ(depthFunc, GL_LEQUAL);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLint source = 0;
  GLint destination = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &source);
  glGetIntegerv(GL_BLEND_DST_RGB, &destination);
  // This pair suits colours already multiplied by their alpha: the source is added as it is, and
  // only the destination is scaled.
  EXPECT_EQ(source, GL_ONE);
  EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);

  director->setDepthTest(false);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  director->setDepthTest(true);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(CCDirectorProjectionTest, TwoDimensionalProjectionIsOrthographicOverTheWindow) {
  director->setProjection(kCCDirectorProjection2D);
  EXPECT_EQ(director->getProjection(), kCCDirectorProjection2D);

  kmMat4 ortho = zeros();
  // Maps x from 0..256 to -1..1: the scale is 2 / 256 and the -1 in element 12 shifts the origin
  // to the left edge. Depth spans 2048 units evenly around z = 0, which is why element 14 is 0.
  ortho.mat[0] = 2 / kWidth;
  ortho.mat[5] = 2 / kHeight;
  ortho.mat[10] = -2.f / 2048;
  ortho.mat[12] = -1;
  ortho.mat[13] = -1;
  ortho.mat[14] = 0;
  ortho.mat[15] = 1;
  expectMatrixNear(matrixOnTop(KM_GL_PROJECTION), ortho, 1e-6f);
  expectMatrixNear(matrixOnTop(KM_GL_MODELVIEW), identity(), 0);

  // Window corners (y down) are GL corners (y up).
  const CCPoint topLeft = director->convertToGL(CCPoint(0, 0));
  EXPECT_NEAR(topLeft.x, 0, 1e-3f);
  EXPECT_NEAR(topLeft.y, kHeight, 1e-3f);
  const CCPoint bottomRight = director->convertToGL(CCPoint(kWidth, kHeight));
  EXPECT_NEAR(bottomRight.x, kWidth, 1e-3f);
  EXPECT_NEAR(bottomRight.y, 0, 1e-3f);
  const CCPoint ui = director->convertToUI(CCPoint(64, 32));
  EXPECT_NEAR(ui.x, 64, 1e-3f);
  EXPECT_NEAR(ui.y, kHeight - 32, 1e-3f);
}

TEST_F(CCDirectorProjectionTest, ThreeDimensionalProjectionLooksAtTheWindowCentre) {
  // The director starts in 3D, so going through 2D first makes sure that the matrices checked here
  // come from a fresh switch to 3D.
  director->setProjection(kCCDirectorProjection2D);
  director->setProjection(kCCDirectorProjection3D);
  EXPECT_EQ(director->getProjection(), kCCDirectorProjection3D);

  // For a height of 128 the eye stands about 110.67 above the plane and the far plane at twice
  // that, so z = 0 lies about midway in depth.
  const float zEye = kHeight / 1.1566f;
  EXPECT_FLOAT_EQ(director->getZEye(), zEye);
  const float nearZ = 0.1f;
  const float farZ = 2 * zEye;
  // The matrix library turns degrees into radians with 0.017453.
  const float focal = static_cast<float>(1 / std::tan(30 * 0.017453));
  kmMat4 perspective = zeros();
  // The focal length is 1 / tan(30 degrees), about 1.732, for a 60 degree vertical field of view.
  // Dividing by the aspect of 2 gives about 0.866 for x.
  perspective.mat[0] = focal / (kWidth / kHeight);
  perspective.mat[5] = focal;
  perspective.mat[10] = (farZ + nearZ) / (nearZ - farZ);
  perspective.mat[11] = -1;
  perspective.mat[14] = 2 * farZ * nearZ / (nearZ - farZ);
  expectMatrixNear(matrixOnTop(KM_GL_PROJECTION), perspective, 1e-5f);

  // Looking down -z from above the centre: a plain move of the eye to the origin.
  kmMat4 lookAt = identity();
  lookAt.mat[12] = -kWidth / 2;
  lookAt.mat[13] = -kHeight / 2;
  lookAt.mat[14] = -zEye;
  expectMatrixNear(matrixOnTop(KM_GL_MODELVIEW), lookAt, 1e-4f);
}

// The point of the z = 0 plane that projection x model-view maps onto the
// window point, solved in long double from the matrices on the stacks.
CCPoint exactGLPoint(const CCPoint& window, const CCSize& size) {
  const kmMat4 p = matrixOnTop(KM_GL_PROJECTION);
  const kmMat4 v = matrixOnTop(KM_GL_MODELVIEW);
  long double m[16];
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      long double sum = 0;
      // Projection times model-view, with both matrices column-major: row `row` of p meets column
      // `column` of v.
      for (int k = 0; k < 4; ++k) sum += static_cast<long double>(p.mat[4 * k + row]) * v.mat[4 * column + k];
      m[4 * column + row] = sum;
    }
  }
  // Normalised device x = u and y = w for (X, Y, 0, 1): two linear equations.
  const long double u = 2.0L * window.x / size.width - 1;
  // Window y runs down and device y up, hence the flipped sign: y = 0 gives 1 and the bottom edge
  // gives -1.
  const long double w = 1 - 2.0L * window.y / size.height;
  // Clip x is m[0]X + m[4]Y + m[12] and clip w is m[3]X + m[7]Y + m[15]. Setting x = u * w and
  // gathering X and Y gives aX + bY = e; the y row gives cX + dY = f in the same way. No division
  // by clip w is needed.
  const long double a = m[0] - u * m[3], b = m[4] - u * m[7], e = u * m[15] - m[12];
  const long double c = m[1] - w * m[3], d = m[5] - w * m[7], f = w * m[15] - m[13];
  // Cramer's rule. In 2D on a 256 wide window, x = 64 gives u = -0.5, a = 2 / 256 and b = c = 0,
  // so X = e / a = 0.5 / 0.0078125 = 64.
  const long double det = a * d - b * c;
  return CCPoint(static_cast<float>((e * d - b * f) / det), static_cast<float>((a * f - e * c) / det));
}

TEST_F(CCDirectorProjectionTest, ConversionsAreExactToTheTouchedPixelOnEveryWindow) {
  // Results are floats of at most 2048: each rounding is within 1.2e-4, and
  // a round trip takes a few of them; a pixel's hundredth is far above.
  const float tolerance = 1e-3f;
  const CCSize sizes[] = {CCSize(320, 240), CCSize(960, 640), CCSize(2048, 1536)};
  for (const CCSize& size : sizes) {
    view->setFrameSize(size.width, size.height);
    // The director has to take over the new frame size before setProjection below builds its
    // matrices from it.
    director->updateWinSizeFromView();
    for (int projection : {kCCDirectorProjection2D, kCCDirectorProjection3D}) {
      director->setProjection(projection);
      for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
          SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " projection " +
                       std::to_string(projection) + " at " + std::to_string(i) + "," + std::to_string(j));
          const CCPoint p(size.width * i / 10, size.height * j / 10);
          const CCPoint exact = exactGLPoint(p, size);
          const CCPoint gl = director->convertToGL(p);
          EXPECT_NEAR(gl.x, exact.x, tolerance);
          EXPECT_NEAR(gl.y, exact.y, tolerance);
          // Only 2D maps pixels one to one. In 3D the eye distance is rounded: at a height of 640
          // the view reaches about 319.5 instead of 320 from the centre, so the top edge converts
          // to about 639.5, far outside the tolerance.
          if (projection == kCCDirectorProjection2D) {
            EXPECT_NEAR(gl.x, p.x, tolerance);
            EXPECT_NEAR(gl.y, size.height - p.y, tolerance);
          }
          const CCPoint back = director->convertToUI(gl);
          EXPECT_NEAR(back.x, p.x, tolerance);
          EXPECT_NEAR(back.y, p.y, tolerance);
        }
      }
    }
  }
}

TEST_F(CCDirectorProjectionTest, OtherKindsKeepTheMatricesButAreStored) {
  director->setProjection(kCCDirectorProjection2D);
  const kmMat4 projection = matrixOnTop(KM_GL_PROJECTION);
  const kmMat4 modelView = matrixOnTop(KM_GL_MODELVIEW);
  for (int kind : {kCCDirectorProjectionCustom, 5}) {
    director->setProjection(kind);
    EXPECT_EQ(director->getProjection(), kind);
    // A tolerance of 0, since the matrices must be left untouched, not rebuilt to nearly the same
    // values.
    expectMatrixNear(matrixOnTop(KM_GL_PROJECTION), projection, 0);
    expectMatrixNear(matrixOnTop(KM_GL_MODELVIEW), modelView, 0);
  }
}

TEST_F(CCDirectorProjectionTest, NewViewReplacesTheOldAndResizesTheWindow) {
  auto* smaller = new TestGLView(64, 32);
  director->setOpenGLView(smaller);  // deletes the fixture's view
  // The fixture's pointer would otherwise still name the deleted view.
  view = smaller;
  EXPECT_EQ(director->getWinSize().width, 64);
  EXPECT_EQ(director->getWinSize().height, 32);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 64);
  EXPECT_EQ(viewport[3], 32);

  director->setContentScaleFactor(2);
  EXPECT_EQ(director->getWinSizeInPixels().width, 128);
  EXPECT_EQ(director->getWinSizeInPixels().height, 64);
  // Must not delete the view it is given, which is also the one it would be replacing.
  director->setOpenGLView(smaller);  // the current view: nothing
  EXPECT_EQ(director->getOpenGLView(), smaller);
}

TEST_F(CCDirectorProjectionTest, TypeHashIsThatOfTheDirectorsTypeName) {
  unsigned int hash = 0;
  for (const char* c = "N2GX10CCDIRECTORE"; *c; ++c) {
    // Multiplies before the xor and starts from 0, so the first step yields just the character
    // code, 78 for 'N'. Unsigned arithmetic wraps at 32 bits, and the cast keeps characters from
    // being sign-extended.
    hash = (hash * 16777619u) ^ static_cast<unsigned char>(*c);
  }
  EXPECT_EQ(director->getClassTypeHash(), hash);
  // The call through the base type must give the same hash as the call on the director itself.
  EXPECT_EQ(static_cast<TypeInfo*>(director)->getClassTypeHash(), hash);
}

TEST_F(CCDirectorProjectionTest, CullRectIsTheWindow) {
  // The rectangle is read after a drawn frame, with the window still at the fixture's size.
  director->drawScene();
  const CCRect cull = director->getCullRect();
  EXPECT_EQ(cull.origin.x, 0);
  EXPECT_EQ(cull.origin.y, 0);
  EXPECT_EQ(cull.size.width, kWidth);
  EXPECT_EQ(cull.size.height, kHeight);
}

}  // namespace
}  // namespace gx::test
