#pragma once

#include "engine/core/ccTypes.h"

namespace gx {

class CCNode;
class CCTexture2D;

/// A random colour with alpha 1: components (rand() mod 255) / 255, drawn
/// again until one exceeds 192.
ccColor4F randomBrightColor();

/// A 512 x 512 picture of `stripes` diagonal stripes of `stripe` on
/// `background` (linear filtering, repeat wrapping), owned by the caller's
/// pool: the texture of an autoreleased render texture. Null when it cannot be made.
CCTexture2D* createStripeTexture(const ccColor4F& background, const ccColor4F& stripe, int stripes);

/// The diagnostic field: a textureless sprite holding a batch node of 10 x
/// 10 copies of a random stripe picture (2, 4, 6 or 8 stripes) at steps of
/// 512. Autoreleased; null when it cannot be made.
CCNode* createStripeField();

}  // namespace gx
