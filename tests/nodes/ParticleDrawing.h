#pragma once

#include "ParticleFixture.h"
#include "engine/core/CCGeometry.h"

namespace gx {
class CCParticleSystemQuad;
class CCTexture2D;
}  // namespace gx

namespace gx::test {

const Rgba kBlack = {0, 0, 0, 255};
const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};
const Rgba kWhite = {255, 255, 255, 255};

/// Quarters of an 8 x 8 picture: top-left red, top-right green,
/// bottom-left blue, bottom-right white (y from the top).
Rgba quarterTexel(int x, int y);

/// A quad system for `total` particles that each rest at the emission
/// centre for 100 s, white, of `size` points turned by `spin` degrees; the
/// node stands at `position`. Autoreleased; its update is left to the test.
CCParticleSystemQuad* restingSystem(unsigned int total, CCTexture2D* texture, float size,
                                    const CCPoint& position, float spin = 0);

}  // namespace gx::test
