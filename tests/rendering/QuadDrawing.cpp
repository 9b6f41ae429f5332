/*
 * Makes textures, clears the frame, draws a full-viewport quad and compares colours with a
 * tolerance, for tests that check pixels. Textures are bound and deleted through the GL state
 * cache so that its record keeps matching GL. drawQuad counts on the identity matrices that
 * resetFrame loads, since corners at -1 and 1 fill the viewport only when left untransformed.
 */
#include "QuadDrawing.h"

#include <cstdlib>

#include "engine/core/kmGLMatrixStack.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx::test {

GLuint makeTexture(int width, int height, const std::vector<Rgba>& texels) {
  GLuint texture = 0;
  gl::genTextures(1, &texture);
  ccGLStateBindTexture2D(texture);
  // Only level 0 is uploaded, and GL's default minification filter needs mipmaps, so without this
  // the texture would be incomplete and sample as black.
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
  return texture;
}

void deleteTexture(GLuint texture) { ccGLStateDeleteTexture(texture); }

void drawQuad(CCGLProgram* program, GLuint texture, const Quad& quad) {
  static const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  const GLubyte colors[16] = {
      quad.color[0], quad.color[1], quad.color[2], quad.color[3],
      quad.color[0], quad.color[1], quad.color[2], quad.color[3],
      quad.color[0], quad.color[1], quad.color[2], quad.color[3],
      quad.color[0], quad.color[1], quad.color[2], quad.color[3],
  };
  program->use();
  program->setUniformsForBuiltins();
  ccGLStateBlendFunc(GL_ONE, GL_ZERO);
  // With texture 0 nothing is unbound: whatever was bound before stays bound.
  if (texture) ccGLStateBindTexture2D(texture);
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition | ccVertexAttribFlagColor |
                               ccVertexAttribFlagTexCoords);
  // The pointers refer to client memory that GL reads during the draw call, so `colors` and `quad`
  // must live until then, and no array buffer may be bound.
  gl::vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
  gl::vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors);
  gl::vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, quad.texCoords);
  gl::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void resetFrame(Rgba clear) {
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLLoadIdentity();
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLLoadIdentity();
  gl::viewport(0, 0, 256, 256);
  gl::clearColor(clear[0] / 255.f, clear[1] / 255.f, clear[2] / 255.f, clear[3] / 255.f);
  gl::clear(GL_COLOR_BUFFER_BIT);
}

testing::AssertionResult colorNear(const Rgba& actual, const Rgba& expected, int tolerance) {
  for (int i = 0; i < 4; ++i) {
    // The channels are widened to int so that the difference can be negative. With a tolerance of
    // 2, 253 passes against 255 and 252 fails.
    if (std::abs(int(actual[i]) - int(expected[i])) > tolerance) {
      return testing::AssertionFailure()
             << "got (" << int(actual[0]) << ", " << int(actual[1]) << ", " << int(actual[2])
             << ", " << int(actual[3]) << "), expected (" << int(expected[0]) << ", "
             << int(expected[1]) << ", " << int(expected[2]) << ", " << int(expected[3]) << ")";
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace gx::test
