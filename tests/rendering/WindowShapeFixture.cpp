/*
 * Gives rendering tests windows of several shapes and reads the drawn pixels back for comparison.
 * SetUp installs a plain 128 x 96 window, useShape swaps in another view, and the two readers turn
 * the default framebuffer or a render texture into a Picture with its scale. The shared director
 * carries state from one call to the next, so TearDown resets its content scale, view and depth
 * test.
 */
#include "WindowShapeFixture.h"

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "support/TestGLView.h"

namespace gx::test {

void PrintTo(const WindowShape& shape, std::ostream* out) {
  // The shape's policy indexes this table directly, so the entries must stay in the numeric order
  // of the kResolution constants.
  static const char* const policies[] = {"exact fit", "no border", "show all", "unknown"};
  *out << shape.width << "x" << shape.height << " " << policies[shape.policy] << " at content scale "
       << shape.contentScale;
}

const std::vector<WindowShape>& windowShapes() {
  // Fitted into 256 x 144, the 128 x 96 design gets scale min(2, 1.5) = 1.5 under show-all, which
  // leaves bars of 32 pixels left and right, and scale 2 under no-border, which cuts 24 pixels off
  // top and bottom.
  static const std::vector<WindowShape> shapes = {
      {128, 96, kResolutionShowAll, 1},   {256, 192, kResolutionShowAll, 1},
      {200, 150, kResolutionExactFit, 1}, {256, 144, kResolutionShowAll, 1},
      {256, 144, kResolutionNoBorder, 1}, {96, 128, kResolutionShowAll, 1},
      {128, 96, kResolutionShowAll, 2},   {256, 144, kResolutionShowAll, 2},
  };
  return shapes;
}

void WindowShapeTest::SetUp() {
  GLTest::SetUp();
  useShape({128, 96, kResolutionShowAll, 1});
}

void WindowShapeTest::TearDown() {
  CCPoolManager::purgePoolManager();
  CCTextureCache::purgeSharedTextureCache();
  CCDirector* director = CCDirector::sharedDirector();
  director->setContentScaleFactor(1);
  director->setOpenGLView(nullptr);
  director->setDepthTest(false);
  GLTest::TearDown();
}

void WindowShapeTest::useShape(const WindowShape& shape, float designWidth, float designHeight) {
  CCDirector* director = CCDirector::sharedDirector();
  director->setContentScaleFactor(shape.contentScale);
  auto* view = new TestGLView(static_cast<float>(shape.width), static_cast<float>(shape.height));
  director->setOpenGLView(view);
  view->setDesignResolutionSize(designWidth, designHeight, shape.policy);
  director->setProjection(kCCDirectorProjection2D);
  director->setDepthTest(false);
}

Picture WindowShapeTest::readWindow() {
  CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
  Picture picture;
  picture.width = static_cast<int>(view->getFrameSize().width);
  picture.height = static_cast<int>(view->getFrameSize().height);
  picture.originX = view->getViewPortRect().origin.x;
  picture.originY = view->getViewPortRect().origin.y;
  picture.scale = view->getScaleX();
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  GLint bound = 0;
  // A test may have left a render target bound, so the binding is saved here and put back after
  // reading framebuffer 0.
  gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::pixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::readPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.pixels.data());
  gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  return picture;
}

Picture WindowShapeTest::readTexture(CCRenderTexture* texture) {
  Picture picture;
  CCImage* image = texture->newCCImage(false);
  // Without an image the picture stays 0 x 0, and countWrong then reports 0 wrong with 0 checked,
  // so callers need to look at both.
  if (!image) return picture;
  picture.width = image->getWidth();
  picture.height = image->getHeight();
  picture.scale = CCDirector::sharedDirector()->getContentScaleFactor();
  const auto* data = reinterpret_cast<const Rgba*>(image->getData());
  picture.pixels.assign(data, data + static_cast<size_t>(picture.width) * picture.height);
  image->release();
  return picture;
}

}  // namespace gx::test
