// The sprite's glow: its subtree is drawn into a pass of the subtree's box
// and the outline's margin, whose outline is then drawn over that box in the
// target being drawn.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/CCDirector.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccDrawTarget.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {
namespace {

/// The outline compares the alpha 1/512 of the design away on each axis
/// (at the content scale): two pixels across a 1024-point design.
constexpr float kGlowStepOfDesign = 1.0f / 512;

/// A rect in pixels at the content scale, from the design's origin.
struct PixelBox {
  float left, bottom, right, top;
};

/// The box in points of `local` (in the space of the model-view top) in the
/// target being drawn; false when a corner is behind the eye.
bool boxInTarget(const CCRect& local, CCRect* box) {
  kmMat4 projection;
  kmMat4 modelView;
  kmMat4 matrix;
  kmGLGetMatrix(KM_GL_PROJECTION, &projection);
  kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
  kmMat4Multiply(&matrix, &projection, &modelView);
  const CCRect target = ccTargetPoints();
  const float* m = matrix.mat;
  float minX = std::numeric_limits<float>::infinity();
  float minY = minX;
  float maxX = -minX;
  float maxY = -minX;
  for (const float x : {local.getMinX(), local.getMaxX()}) {
    for (const float y : {local.getMinY(), local.getMaxY()}) {
      const float w = m[3] * x + m[7] * y + m[15];
      if (!(w > 0)) {
        return false;
      }
      const float pointX = target.origin.x + ((m[0] * x + m[4] * y + m[12]) / w + 1) / 2 * target.size.width;
      const float pointY = target.origin.y + ((m[1] * x + m[5] * y + m[13]) / w + 1) / 2 * target.size.height;
      minX = std::min(minX, pointX);
      maxX = std::max(maxX, pointX);
      minY = std::min(minY, pointY);
      maxY = std::max(maxY, pointY);
    }
  }
  *box = CCRect(minX, minY, maxX - minX, maxY - minY);
  return true;
}

/// Draws the outline of the glow texture's lower-left `box` over `box` in
/// the target being drawn.
void drawOutline(CCTexture2D* texture, const PixelBox& box, float scale, float stepX, float stepY,
                 GLubyte opacity) {
  CCGLProgram* program =
      CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorSelect);
  if (!program) {
    return;
  }
  const CCRect target = ccTargetPoints();
  const auto clipX = [&](float pixels) {
    return (pixels / scale - target.origin.x) / target.size.width * 2 - 1;
  };
  const auto clipY = [&](float pixels) {
    return (pixels / scale - target.origin.y) / target.size.height * 2 - 1;
  };
  const float wide = static_cast<float>(texture->getPixelsWide());
  const float high = static_cast<float>(texture->getPixelsHigh());
  const float width = box.right - box.left;
  const float height = box.top - box.bottom;
  const GLfloat positions[8] = {clipX(box.left),  clipY(box.bottom), clipX(box.right), clipY(box.bottom),
                                clipX(box.left),  clipY(box.top),    clipX(box.right), clipY(box.top)};
  const GLfloat texCoords[8] = {0, 0, width / wide, 0, 0, height / high, width / wide, height / high};
  const GLubyte colors[16] = {255, 255, 255, opacity, 255, 255, 255, opacity,
                              255, 255, 255, opacity, 255, 255, 255, opacity};

  // The corners are in clip coordinates already.
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLPushMatrix();
  kmGLLoadIdentity();
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLPushMatrix();
  kmGLLoadIdentity();
  program->use();
  program->setUniformsForBuiltins();
  program->setUniformLocationWith2f(program->CCGetUniformLocation("CC_GlowStep"), stepX / wide,
                                    stepY / high);
  // Samples beyond the box take its edge pixels, as at a texture's edge.
  program->setUniformLocationWith4f(program->CCGetUniformLocation("CC_GlowLimits"), 0.5f / wide,
                                    0.5f / high, (width - 0.5f) / wide, (height - 0.5f) / high);
  ccGLStateBindTexture2D(texture->getName());
  ccGLStateBlendFunc(GL_SRC_ALPHA, GL_ONE);
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition | ccVertexAttribFlagColor |
                               ccVertexAttribFlagTexCoords);
  gl::vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
  gl::vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
  gl::vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors);
  gl::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++ccDrawCallCount;
  kmGLPopMatrix();
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLPopMatrix();
  kmGLMatrixMode(KM_GL_MODELVIEW);
}

}  // namespace

void CCSprite::drawGlow() {
  CCDirector* director = CCDirector::sharedDirector();
  const CCSize& design = director->getWinSize();
  const float scale = director->getContentScaleFactor();
  if (!(design.width > 0 && design.height > 0 && scale > 0)) {
    return;
  }
  // The visit has not applied this sprite's transform yet.
  CCRect content;
  if (!boxInTarget(subtreeBoundingBox(this, nodeToParentTransform()), &content)) {
    return;
  }
  // Whole pixels of the design at the content scale: the outline reaches a
  // step and a pixel beyond the content; within the target's rect.
  const float stepX = design.width * scale * kGlowStepOfDesign;
  const float stepY = design.height * scale * kGlowStepOfDesign;
  const float marginX = std::ceil(stepX) + 2;
  const float marginY = std::ceil(stepY) + 2;
  const CCRect target = ccTargetPoints();
  const PixelBox box = {
      std::max(std::floor(content.getMinX() * scale) - marginX, std::floor(target.getMinX() * scale)),
      std::max(std::floor(content.getMinY() * scale) - marginY, std::floor(target.getMinY() * scale)),
      std::min(std::ceil(content.getMaxX() * scale) + marginX, std::ceil(target.getMaxX() * scale)),
      std::min(std::ceil(content.getMaxY() * scale) + marginY, std::ceil(target.getMaxY() * scale))};
  if (!(box.right - box.left >= 1 && box.top - box.bottom >= 1)) {
    return;
  }
  const CCSize pixels(box.right - box.left, box.top - box.bottom);
  CCRenderTexture* glow = director->glowRenderTexture(pixels);
  const CCRect points(box.left / scale, box.bottom / scale, pixels.width / scale,
                      pixels.height / scale);
  if (!glow || !glow->beginWithClearOver(points)) {
    return;
  }
  m_shadow = false;
  visitSelectPass(m_shadowPulseValue);
  m_shadow = true;
  glow->end();
  drawOutline(glow->getSprite()->getTexture(), box, scale, stepX, stepY, m_shadowPulseValue);
}

}  // namespace gx
