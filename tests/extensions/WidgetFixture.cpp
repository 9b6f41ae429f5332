/*
 * Sets up the engine's shared objects around each widget test, and lets a test make a texture or
 * draw a node and read its pixels. SetUp runs the base fixture first and TearDown runs it last, so
 * the engine's objects are made and purged between the two. drawFrame reads back the same 256 x
 * 256 area that SetUp gives the view.
 */
#include "WidgetFixture.h"

#include "ParticleFixture.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/CCImage.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"
#include "support/TestGLView.h"

namespace gx::test {

void WidgetTest::SetUp() {
  GLTest::SetUp();
  CCDirector* director = CCDirector::sharedDirector();
  director->setContentScaleFactor(1);
  CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path()});
  m_view = new TestGLView(256, 256);
  director->setOpenGLView(m_view);
  director->setDepthTest(false);
}

void WidgetTest::TearDown() {
  CCDirector::sharedDirector()->release();
  CCScriptEngineManager::purgeSharedManager();
  CCSpriteFrameCache::purgeSharedSpriteFrameCache();
  CCTextureCache::purgeSharedTextureCache();
  CCFileUtils::purgeSharedFileUtils();
  kmGLFreeAll();
  // Deleted only after the release of the director, which was handed this pointer.
  delete m_view;
  GLTest::TearDown();
}

void WidgetTest::drainPool() { CCPoolManager::sharedPoolManager()->pop(); }

CCTexture2D* WidgetTest::solidTexture(Rgba color, int side) {
  std::vector<Rgba> pixels(static_cast<size_t>(side) * side, color);
  auto* image = new CCImage();
  image->initWithRawPixels(pixels.data(), static_cast<int>(pixels.size() * 4), side, side, 8, true);
  auto* texture = new CCTexture2D();
  texture->initWithImage(image);
  image->release();
  // The pool now holds the creating reference, so a test that needs the texture after drainPool
  // must retain it.
  texture->autorelease();
  return texture;
}

std::vector<Rgba> WidgetTest::drawFrame(CCNode* node) {
  beginPixelFrame({0, 0, 0, 255});
  // Source replaces destination until a node sets a blend function of its own.
  ccGLStateBlendFunc(GL_ONE, GL_ZERO);
  node->visit();
  std::vector<Rgba> frame(256 * 256);
  gl::readPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  return frame;
}

}  // namespace gx::test
