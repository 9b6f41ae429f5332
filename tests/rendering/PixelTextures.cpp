/*
 * Builds small textures from texels given in code, and one-colour sprites on top of them, for
 * tests that compare pixels.
 */
#include "PixelTextures.h"

#include "engine/core/CCGeometry.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx::test {

CCTexture2D* textureOf(int width, int height, const std::vector<Rgba>& texels) {
  auto* texture = new CCTexture2D();
  // `texels` must hold at least width * height entries, as its size is not checked here.
  texture->initWithData(texels.data(), kCCTexture2DPixelFormat_RGBA8888,
                        static_cast<unsigned int>(width), static_cast<unsigned int>(height),
                        CCSize(static_cast<float>(width), static_cast<float>(height)));
  texture->setAliasTexParameters();
  texture->autorelease();
  return texture;
}

CCSprite* solidSprite(float x, float y, int width, int height, Rgba colour) {
  // The width is widened to size_t first, so the texel count is not multiplied in int.
  CCSprite* sprite = CCSprite::createWithTexture(
      textureOf(width, height, std::vector<Rgba>(static_cast<size_t>(width) * height, colour)));
  sprite->setAnchorPoint(CCPoint(0, 0));
  sprite->setPosition(CCPoint(x, y));
  return sprite;
}

}  // namespace gx::test
