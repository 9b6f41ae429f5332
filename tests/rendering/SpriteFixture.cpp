/*
 * Builds the surroundings that sprite tests draw in and takes them down again. SetUp writes the
 * sheet before the folder becomes the only search path; TearDown drops the shared caches, so a
 * test's frames and textures do not reach the next one.
 */
#include "SpriteFixture.h"

#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCPoolManager.h"
#include "engine/rendering/CCAnimationCache.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTextureCache.h"
#include "support/PngFixtures.h"
#include "support/TestGLView.h"

namespace gx::test {

// Steps of 8 keep texels distinct and in range: the last index, 31, gives 248.
Rgba sheetTexel(int x, int y) {
  return {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 200, 255};
}

void SpriteFixture::SetUp() {
  GLTest::SetUp();
  CCDirector* director = CCDirector::sharedDirector();
  director->setContentScaleFactor(1);
  director->setOpenGLView(new TestGLView(256, 256));
  director->setDepthTest(false);
  writeSheet("sheet.png");
  CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path()});
}

void SpriteFixture::writeSheet(const std::string& name) {
  std::vector<unsigned char> pixels;
  for (int y = 0; y < kSheetSize; ++y) {
    for (int x = 0; x < kSheetSize; ++x) {
      const Rgba texel = sheetTexel(x, y);
      pixels.insert(pixels.end(), texel.begin(), texel.end());
    }
  }
  const auto png = encodePng(PNG_FORMAT_RGBA, pixels, kSheetSize, kSheetSize);
  m_folder.write(name, std::string(png.begin(), png.end()));
}

void SpriteFixture::TearDown() {
  // Draining the pool first lets autoreleased objects go while the caches they came from still
  // exist.
  CCPoolManager::purgePoolManager();
  CCAnimationCache::purgeSharedAnimationCache();
  CCSpriteFrameCache::purgeSharedSpriteFrameCache();
  CCTextureCache::purgeSharedTextureCache();
  CCFileUtils::purgeSharedFileUtils();
  CCDirector* director = CCDirector::sharedDirector();
  director->setContentScaleFactor(1);
  // A test may have dropped the view itself.
  if (director->getOpenGLView()) {
    director->setOpenGLView(nullptr);
    director->setDepthTest(false);
  }
  GLTest::TearDown();
}

}  // namespace gx::test
