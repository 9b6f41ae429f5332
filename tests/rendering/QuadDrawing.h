#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/GLTestContext.h"

namespace gx {
class CCGLProgram;
}

namespace gx::test {

/// A texture made directly through the GL layer: `width` x `height` RGBA
/// texels, row 0 first (t = 0), nearest filtering, clamped. Deleted through
/// the GL state cache by `deleteTexture`.
GLuint makeTexture(int width, int height, const std::vector<Rgba>& texels);
void deleteTexture(GLuint texture);

/// One full-viewport quad (positions -1..1 with identity matrices) as a
/// triangle strip: bottom-left, bottom-right, top-left, top-right.
struct Quad {
  GLfloat texCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  Rgba color = {255, 255, 255, 255};
};

/// Draws the quad the way every drawing node does: `use`, the built-in
/// uniforms, no blending, the texture on unit 0 (when not 0), all three
/// attribute arrays, one draw call.
void drawQuad(CCGLProgram* program, GLuint texture, const Quad& quad = Quad());

/// Identity projection and model-view matrices, a full viewport and the
/// framebuffer cleared to `clear`.
void resetFrame(Rgba clear);

/// Each channel within `tolerance` of the expected one.
testing::AssertionResult colorNear(const Rgba& actual, const Rgba& expected, int tolerance = 2);

}  // namespace gx::test
