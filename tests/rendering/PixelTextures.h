#pragma once

#include <vector>

#include "support/GLTestContext.h"

namespace gx {
class CCSprite;
class CCTexture2D;
}  // namespace gx

namespace gx::test {

/// A new autoreleased RGBA8888 texture of `width` x `height` texels, row 0
/// (the bottom) first, with nearest filtering.
CCTexture2D* textureOf(int width, int height, const std::vector<Rgba>& texels);

/// An autoreleased sprite of one colour, `width` x `height` points,
/// anchored at its lower-left corner at (x, y).
CCSprite* solidSprite(float x, float y, int width, int height, Rgba colour);

}  // namespace gx::test
