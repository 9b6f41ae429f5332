/*
 * Tests the life of a shader program object, from compiling and linking through setting uniforms
 * to release. Most tests build a program from the short sources below, then compare the layer's
 * call counters with values read straight from GL, which shows both that a redundant upload is
 * skipped and that a needed one arrives. Programs made by the create functions belong to an
 * autorelease pool that the fixture opens and closes around each test; those made with new are
 * released by the test itself. The order is compile, bind attributes, link, look up uniforms, use,
 * set.
 */
#include "engine/rendering/CCGLProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "QuadDrawing.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// CC_MVPMatrix is not declared here: the program class puts a prelude with the built-in uniforms
// in front of the source.
const char* const kVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = CC_MVPMatrix * a_position; }
)";

// Uses one uniform of every kind the setters reach, so none is optimised away.
const char* const kUniformsFragment = R"(
uniform int u_i;
uniform float u_f;
uniform vec2 u_v2;
uniform vec3 u_v3;
uniform vec4 u_v4;
uniform vec2 u_a2[2];
uniform vec3 u_a3[2];
uniform vec4 u_a4[2];
uniform mat4 u_m[2];
void main() {
  gl_FragColor = vec4(float(u_i) + u_f + u_v2.x + u_v3.x + u_v4.x + u_a2[1].x + u_a3[1].x +
                      u_a4[1].x + u_m[1][0][0]);
}
)";

const char* const kTimeFragment = R"(
void main() { gl_FragColor = CC_Time + CC_SinTime + CC_CosTime; }
)";
const char* const kRandomFragment = R"(
void main() { gl_FragColor = CC_Random01; }
)";
// Uses no uniform at all, so a program built from it has no time or random values to fill.
const char* const kPlainFragment = R"(
void main() { gl_FragColor = vec4(1.0); }
)";

class GLProgramTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ccGLStateInvalidate();
    // The programs a test creates land in this pool and go when TearDown pops it. The counters are
    // cleared last, so a test starts from zero.
    CCPoolManager::sharedPoolManager()->push();
    resetGLCallCounts();
  }
  void TearDown() override {
    // The pool goes before the base tear-down, so that the programs in it are released while the
    // test's GL set-up still stands.
    CCPoolManager::sharedPoolManager()->pop();
    // The clock reader is static, so one set by a test would otherwise stay in force for the tests
    // after it.
    CCGLProgram::setFrameClockReader(nullptr);
    GLTest::TearDown();
  }
  static void TearDownTestSuite() { CCShaderCache::purgeSharedShaderCache(); }

  // A linked program with "a_position" at index 0; owned by the pool.
  static CCGLProgram* build(const char* fragment) {
    CCGLProgram* program = CCGLProgram::createWithVertexShaderByteArray(kVertex, fragment);
    if (!program) return nullptr;
    // GL applies an attribute index at the next link, so it has to be bound before link(). Uniform
    // locations exist only after a link, which is why updateUniforms() comes last.
    program->addAttribute("a_position", kCCVertexAttrib_Position);
    if (!program->link()) return nullptr;
    program->updateUniforms();
    return program;
  }
};

// Breaks one stage at a time, so that the log line has to name the right stage. The line must
// carry the compiler's message and the full source, prelude included.
TEST_F(GLProgramTest, BrokenSourceFailsWithTheCompilerLogInALogLine) {
  const char* const brokenVertex = "void main() { gl_Position = undeclared_position; }";
  const char* const brokenFragment = "void main() { gl_FragColor = undeclared_colour; }";
  const struct {
    const char* vertex;
    const char* fragment;
    const char* expectedLine;
    const char* sourceMark;
  } cases[] = {
      {brokenVertex, kPlainFragment, "GX: vertex shader failed to compile: ", "undeclared_position"},
      {kVertex, brokenFragment, "GX: fragment shader failed to compile: ", "undeclared_colour"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedLine);
    // Made with new, so that a failed init can be tested on its own; the object still has to be
    // released afterwards.
    auto* program = new CCGLProgram();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program->initWithVertexShaderByteArray(c.vertex, c.fragment));
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 matches only at the start of the text, so nothing may be printed
    // before this line.
    EXPECT_EQ(out.rfind(c.expectedLine, 0), 0u) << out;
    EXPECT_NE(out.find("error"), std::string::npos) << "compiler log missing: " << out;
    EXPECT_NE(out.find(c.sourceMark), std::string::npos) << "source missing: " << out;
    EXPECT_NE(out.find("uniform mat4 CC_MVPMatrix;"), std::string::npos) << "prelude missing";
    program->release();

    testing::internal::CaptureStdout();
    // The create function turns the same failure into a null result; its log was checked above and
    // is dropped here.
    EXPECT_EQ(CCGLProgram::createWithVertexShaderByteArray(c.vertex, c.fragment), nullptr);
    testing::internal::GetCapturedStdout();
  }
}

TEST_F(GLProgramTest, LinkFailureIsReportedWithTheLinkerLog) {
  auto* program = new CCGLProgram();
  // The fragment stage reads a varying that the vertex stage never declares.
  ASSERT_TRUE(program->initWithVertexShaderByteArray(
      kVertex, "varying lowp vec4 v_missing; void main() { gl_FragColor = v_missing; }"));
  // Capture starts after both stages have compiled, so what it holds comes from the link alone.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(program->link());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("GX: program ", 0), 0u) << out;
  EXPECT_NE(out.find("failed to link: "), std::string::npos) << out;
  EXPECT_NE(out.find("v_missing"), std::string::npos) << out;
  program->release();
}

TEST_F(GLProgramTest, ShaderLogsAreGoneAfterLink) {
  auto* program = new CCGLProgram();
  ASSERT_TRUE(program->initWithVertexShaderByteArray(kVertex, kPlainFragment));
  ASSERT_TRUE(program->link());
  // A log needs its shader object, and link() lets go of both, so the getters answer null instead
  // of asking GL about a dead name.
  EXPECT_EQ(program->vertexShaderLog(), nullptr);
  EXPECT_EQ(program->fragmentShaderLog(), nullptr);
  program->release();
}

// The program remembers the last value per location and skips an upload that would not change it.
// The table covers the scalar, vector, array and matrix setters, each paired with the GL call it
// should end in.
TEST_F(GLProgramTest, SameUniformValueTwiceIsOneGLCall) {
  CCGLProgram* program = build(kUniformsFragment);
  ASSERT_NE(program, nullptr);
  program->use();
  using Setter = std::function<void(CCGLProgram*, GLint, float)>;
  const struct {
    const char* uniform;
    GLCall call;
    Setter set;
  } cases[] = {
      {"u_i", GLCall::Uniform1i,
       [](CCGLProgram* p, GLint l, float v) { p->setUniformLocationWith1i(l, GLint(v)); }},
      {"u_f", GLCall::Uniform1f,
       [](CCGLProgram* p, GLint l, float v) { p->setUniformLocationWith1f(l, v); }},
      {"u_v2", GLCall::Uniform2f,
       [](CCGLProgram* p, GLint l, float v) { p->setUniformLocationWith2f(l, v, 0); }},
      {"u_v3", GLCall::Uniform3f,
       [](CCGLProgram* p, GLint l, float v) { p->setUniformLocationWith3f(l, v, 0, 0); }},
      {"u_v4", GLCall::Uniform4f,
       [](CCGLProgram* p, GLint l, float v) { p->setUniformLocationWith4f(l, v, 0, 0, 0); }},
      {"u_a2", GLCall::Uniform2fv,
       [](CCGLProgram* p, GLint l, float v) {
         // Two vec2 elements, four floats in all; only the first one varies, and it is the one
         // read back below.
         const float f[4] = {v, 0, 0, 0};
         p->setUniformLocationWith2fv(l, f, 2);
       }},
      {"u_a3", GLCall::Uniform3fv,
       [](CCGLProgram* p, GLint l, float v) {
         const float f[6] = {v, 0, 0, 0, 0, 0};
         p->setUniformLocationWith3fv(l, f, 2);
       }},
      {"u_a4", GLCall::Uniform4fv,
       [](CCGLProgram* p, GLint l, float v) {
         const float f[8] = {v};
         p->setUniformLocationWith4fv(l, f, 2);
       }},
      {"u_m", GLCall::UniformMatrix4fv,
       [](CCGLProgram* p, GLint l, float v) {
         // Two 4 x 4 matrices, 32 floats; those after the first are zero.
         const float f[32] = {v};
         p->setUniformLocationWithMatrix4fv(l, f, 2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uniform);
    const GLint location = program->CCGetUniformLocation(c.uniform);
    ASSERT_NE(location, -1);
    // Counts are compared with this start value, as they run on from one row to the next.
    const uint64_t before = glCallCount(c.call);
    // Sending 3 twice adds one call, and 5 adds a second. Location -1 adds none, as the program
    // drops it before GL.
    c.set(program, location, 3.f);
    c.set(program, location, 3.f);
    EXPECT_EQ(glCallCount(c.call), before + 1);
    c.set(program, location, 5.f);
    EXPECT_EQ(glCallCount(c.call), before + 2);
    c.set(program, -1, 7.f);
    EXPECT_EQ(glCallCount(c.call), before + 2);

    // Room for a mat4, the largest value read here. For an array, the location is that of element
    // 0, so one element comes back.
    GLfloat value[16] = {};
    if (c.call == GLCall::Uniform1i) {
      GLint i = 0;
      glGetUniformiv(program->getProgram(), location, &i);
      value[0] = float(i);
    } else {
      glGetUniformfv(program->getProgram(), location, value);
    }
    EXPECT_EQ(value[0], 5.f) << "GL holds the last value sent";
  }
}

TEST_F(GLProgramTest, ArrayValueOfAnotherLengthAlwaysReachesGL) {
  CCGLProgram* program = build(kUniformsFragment);
  ASSERT_NE(program, nullptr);
  program->use();
  const GLint location = program->CCGetUniformLocation("u_a4");
  const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    unsigned int count;
    uint64_t calls;
  } steps[] = {{1, 1}, {2, 2}, {2, 2}, {1, 3}, {2, 4}};
  // Counts 1, 2, 2, 1, 2 give 1, 2, 2, 3, 4 calls: only the repeated 2 is skipped. Going back to 1
  // is sent although its four floats equal the start of the longer value.
  for (const auto& step : steps) {
    program->setUniformLocationWith4fv(location, values, step.count);
    EXPECT_EQ(glCallCount(GLCall::Uniform4fv), step.calls) << "count " << step.count;
  }
  // The second element holds values 5 to 8, so its last component is 8; this shows that the whole
  // array arrived and not just element 0.
  GLfloat second[4] = {};
  glGetUniformfv(program->getProgram(), program->CCGetUniformLocation("u_a4[1]"), second);
  EXPECT_EQ(second[3], 8.f);
}

TEST_F(GLProgramTest, AProgramThatOutlivesItsContextDeletesNothingInTheNextOne) {
  // A program kept past its context (by a cache's retain) goes while the
  // next context is current: that context may hand out the same numbers, so
  // the name it deletes would be one of the new context's programs.
  auto* old = new CCGLProgram();
  ASSERT_TRUE(old->initWithVertexShaderByteArray(kVertex, kPlainFragment));
  old->addAttribute("a_position", kCCVertexAttrib_Position);
  ASSERT_TRUE(old->link());
  // Kept because releasing the program will not delete this name; the test does so at the end.
  const GLuint oldName = old->getProgram();
  // The address of this local is announced as the new context. The real one stays current
  // underneath, so GL calls go on working.
  int nextContext = 0;
  glContextMadeCurrent(&nextContext);
  CCGLProgram* current = build(kPlainFragment);
  ASSERT_NE(current, nullptr);

  const uint64_t deleted = glCallCount(GLCall::DeleteProgram);
  old->release();
  // The old program belongs to the earlier context, so its release must not reach glDeleteProgram.
  EXPECT_EQ(glCallCount(GLCall::DeleteProgram), deleted);
  EXPECT_TRUE(glIsProgram(current->getProgram()));

  // The announced context is withdrawn and the real one made current again before the left-over
  // name is deleted in it.
  glContextDestroyed(&nextContext);
  ASSERT_TRUE(sharedGLContext()->makeCurrent());
  ccGLStateDeleteProgram(oldName);
}

TEST_F(GLProgramTest, ResetForgetsTheProgramAndItsUniformValues) {
  CCGLProgram* program = build(kUniformsFragment);
  ASSERT_NE(program, nullptr);
  // Read before reset(), which sets the object's name to 0 and leaves the GL program for the test
  // to delete.
  const GLuint oldName = program->getProgram();
  program->use();
  program->setUniformLocationWith1f(program->CCGetUniformLocation("u_f"), 3.f);

  program->reset();
  EXPECT_EQ(program->getProgram(), 0u);
  EXPECT_TRUE(glIsProgram(oldName)) << "reset deletes nothing in GL";
  ccGLStateDeleteProgram(oldName);

  // After a reset the same object can go through the whole build again.
  ASSERT_TRUE(program->initWithVertexShaderByteArray(kVertex, kUniformsFragment));
  program->addAttribute("a_position", kCCVertexAttrib_Position);
  ASSERT_TRUE(program->link());
  program->updateUniforms();
  const uint64_t before = glCallCount(GLCall::Uniform1f);
  // The value is the 3 sent before the reset. In the newly linked program the uniform is 0, so a
  // remembered value would wrongly suppress this call.
  program->setUniformLocationWith1f(program->CCGetUniformLocation("u_f"), 3.f);
  EXPECT_EQ(glCallCount(GLCall::Uniform1f), before + 1);
}

TEST_F(GLProgramTest, BuiltinMatricesPlaceTheDrawAndAreNotResentUnchanged) {
  CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor);
  ASSERT_NE(program, nullptr);
  const Rgba blue = {0, 0, 255, 255};
  const Rgba green = {0, 255, 0, 255};
  resetFrame(blue);
  // Projection x model-view: the quad is halved, then moved right by a
  // quarter of the view: it covers clip x 0..1 and y -0.5..0.5.
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLTranslatef(0.5f, 0.f, 0.f);
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLScalef(0.5f, 0.5f, 1.f);

  // The quad's x of -1 to 1 becomes -0.5 to 0.5 and then 0 to 1, which is pixels 128 to 255; y
  // covers pixels 64 to 191. The first two probes lie inside, the others to the left, below and
  // above.
  Quad quad;
  quad.color = green;
  resetGLCallCounts();
  drawQuad(program, 0, quad);
  const uint64_t matrixCalls = glCallCount(GLCall::UniformMatrix4fv);
  drawQuad(program, 0, quad);
  // The second draw uses the same matrices, so it must add no upload, however many the first one
  // needed.
  EXPECT_EQ(glCallCount(GLCall::UniformMatrix4fv), matrixCalls);

  const struct {
    int x, y;
    Rgba expected;
  } probes[] = {{240, 128, green}, {140, 100, green}, {100, 128, blue}, {240, 40, blue},
                {240, 220, blue}};
  for (const auto& p : probes) {
    EXPECT_TRUE(colorNear(readPixel(p.x, p.y), p.expected)) << p.x << ", " << p.y;
  }
}

int s_clockReads = 0;
CCFrameClock sixtyFramesAtSixtyHertz() {
  ++s_clockReads;
  // 60 frames of 1/60 second make a time of 1 second, the t of the test below.
  return {60, 1.0 / 60};
}

TEST_F(GLProgramTest, TimeUniformsComeFromTheFrameClockOnlyWhenUsed) {
  CCGLProgram::setFrameClockReader(sixtyFramesAtSixtyHertz);
  CCGLProgram* plain = build(kPlainFragment);
  CCGLProgram* timed = build(kTimeFragment);
  ASSERT_TRUE(plain && timed);

  // Cleared after both builds, so that only reads made by setUniformsForBuiltins() count.
  s_clockReads = 0;
  plain->use();
  plain->setUniformsForBuiltins();
  EXPECT_EQ(s_clockReads, 0);

  timed->use();
  timed->setUniformsForBuiltins();
  // One read serves the three time uniforms, so they agree on the same moment.
  EXPECT_EQ(s_clockReads, 1);
  const float t = 1.f;
  const struct {
    const char* name;
    float expected[4];
  } uniforms[] = {
      {"CC_Time", {t / 10, t, t * 2, t * 4}},
      {"CC_SinTime", {t / 8, t / 4, t / 2, std::sin(t)}},
      {"CC_CosTime", {t / 8, t / 4, t / 2, std::cos(t)}},
  };
  // The values are read back from GL; with t = 1, CC_Time is (0.1, 1, 2, 4).
  for (const auto& u : uniforms) {
    GLfloat value[4] = {};
    glGetUniformfv(timed->getProgram(), timed->CCGetUniformLocation(u.name), value);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(value[i], u.expected[i]) << u.name << i;
  }
}

TEST_F(GLProgramTest, RandomUniformIsRefreshedOnEveryCall) {
  CCGLProgram* program = build(kRandomFragment);
  ASSERT_NE(program, nullptr);
  program->use();
  const GLint location = program->CCGetUniformLocation("CC_Random01");
  // -1 lies outside the range 0 to 1, so the first comparison cannot fail by chance.
  GLfloat previous[4] = {-1, -1, -1, -1};
  for (int call = 1; call <= 3; ++call) {
    program->setUniformsForBuiltins();
    // One upload per call, counted from the reset in SetUp. Any other vec4 uniform sent with this
    // setter would break the count.
    EXPECT_EQ(glCallCount(GLCall::Uniform4f), uint64_t(call));
    GLfloat value[4] = {};
    glGetUniformfv(program->getProgram(), location, value);
    for (int i = 0; i < 4; ++i) {
      EXPECT_GE(value[i], 0.f);
      EXPECT_LE(value[i], 1.f);
    }
    // Comparing the first component is enough to show that a new value was drawn and sent.
    EXPECT_NE(value[0], previous[0]);
    std::copy(value, value + 4, previous);
  }
}

TEST_F(GLProgramTest, ShaderFilesAreFoundThroughTheSearchPathsAndMustBeReadable) {
  TemporaryFolder folder;
  // Two pairs with the same shaders: the one with the three marker bytes in front has to build
  // just like the plain one.
  folder.write("shaders/plain.vsh", kVertex);
  folder.write("shaders/plain.fsh", kPlainFragment);
  // Saved by an editor that starts UTF-8 files with a byte-order mark.
  folder.write("shaders/marked.vsh", std::string("\xEF\xBB\xBF") + kVertex);
  folder.write("shaders/marked.fsh", std::string("\xEF\xBB\xBF") + kPlainFragment);
  // The search path ends inside the folder, so the bare file names in the table can be found.
  CCFileUtils::sharedFileUtils()->setSearchPaths({folder.path() + "/shaders/"});
  const struct {
    const char* vertexFile;
    const char* fragmentFile;
    const char* expectedLog;  // null: builds
  } cases[] = {
      {"plain.vsh", "plain.fsh", nullptr},
      {"marked.vsh", "marked.fsh", nullptr},
      {"missing.vsh", "plain.fsh", "GX: cannot read the vertex shader file \"missing.vsh\""},
      {"plain.vsh", "missing.fsh", "GX: cannot read the fragment shader file \"missing.fsh\""},
      {"plain.vsh", nullptr, "GX: cannot read the fragment shader file \"(null)\""},
  };
  // A file that cannot be read gives a null program and a log line that names the stage and the
  // file; a null name is logged as (null).
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.vertexFile) + " " + (c.fragmentFile ? c.fragmentFile : "(null)"));
    testing::internal::CaptureStdout();
    CCGLProgram* program = CCGLProgram::createWithVertexShaderFilename(c.vertexFile, c.fragmentFile);
    const std::string out = testing::internal::GetCapturedStdout();
    if (!c.expectedLog) {
      ASSERT_NE(program, nullptr) << out;
      program->addAttribute("a_position", kCCVertexAttrib_Position);
      // Creation only compiles; linking shows that both stages were read whole and fit together.
      EXPECT_TRUE(program->link());
    } else {
      EXPECT_EQ(program, nullptr);
      EXPECT_NE(out.find(c.expectedLog), std::string::npos) << out;
    }
  }
  // Drops the shared instance with the search path set above, so that later tests do not look in
  // this folder.
  CCFileUtils::purgeSharedFileUtils();
}

TEST_F(GLProgramTest, CreateFunctionsHandTheProgramToThePool) {
  CCGLProgram* empty = CCGLProgram::create();
  CCGLProgram* built = CCGLProgram::createWithVertexShaderByteArray(kVertex, kPlainFragment);
  for (CCGLProgram* program : {empty, built}) {
    ASSERT_NE(program, nullptr);
    // A retain count of 1 with one autorelease pending means that the pool holds the only
    // reference: the test must not release these, and TearDown's pop frees them.
    EXPECT_EQ(program->retainCount(), 1u);
    EXPECT_EQ(program->getAutoreleaseCount(), 1u);
  }
  // create() makes no GL program, so the name stays 0 until an init call gives it sources.
  EXPECT_EQ(empty->getProgram(), 0u);
  EXPECT_NE(built->getProgram(), 0u);
}

}  // namespace
}  // namespace gx::test
