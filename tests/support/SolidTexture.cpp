/*
 * Fills a buffer with one RGBA colour and hands it to a new autoreleased texture, so a caller that
 * keeps the texture must retain it.
 */
#include "support/SolidTexture.h"

#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx::test {

CCTexture2D* solidTexture(float side, const ccColor4B& colour) {
  // The cast drops any fraction: side 5 at scale 1.5 is 7.5, so 7 texels.
  const int texels = static_cast<int>(side * CCDirector::sharedDirector()->getContentScaleFactor());
  std::vector<unsigned char> data(static_cast<size_t>(texels) * texels * 4);
  for (size_t i = 0; i < data.size(); i += 4) {
    data[i] = colour.r;
    data[i + 1] = colour.g;
    data[i + 2] = colour.b;
    data[i + 3] = colour.a;
  }
  auto* texture = new CCTexture2D();
  texture->initWithData(data.data(), kCCTexture2DPixelFormat_RGBA8888, texels, texels,
                        CCSize(static_cast<float>(texels), static_cast<float>(texels)));
  texture->autorelease();
  return texture;
}

}  // namespace gx::test
