/*
 * Draws a layer as one rectangle of uniform colour with alpha. Two four-element member arrays hold
 * what is drawn: setContentSize keeps the corner positions in step with the node's size, and
 * updateColor keeps the corner colours in step with m_color and m_opacity. The setters rewrite
 * these arrays at once, so draw only hands them to GL.
 */
#include "engine/nodes/CCLayerColor.h"

#include "engine/core/CCDirector.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

CCLayerColor* CCLayerColor::create(const ccColor4B& color, float width, float height) {
  auto* layer = new CCLayerColor();
  if (!layer->initWithColor(color, width, height)) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color) {
  auto* layer = new CCLayerColor();
  if (!layer->initWithColor(color)) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

CCLayerColor* CCLayerColor::create() {
  auto* layer = new CCLayerColor();
  if (!layer->init()) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool CCLayerColor::init() { return initWithColor(ccc4(0, 0, 0, 0)); }

bool CCLayerColor::initWithColor(const ccColor4B& color) {
  const CCSize& window = CCDirector::sharedDirector()->getWinSize();
  return initWithColor(color, window.width, window.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color, float width, float height) {
  if (!CCLayer::init()) {
    return false;
  }
  // Weights the colour by its alpha while blending, which suits updateColor storing red, green and
  // blue without multiplying them by the opacity.
  m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  m_color = {color.r, color.g, color.b};
  m_opacity = color.a;
  // CCLayer::init has already called the setContentSize override with the window's size. The zeros
  // matter for corner 0, corner 1's y and corner 2's x, which setContentSize does not write.
  for (ccVertex2F& corner : m_squareVertices) {
    corner = {0, 0};
  }
  updateColor();
  setContentSize(CCSize(width, height));
  setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
  return true;
}

void CCLayerColor::setOpacity(unsigned char opacity) {
  m_opacity = opacity;
  updateColor();
}

void CCLayerColor::setColor(const ccColor3B& color) {
  m_color = color;
  updateColor();
}

void CCLayerColor::setContentSize(const CCSize& size) {
  // Corners are in triangle strip order: a 100 x 50 layer has (0, 0), (100, 0), (0, 50), (100,
  // 50), drawn as triangles 0-1-2 and 1-2-3.
  m_squareVertices[1].x = size.width;
  m_squareVertices[2].y = size.height;
  m_squareVertices[3] = {size.width, size.height};
  CCLayer::setContentSize(size);
}

void CCLayerColor::changeWidthAndHeight(float width, float height) {
  // Going through setContentSize changes the node's size and the drawn corners together.
  setContentSize(CCSize(width, height));
}

void CCLayerColor::changeWidth(float width) {
  setContentSize(CCSize(width, m_contentSize.height));
}

void CCLayerColor::changeHeight(float height) {
  setContentSize(CCSize(m_contentSize.width, height));
}

void CCLayerColor::updateColor() {
  // Scales bytes to the range 0 to 1, so 51 becomes 0.2 and 255 becomes 1.
  const ccColor4F color = {m_color.r / 255.0f, m_color.g / 255.0f, m_color.b / 255.0f,
                           m_opacity / 255.0f};
  for (ccColor4F& corner : m_squareColors) {
    corner = color;
  }
}

void CCLayerColor::draw() {
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition | ccVertexAttribFlagColor);
  // Both pointers refer to member arrays in client memory, which GL reads during the draw call;
  // with a buffer bound to GL_ARRAY_BUFFER they would be taken as offsets into it.
  gl::vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_squareVertices);
  gl::vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_squareColors);
  ccGLStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  gl::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++ccDrawCallCount;
}

}  // namespace gx
