/*
 * Gives benchmarks a GL context and a director to draw with, and textures filled in memory; the
 * window is set up first, as textures need a current context.
 */
#include "ClassesBenchSupport.h"

#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx::bench {

bool setUpWindow() {
  // Made once, so a failed creation is remembered too; makeCurrent still runs on each call.
  static GLContext* const context = GLContext::createOffscreen(64, 64);
  if (!context || !context->makeCurrent()) return false;
  static const bool viewSet = [] {
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(new FrameView(1024, 768));
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
    return true;
  }();
  return viewSet;
}

void cacheSolidTexture(const char* key, int side, unsigned char r, unsigned char g, unsigned char b) {
  // Widened before multiplying, so the product isn't computed in int; side 64 gives 16,384 bytes.
  std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
    pixels[i + 3] = 255;
  }
  auto* image = new CCImage();
  if (image->initWithRawPixels(pixels.data(), static_cast<long>(pixels.size()), side, side, 8)) {
    CCTextureCache::sharedTextureCache()->addUIImage(image, key);
  }
  // Drops the reference from `new`, also when the init failed.
  image->release();
}

}  // namespace gx::bench
