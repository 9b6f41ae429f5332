#include "support/GLTestContext.h"

#include <GLES2/gl2.h>

#include "engine/platform/linux/GLContext.h"

namespace gx::test {

GLContext* sharedGLContext() {
  // Kept for the life of the process: tearing EGL down at exit unloads the
  // driver, whose process-lifetime allocations would then show up as leaks
  // from an unknown module.
  static GLContext* const context = GLContext::createOffscreen(256, 256);
  if (context) context->makeCurrent();
  return context;
}

Rgba readPixel(int x, int y) {
  Rgba pixel{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

void GLTest::SetUp() {
  ASSERT_NE(sharedGLContext(), nullptr) << "no offscreen OpenGL ES 2.0 context";
  while (glGetError() != GL_NO_ERROR) {
  }
}

void GLTest::TearDown() { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

}  // namespace gx::test
