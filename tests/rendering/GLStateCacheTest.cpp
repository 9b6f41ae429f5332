/*
 * Checks that the GL state cache drops redundant calls and still leaves GL in the requested state.
 * The tests compare two independent sources: the call counters of the gl:: layer and the values GL
 * itself reports. The query helpers use plain gl functions, which bypass that layer and so leave
 * the counts alone. The fixture makes the cache forget its state and zeroes the counters before
 * each test, so a first request is expected to reach GL.
 */
#include "engine/rendering/ccGLStateCache.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rendering/GLCalls.h"
#include "support/GLTestContext.h"

namespace gx::test {
namespace {

GLint glInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// GL reports the 2D binding of the active unit only, so the unit is switched for the query and
// then put back. Without the restore, GL's active unit would no longer match the cache's record,
// and a later cached bind could land on the wrong unit.
GLint textureBoundOnUnit(GLuint unit) {
  const GLint active = glInteger(GL_ACTIVE_TEXTURE);
  glActiveTexture(GL_TEXTURE0 + unit);
  const GLint bound = glInteger(GL_TEXTURE_BINDING_2D);
  glActiveTexture(static_cast<GLenum>(active));
  return bound;
}

bool attribEnabled(GLuint index) {
  GLint enabled = 0;
  glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
  return enabled != 0;
}

// A program that links and draws nothing, made with plain GL calls.
GLuint linkedProgram() {
  const char* sources[] = {"void main() { gl_Position = vec4(0.0); }",
                           "void main() { gl_FragColor = vec4(1.0); }"};
  const GLenum types[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
  const GLuint program = glCreateProgram();
  for (int i = 0; i < 2; ++i) {
    const GLuint shader = glCreateShader(types[i]);
    glShaderSource(shader, 1, &sources[i], nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    // Deleting an attached shader only marks it; GL frees it together with the program, so callers
    // have just the program to delete.
    glDeleteShader(shader);
  }
  glLinkProgram(program);
  return program;
}

class GLStateCacheTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ccGLStateInvalidate();
    // Zeroed last, so that GL calls made by the base set-up or the invalidation do not show up in
    // a test's counts.
    resetGLCallCounts();
  }
  void TearDown() override {
    // A name that a test has already deleted may be listed here too; GL ignores names that are not
    // textures.
    for (GLuint texture : m_textures) ccGLStateDeleteTexture(texture);
    ccGLStateInvalidate();
    GLTest::TearDown();
  }

  GLuint newTexture() {
    GLuint texture = 0;
    gl::genTextures(1, &texture);
    m_textures.push_back(texture);
    return texture;
  }

  std::vector<GLuint> m_textures;
};

TEST_F(GLStateCacheTest, UseProgramReachesGLOnlyOnChangeAndAfterInvalidate) {
  const GLuint a = linkedProgram();
  const GLuint b = linkedProgram();
  resetGLCallCounts();
  // callsAfter is a running total, not a count per step: a, a, b, b gives 1, 1, 2, 2. The
  // invalidation makes the next b cost a third call although GL still has it current, and program
  // 0 makes the fourth.
  struct Step {
    GLuint program;
    bool invalidateFirst;
    uint64_t callsAfter;
  };
  const Step steps[] = {
      {a, false, 1}, {a, false, 1}, {b, false, 2}, {b, false, 2}, {b, true, 3}, {0, false, 4},
  };
  for (const Step& step : steps) {
    if (step.invalidateFirst) ccGLStateInvalidate();
    ccGLStateUseProgram(step.program);
    EXPECT_EQ(glCallCount(GLCall::UseProgram), step.callsAfter);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(step.program));
  }
  ccGLStateDeleteProgram(b);

  // Deleting the current program forgets it: a new program that GL may give
  // the same name must still be made current.
  ccGLStateUseProgram(a);
  ccGLStateDeleteProgram(a);
  const GLuint c = linkedProgram();
  const uint64_t before = glCallCount(GLCall::UseProgram);
  ccGLStateUseProgram(c);
  EXPECT_EQ(glCallCount(GLCall::UseProgram), before + 1);
  EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(c));
  ccGLStateUseProgram(0);
  ccGLStateDeleteProgram(c);
}

TEST_F(GLStateCacheTest, BlendFuncSkipsRepeatsAndOneZeroOnlyDisablesBlending) {
  ccGLStateBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(glCallCount(GLCall::BlendFunc), 1u);

  resetGLCallCounts();
  ccGLStateBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(glTotalCallCount(), 0u);

  // These factors replace the destination with the source, which is what GL does with blending
  // off. The cache therefore only disables GL_BLEND, and GL still reports the earlier factors.
  ccGLStateBlendFunc(GL_ONE, GL_ZERO);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(glCallCount(GLCall::BlendFunc), 0u);
  EXPECT_EQ(glCallCount(GLCall::Disable), 1u);

  resetGLCallCounts();
  ccGLStateBlendFunc(GL_ONE, GL_ZERO);
  EXPECT_EQ(glTotalCallCount(), 0u);
}

TEST_F(GLStateCacheTest, BindingTheSameTextureTwiceIsOneGLCall) {
  const GLuint texture = newTexture();
  ccGLStateBindTexture2D(texture);
  ccGLStateBindTexture2D(texture);
  EXPECT_EQ(glCallCount(GLCall::BindTexture), 1u);
  // After an invalidation the active unit is unknown too, so the first bind also selects unit 0,
  // once.
  EXPECT_EQ(glCallCount(GLCall::ActiveTexture), 1u);
  EXPECT_EQ(textureBoundOnUnit(0), static_cast<GLint>(texture));

  ccGLStateInvalidate();
  ccGLStateBindTexture2D(texture);
  EXPECT_EQ(glCallCount(GLCall::BindTexture), 2u);
}

TEST_F(GLStateCacheTest, SkippedBindStillSelectsTheRequestedUnit) {
  const GLuint a = newTexture();
  const GLuint b = newTexture();
  ccGLStateBindTexture2DN(0, a);
  ccGLStateBindTexture2DN(1, b);
  resetGLCallCounts();
  ccGLStateBindTexture2DN(0, a);
  EXPECT_EQ(glCallCount(GLCall::BindTexture), 0u);
  EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  // A parameter set now lands on `a`, not on `b` of unit 1.
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  // Bound directly so that the query reads `a` wherever the parameter went. A new texture's
  // minification filter is GL_NEAREST_MIPMAP_LINEAR, so finding GL_NEAREST shows that the call
  // above reached `a`.
  glBindTexture(GL_TEXTURE_2D, a);
  GLint filter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
  EXPECT_EQ(filter, GL_NEAREST);
}

TEST_F(GLStateCacheTest, DeletingATextureForgetsItOnEveryUnit) {
  for (GLuint unit : {0u, 3u, 15u}) {
    const GLuint name = newTexture();
    ccGLStateBindTexture2DN(unit, name);
    ccGLStateDeleteTexture(name);
    EXPECT_EQ(textureBoundOnUnit(unit), 0) << "unit " << unit;
    // GL may give the freed name to a new texture; binding it must reach GL.
    const uint64_t before = glCallCount(GLCall::BindTexture);
    // In OpenGL ES 2.0 binding an unused name creates a texture under it, so this imitates GL
    // handing the name out again.
    ccGLStateBindTexture2DN(unit, name);
    EXPECT_EQ(glCallCount(GLCall::BindTexture), before + 1) << "unit " << unit;
    EXPECT_EQ(textureBoundOnUnit(unit), static_cast<GLint>(name)) << "unit " << unit;
  }
}

TEST_F(GLStateCacheTest, UnitOutOfRangeIsRefusedWithALogLine) {
  const GLuint texture = newTexture();
  testing::internal::CaptureStdout();
  ccGLStateBindTexture2DN(16, texture);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: texture unit 16 is out of range (0 to 15)\n");
  EXPECT_EQ(glTotalCallCount(), 1u);  // only the glGenTextures above
}

TEST_F(GLStateCacheTest, VertexAttribFlagsEnableExactlyTheFlaggedArrays) {
  struct Step {
    unsigned int flags;
    bool enabled[3];
    uint64_t enables, disables;  // GL calls made by this step
  };
  // Each step starts from the arrays the step before left enabled: going from 7 to position alone
  // turns off arrays 1 and 2, and adding texture coordinates turns on only array 2.
  const Step steps[] = {
      {7, {true, true, true}, 3, 0},
      {7, {true, true, true}, 0, 0},
      {ccVertexAttribFlagPosition, {true, false, false}, 0, 2},
      {ccVertexAttribFlagPosition | ccVertexAttribFlagTexCoords, {true, false, true}, 1, 0},
      {0, {false, false, false}, 0, 2},
  };
  for (const Step& step : steps) {
    resetGLCallCounts();
    ccGLStateEnableVertexAttribs(step.flags);
    EXPECT_EQ(glCallCount(GLCall::EnableVertexAttribArray), step.enables) << step.flags;
    EXPECT_EQ(glCallCount(GLCall::DisableVertexAttribArray), step.disables) << step.flags;
    for (GLuint i = 0; i < 3; ++i) EXPECT_EQ(attribEnabled(i), step.enabled[i]) << step.flags;
  }
}

TEST_F(GLStateCacheTest, EnablingAttribsFirstUnbindsTheVertexArrayObject) {
  GLuint vao = 0;
  gl::genVertexArraysOES(1, &vao);
  ccGLStateBindVAO(vao);
  ccGLStateBindVAO(vao);
  EXPECT_EQ(glCallCount(GLCall::BindVertexArrayOES), 1u);
  EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vao));

  // Array enables belong to the bound vertex array object, so object 0 has to be bound first, or
  // the call would change the state stored in `vao`.
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition);
  EXPECT_EQ(glCallCount(GLCall::BindVertexArrayOES), 2u);
  EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0);
  EXPECT_TRUE(attribEnabled(0));

  ccGLStateEnableVertexAttribs(0);
  EXPECT_EQ(glCallCount(GLCall::BindVertexArrayOES), 2u);
  gl::deleteVertexArraysOES(1, &vao);
}

}  // namespace
}  // namespace gx::test
