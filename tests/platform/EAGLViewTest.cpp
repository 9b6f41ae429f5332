/*
 * Draws with plain GL calls into a view made over an offscreen surface and checks the framebuffer,
 * its depth and stencil attachments, the pixels read back and the PNG screenshots. The view is one
 * shared instance: create() makes it, sharedEGLView() returns it, and destroy() after each test
 * ends it. The tests clear right after create() without binding anything, so they depend on it
 * leaving the view's context current and its framebuffer bound. The screenshot tests go full
 * circle: clear, swapBuffers, write the file, decode it and compare pixels.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <vector>

#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/OffscreenGLSurface.h"
#include "support/GLTestContext.h"
#include "engine/platform/linux/PngCodec.h"
#include "engine/platform/linux/Screenshot.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

class EAGLViewTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT as well, so a view does not carry over into the next test.
  void TearDown() override { EAGLView::destroy(); }

  // Views made here share one GL context, so GL state a test changes can outlast its view.
  static EAGLView* makeView(int width, int height, GLenum depthFormat = kGLDepthFormat16) {
    return EAGLView::create(OffscreenGLSurface::createWithContext(width, height, sharedGLContext()), kGLColorFormatRGBA8, depthFormat);
  }
};

TEST_F(EAGLViewTest, OffscreenViewDrawsIntoAFramebufferOfItsSize) {
  EAGLView* view = makeView(64, 48);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(EAGLView::sharedEGLView(), view);
  EXPECT_EQ(view->getWidth(), 64);
  EXPECT_EQ(view->getHeight(), 48);
  EXPECT_EQ(view->surfaceSize().width, 64);
  EXPECT_EQ(view->surfaceSize().height, 48);
  CCES2Renderer* renderer = view->renderer();
  EXPECT_NE(renderer->defaultFramebuffer(), 0u);
  EXPECT_NE(renderer->colorRenderbuffer(), 0u);
  EXPECT_NE(renderer->depthBuffer(), 0u);
  GLint bound = 0;
  // The test has bound nothing itself, so this reads the binding that create() left.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), renderer->defaultFramebuffer());
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  GLint depthBits = 0;
  // Describes the bound framebuffer, so the 16 comes from makeView's default depth format.
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_EQ(depthBits, 16);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A view made over another context than that of the view it replaces
// draws in its own, whatever the old one's renderer made current as it went.
TEST_F(EAGLViewTest, AViewThatReplacesOneOfAnotherContextDrawsInItsOwn) {
  ASSERT_NE(EAGLView::create(OffscreenGLSurface::create(8, 6), kGLColorFormatRGBA8, 0), nullptr);
  EAGLView* view = EAGLView::create(OffscreenGLSurface::create(8, 6), kGLColorFormatRGBA8, 0);
  ASSERT_NE(view, nullptr);
  // No context is made current between create() and this clear. If replacing the first view left
  // another context current, the green would land there and the read-back would miss it.
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  std::vector<unsigned char> rgba;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(view->readPixels(rgba, width, height));
  ASSERT_EQ(rgba.size(), 8u * 6u * 4u);
  EXPECT_EQ(std::vector<unsigned char>(rgba.begin(), rgba.begin() + 4), (std::vector<unsigned char>{0, 255, 0, 255}));
}

TEST_F(EAGLViewTest, PackedDepthFormatIsAlsoTheStencilAttachment) {
  EAGLView* view = makeView(16, 16, kGLDepthFormat24Stencil8);
  ASSERT_NE(view, nullptr);
  GLint stencil = 0;
  // For a renderbuffer attachment the object name is the renderbuffer's id, so equal ids mean one
  // buffer serves both depth and stencil.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                        &stencil);
  EXPECT_EQ(static_cast<GLuint>(stencil), view->renderer()->depthBuffer());
}

TEST_F(EAGLViewTest, ScreenshotsHoldTheFrameTopRowFirst) {
  EAGLView* view = makeView(8, 6);
  ASSERT_NE(view, nullptr);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 4, 8, 2);  // the two top rows (GL counts from the bottom)
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Scissoring is context state; left on, it could clip the clears of later tests on the shared
  // context.
  glDisable(GL_SCISSOR_TEST);
  view->swapBuffers();

  TemporaryFolder folder;
  const std::string path = folder / "shot.png";
  ASSERT_TRUE(writeScreenshot(*view, path));
  const std::string bytes = TemporaryFolder::read(path);
  RgbaPicture picture;
  ASSERT_TRUE(decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), picture));
  ASSERT_EQ(picture.width, 8u);
  ASSERT_EQ(picture.height, 6u);
  for (uint32_t y = 0; y < 6; ++y) {
    // Column 3 of row y at four bytes a pixel: for y = 2 the offset is (16 + 3) * 4 = 76.
    const unsigned char* pixel = picture.pixels.get() + (y * 8 + 3) * 4;
    // GL rows 5 and 4 become picture rows 0 and 1; without the flip the green would be in rows 4
    // and 5.
    const bool green = y < 2;
    EXPECT_EQ(pixel[0], green ? 0 : 255) << "row " << y;
    EXPECT_EQ(pixel[1], green ? 255 : 0) << "row " << y;
    EXPECT_EQ(pixel[3], 255);
  }
  // Nothing creates the folder "missing", so the file cannot be opened and the failure has to come
  // back as false.
  EXPECT_FALSE(writeScreenshot(*view, folder / "missing/shot.png"));
}

// A translucent layer (a pause dim) leaves alpha below one in the
// framebuffer; the window shows the colour alone, and so does the file.
TEST_F(EAGLViewTest, ScreenshotsAreOpaqueAsTheWindowShowsThem) {
  EAGLView* view = makeView(4, 4);
  ASSERT_NE(view, nullptr);
  glClearColor(0.2f, 0.4f, 0.6f, 0.5f);
  glClear(GL_COLOR_BUFFER_BIT);
  view->swapBuffers();

  TemporaryFolder folder;
  const std::string path = folder / "dimmed.png";
  ASSERT_TRUE(writeScreenshot(*view, path));
  const std::string bytes = TemporaryFolder::read(path);
  RgbaPicture picture;
  ASSERT_TRUE(decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), picture));
  const unsigned char* pixel = picture.pixels.get() + (2 * 4 + 1) * 4;
  // 0.2, 0.4 and 0.6 of 255, rounded as GL stores them.
  EXPECT_EQ(pixel[0], 51);
  EXPECT_EQ(pixel[1], 102);
  EXPECT_EQ(pixel[2], 153);
  // The framebuffer's alpha is about half here, so 255 shows that the writer replaces it rather
  // than copying it.
  EXPECT_EQ(pixel[3], 255);
}

}  // namespace
}  // namespace gx::test
