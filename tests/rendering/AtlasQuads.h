#pragma once

#include "engine/core/ccTypes.h"

namespace gx::test {

/// A white quad over the rectangle (x0, y0) - (x1, y1) showing the texture
/// columns u0 .. u1 over its whole height.
ccV3F_C4B_T2F_Quad rectQuad(float x0, float y0, float x1, float y1, float u0, float u1);

/// A quad that carries `tag` in every coordinate, to follow quads as they
/// move through an atlas.
ccV3F_C4B_T2F_Quad taggedQuad(float tag);

}  // namespace gx::test
