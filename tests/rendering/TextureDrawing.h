#pragma once

#include <vector>

#include "support/GLTestContext.h"

namespace gx {
class CCTexture2D;
}

namespace gx::test {

/// Clears the 256 x 256 framebuffer to `clear`, turns blending off and sets
/// a projection of one unit per pixel, origin bottom-left.
void beginPixelFrame(Rgba clear);

/// Draws the texture stretched over (0, 0, width x cell, height x cell)
/// with nearest filtering and returns the colour at the centre of each
/// cell, row by row from the top of the picture.
std::vector<Rgba> drawnTexels(CCTexture2D* texture, int width, int height, int cell = 8);

}  // namespace gx::test
