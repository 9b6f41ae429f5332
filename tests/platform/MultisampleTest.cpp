// The view's multisampling, seen in the pixels: a white triangle whose long
// edge runs corner to corner through the pixel centres of the diagonal. With
// 4 samples the resolved diagonal pixels are partly covered (grey); without
// multisampling each pixel is covered or not (white or black).
//
// The same tests run a second time on a context that offers only OpenGL ES
// 2.0 (platform_tests_es2_only); there the view must draw without
// multisampling and say so once. One case draws in a window, whose context
// GLX or EGL makes.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/OffscreenGLSurface.h"
#include "engine/platform/linux/WindowGLSurface.h"
#include "engine/rendering/GLCalls.h"
#include "support/GLTestContext.h"
#include "support/TestDisplay.h"

namespace gx::test {
namespace {

constexpr int kSize = 16;

class MultisampleTest : public GLTest {
 protected:
  void TearDown() override {
    if (m_program) glDeleteProgram(m_program);
    EAGLView::destroy();
    GLTest::TearDown();
  }

  EAGLView* makeView(bool multiSampling, unsigned samples) {
    return EAGLView::create(OffscreenGLSurface::createWithContext(kSize, kSize, sharedGLContext()),
                            kGLColorFormatRGBA8, kGLDepthFormat16, multiSampling, samples);
  }

  // Clears to black and draws the white triangle (-1,-1) (1,-1) (-1,1) into
  // whatever framebuffer the view left bound, then shows the frame.
  void drawDiagonal(EAGLView* view) {
    if (!m_program) m_program = makeProgram();
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    static const GLfloat corners[] = {-1, -1, 1, -1, -1, 1};
    glUseProgram(m_program);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(0);
    glUseProgram(0);
    view->swapBuffers();
  }

  // The red channel of the shown frame, bottom row first.
  static std::vector<int> shownRed(EAGLView* view) {
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(view->readPixels(rgba, width, height));
    std::vector<int> red(static_cast<size_t>(kSize) * kSize);
    if (width != kSize || height != kSize) return red;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) red[y * kSize + x] = rgba[((kSize - 1 - y) * kSize + x) * 4];
    }
    return red;
  }

  // Checks the frame: pixels wholly inside the triangle white, wholly outside
  // black, and the diagonal (x + y = kSize - 1, centre on the edge) grey
  // when anti-aliased, else white or black.
  static void expectDiagonal(const std::vector<int>& red, bool antiAliased) {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const int value = red[y * kSize + x];
        const int side = x + y - (kSize - 1);
        if (side < 0) {
          EXPECT_EQ(value, 255) << x << "," << y;
        } else if (side > 0) {
          EXPECT_EQ(value, 0) << x << "," << y;
        } else if (antiAliased) {
          // The resolve averages 4 samples of 0 or 255: k x 63.75 with
          // 0 < k < 4, within 1 for the driver's rounding to 8 bits.
          const double covered = value / 63.75;
          EXPECT_NEAR(covered, std::round(covered), 1 / 63.75) << x << "," << y << " = " << value;
          EXPECT_GT(value, 1) << x << "," << y;
          EXPECT_LT(value, 254) << x << "," << y;
        } else {
          EXPECT_TRUE(value == 0 || value == 255) << x << "," << y << " = " << value;
        }
      }
    }
  }

  static GLuint makeProgram() {
    const char* vertex = "attribute vec2 a_position;\n"
                         "void main() { gl_Position = vec4(a_position, 0.0, 1.0); }\n";
    const char* fragment = "precision mediump float;\n"
                           "void main() { gl_FragColor = vec4(1.0); }\n";
    const GLuint program = glCreateProgram();
    for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
      const GLuint shader = glCreateShader(type);
      glShaderSource(shader, 1, &source, nullptr);
      glCompileShader(shader);
      glAttachShader(program, shader);
      glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    return program;
  }

  GLuint m_program = 0;
};

TEST_F(MultisampleTest, DiagonalEdgeIsSmoothedOnlyWithSamples) {
  const bool available = gl::hasMultisampleEntryPoints();
  struct Case {
    bool multiSampling;
    unsigned samples;
  };
  for (const Case& c : {Case{true, 4}, Case{true, 0}, Case{false, 4}}) {
    SCOPED_TRACE(std::string(c.multiSampling ? "multisampling, " : "no multisampling, ") +
                 std::to_string(c.samples) + " samples");
    testing::internal::CaptureStdout();
    EAGLView* view = makeView(c.multiSampling, c.samples);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(view, nullptr);
    CCES2Renderer* renderer = view->renderer();
    EXPECT_EQ(view->multiSampling(), c.multiSampling);
    EXPECT_EQ(view->requestedSamples(), c.samples);
    const bool used = c.multiSampling && available;
    EXPECT_EQ(renderer->multiSampling(), used);
    EXPECT_EQ(renderer->msaaFramebuffer() != 0, used);
    EXPECT_EQ(renderer->msaaColorbuffer() != 0, used);
    const std::string refusal = "GX: multisampling with " + std::to_string(c.samples) + " samples needs OpenGL ES 3.0";
    EXPECT_EQ(log.find(refusal) != std::string::npos, c.multiSampling && !available) << log;
    EXPECT_EQ(renderer->samplesToUse(), used ? c.samples : 0u);  // llvmpipe offers 4

    drawDiagonal(view);
    expectDiagonal(shownRed(view), used && c.samples > 0);
    EAGLView::destroy();
  }
}

TEST_F(MultisampleTest, DiagonalEdgeInAWindowIsSmoothedWhereTheContextOffersSamples) {
  TestDisplay display;
  if (!display.ready()) GTEST_SKIP() << "no display and no virtual X server (Xvfb) to start";
  auto window = WindowGLSurface::create("multisampling", kSize, kSize);
  ASSERT_NE(window, nullptr);
  EAGLView* view = EAGLView::create(std::move(window), kGLColorFormatRGBA8, kGLDepthFormat16, true, 4);
  ASSERT_NE(view, nullptr);
  view->keepShownFrames();
  const bool used = gl::hasMultisampleEntryPoints();
  EXPECT_EQ(view->renderer()->multiSampling(), used);
  drawDiagonal(view);
  expectDiagonal(shownRed(view), used);
  // The window closes before its display goes.
  if (m_program) glDeleteProgram(m_program);
  m_program = 0;
  EAGLView::destroy();
}

TEST_F(MultisampleTest, ResizeRemakesTheMultisampleBufferAndTheNextFramesStaySmooth) {
  ASSERT_TRUE(gl::hasMultisampleEntryPoints()) << "llvmpipe offers OpenGL ES 3 to an ES 2.0 request";
  EAGLView* view = makeView(true, 4);
  ASSERT_NE(view, nullptr);
  CCES2Renderer* renderer = view->renderer();
  drawDiagonal(view);
  // After each resize and each shown frame the engine draws into the
  // multisample framebuffer, and its buffers have the samples asked for.
  view->layoutSubviews();
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), renderer->msaaFramebuffer());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    for (GLuint buffer : {renderer->msaaColorbuffer(), renderer->depthBuffer()}) {
      glBindRenderbuffer(GL_RENDERBUFFER, buffer);
      GLint samples = 0;
      glGetRenderbufferParameteriv(GL_RENDERBUFFER, 0x8CAB /* GL_RENDERBUFFER_SAMPLES */, &samples);
      EXPECT_EQ(samples, 4);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    drawDiagonal(view);
    expectDiagonal(shownRed(view), true);
  }
}

}  // namespace
}  // namespace gx::test
