/*
 * Draws textures at a known pixel scale and reads the result back. Call beginPixelFrame first, so
 * that one unit is one pixel when drawnTexels turns cells into coordinates.
 */
#include "TextureDrawing.h"

#include "QuadDrawing.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx::test {

void beginPixelFrame(Rgba clear) {
  resetFrame(clear);
  kmMat4 projection;
  kmMat4Ortho(&projection, 0, 256, 0, 256, -1, 1);
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLLoadMatrix(&projection);
  kmGLMatrixMode(KM_GL_MODELVIEW);
  ccGLStateBlendFunc(GL_ONE, GL_ZERO);
}

std::vector<Rgba> drawnTexels(CCTexture2D* texture, int width, int height, int cell) {
  texture->setAliasTexParameters();
  texture->drawInRect(CCRect(0, 0, static_cast<float>(width * cell),
                             static_cast<float>(height * cell)));
  std::vector<Rgba> texels;
  // The picture's top row is drawn at the top of the rectangle.
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // With height 4 and cell 8, row 0 reads y = 3 * 8 + 4 = 28, since GL counts rows from the
      // bottom.
      texels.push_back(readPixel(column * cell + cell / 2, (height - 1 - row) * cell + cell / 2));
    }
  }
  return texels;
}

}  // namespace gx::test
