/*
 * Checks the test context itself, by clearing, reading pixels back and querying depth bits, so
 * that other GL tests can rely on it.
 */
#include <GLES2/gl2.h>

#include "engine/platform/CCCommon.h"
#include "support/GLTestContext.h"

namespace gx::test {
namespace {

class GLContextTest : public GLTest {};

TEST_F(GLContextTest, ClearsToAColourAndReadsItBack) {
  CCLog("GL renderer: %s, version: %s", glGetString(GL_RENDERER), glGetString(GL_VERSION));
  struct Case {
    float r, g, b, a;
    Rgba expected;
  };
  // An alpha of 0.5 is 127.5 of 255 and is expected back as 128.
  const Case cases[] = {
      {1.f, 0.f, 0.f, 1.f, {255, 0, 0, 255}},
      {0.f, 1.f, 0.f, 1.f, {0, 255, 0, 255}},
      {0.f, 0.f, 1.f, 0.5f, {0, 0, 255, 128}},
  };
  for (const Case& c : cases) {
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(readPixel(0, 0), c.expected);
    // A second, far corner shows that the clear covers more than the origin; the surface must be
    // at least 256 pixels each way.
    EXPECT_EQ(readPixel(255, 255), c.expected);
  }
}

TEST_F(GLContextTest, ScissoredClearTouchesOnlyItsRect) {
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // Covers pixels 10 to 14 on both axes, so 9 and 15 below are the nearest ones outside.
  glScissor(10, 10, 5, 5);
  glClearColor(1.f, 1.f, 1.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  EXPECT_EQ(readPixel(12, 12), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(readPixel(9, 9), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(readPixel(15, 15), (Rgba{0, 0, 0, 255}));
}

// Tests draw into the context's own framebuffer: its depth buffer is the
// one the game's frames are drawn with, the GL view's 24 bits.
TEST_F(GLContextTest, ItsOwnFramebufferHasTheGLViewsDepthBits) {
  // Binding 0 selects the context's own framebuffer, which the depth query then describes.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_EQ(depthBits, 24);
}

}  // namespace
}  // namespace gx::test
