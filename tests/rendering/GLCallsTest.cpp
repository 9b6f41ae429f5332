/*
 * Tests the thin layer of functions in `gl` that stands between the engine and OpenGL ES. The
 * layer counts calls per entry point, gives the entry points their names, and in debug builds
 * checks for an error after a call, logs it and holds it for gl::getError. Raw GL calls in the
 * tests look past the layer to see what the driver really received.
 */
#include "engine/rendering/GLCalls.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <string>

#include "support/GLTestContext.h"

namespace gx::test {
namespace {

class GLCallsTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // The counters are shared by the whole process, so they are cleared after the base set-up,
    // whatever that has called.
    resetGLCallCounts();
  }
};

TEST_F(GLCallsTest, CountsEachEntryPointSeparately) {
  gl::clearColor(0.f, 0.f, 0.f, 1.f);
  gl::clearColor(1.f, 0.f, 0.f, 1.f);
  gl::clear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(glCallCount(GLCall::ClearColor), 2u);
  EXPECT_EQ(glCallCount(GLCall::Clear), 1u);
  EXPECT_EQ(glTotalCallCount(), 3u);
  // Red is the second clear colour: the calls were forwarded in order, not just counted. The pixel
  // is read after the counts are checked, so the read cannot disturb them.
  EXPECT_EQ(readPixel(0, 0), (Rgba{255, 0, 0, 255}));

  resetGLCallCounts();
  EXPECT_EQ(glTotalCallCount(), 0u);
}

// The samples are spread over the enum, so a name left out or swapped in the table shows up as a
// mismatch further on.
TEST_F(GLCallsTest, NamesEntryPointsInEnumOrder) {
  const struct {
    GLCall call;
    const char* name;
  } cases[] = {
      {GLCall::GenTextures, "glGenTextures"},
      {GLCall::UseProgram, "glUseProgram"},
      {GLCall::UniformMatrix4fv, "glUniformMatrix4fv"},
      {GLCall::BindVertexArrayOES, "glBindVertexArrayOES"},
      {GLCall::FramebufferRenderbuffer, "glFramebufferRenderbuffer"},
      {GLCall::Flush, "glFlush"},
      {GLCall::GetError, "glGetError"},
  };
  for (const auto& c : cases) EXPECT_STREQ(glCallName(c.call), c.name);
}

TEST_F(GLCallsTest, DebugBuildsLogTheErrorAfterTheCallThatRaisedIt) {
#ifdef NDEBUG
  GTEST_SKIP() << "errors are checked in debug builds only";
#endif
  testing::internal::CaptureStdout();
  gl::enable(0x7fff);  // not a capability
  // A valid call after the bad one: the exact comparison below fails if the error is logged again
  // or blamed on glViewport.
  gl::viewport(0, 0, 256, 256);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "GX: GL error 0x0500 after glEnable\n");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The check took the error from GL and keeps it for gl::getError.
  EXPECT_EQ(gl::getError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

TEST_F(GLCallsTest, GetErrorReportsErrorsOfCallsThroughTheLayerOnce) {
  // Drains errors left by earlier tests, held by the layer or by GL, so that the counts of one
  // below hold.
  while (gl::getError() != GL_NO_ERROR) {
  }
  testing::internal::CaptureStdout();
  gl::enable(0x7fff);  // not a capability
  gl::viewport(0, 0, 256, 256);
  // Debug builds log the error; the text is dropped because this test has to pass in both kinds of
  // build.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(gl::getError(), static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_EQ(gl::getError(), static_cast<GLenum>(GL_NO_ERROR));
  glEnable(0x7fff);  // straight to GL: the error waits there
  EXPECT_EQ(gl::getError(), static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_EQ(gl::getError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLCallsTest, ExtensionEntryPointsReachTheDriver) {
  GLuint vao = 0;
  gl::genVertexArraysOES(1, &vao);
  ASSERT_NE(vao, 0u);
  gl::bindVertexArrayOES(vao);
  GLint bound = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(vao));
  gl::bindVertexArrayOES(0);
  gl::deleteVertexArraysOES(1, &vao);

  GLuint buffer = 0;
  gl::genBuffers(1, &buffer);
  gl::bindBuffer(GL_ARRAY_BUFFER, buffer);
  // Allocates 16 bytes without data, since a buffer needs storage before it can be mapped.
  gl::bufferData(GL_ARRAY_BUFFER, 16, nullptr, GL_DYNAMIC_DRAW);
  auto* bytes = static_cast<unsigned char*>(gl::mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES));
  ASSERT_NE(bytes, nullptr);
  bytes[0] = 42;
  EXPECT_EQ(gl::unmapBufferOES(GL_ARRAY_BUFFER), GL_TRUE);
  gl::bindBuffer(GL_ARRAY_BUFFER, 0);
  gl::deleteBuffers(1, &buffer);
  EXPECT_EQ(glCallCount(GLCall::MapBufferOES), 1u);
}

}  // namespace
}  // namespace gx::test
