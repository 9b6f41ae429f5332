#include "support/GLTestContext.h"

#include <GLES2/gl2.h>

#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"
#include "support/CleanStart.h"

namespace gx::test {

namespace {

constexpr int kSize = 256;
bool g_made = false;

}  // namespace

GLContext* sharedGLContext() {
  // Kept for the life of the process: tearing EGL down at exit unloads the
  // driver, whose process-lifetime allocations would then show up as leaks
  // from an unknown module.
  static GLContext* const context = GLContext::createOffscreen(kSize, kSize);
  g_made = true;
  if (context) context->makeCurrent();
  return context;
}

void resetGLState() {
  if (!g_made || sharedGLContext() == nullptr) return;
  while (gl::getError() != GL_NO_ERROR) {
  }
  for (GLenum capability : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_POLYGON_OFFSET_FILL,
                            GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE, GL_SCISSOR_TEST, GL_STENCIL_TEST}) {
    glDisable(capability);
  }
  glEnable(GL_DITHER);
  GLint attributes = 0;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
  for (GLint i = 0; i < attributes; ++i) glDisableVertexAttribArray(static_cast<GLuint>(i));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glBlendFunc(GL_ONE, GL_ZERO);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glViewport(0, 0, kSize, kSize);
  glScissor(0, 0, kSize, kSize);
  glClearColor(0, 0, 0, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  ccGLStateInvalidate();
}

Rgba readPixel(int x, int y) {
  Rgba pixel{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

void GLTest::SetUp() {
  ASSERT_NE(sharedGLContext(), nullptr) << "no offscreen OpenGL ES 2.0 context";
  while (gl::getError() != GL_NO_ERROR) {
  }
}

// gl::getError, not glGetError: in debug builds the engine's checks have
// already taken any error from GL, in optimised builds GL still holds it.
void GLTest::TearDown() {
  EXPECT_EQ(gl::getError(), static_cast<GLenum>(GL_NO_ERROR));
  cleanStart();
}

}  // namespace gx::test
