/*
 * Renders a random two-colour stripe picture off screen and lays out a hundred copies of it as a
 * node tree. createStripeField picks the colours and the stripe count, createStripeTexture draws
 * between beginWithClear and end, and the copies share the one texture through a batch node. The
 * choices come from std::rand, so they follow the program's shared random sequence.
 */
#include "Classes/effects/StripeField.h"

#include <cstdlib>

#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteBatchNode.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"
#include "engine/core/ccFrameStatistics.h"

namespace gx {

ccColor4F randomBrightColor() {
  ccColor4F color;
  do {
    color.r = static_cast<float>(std::rand() % 255) / 255.0f;
    color.g = static_cast<float>(std::rand() % 255) / 255.0f;
    color.b = static_cast<float>(std::rand() % 255) / 255.0f;
    // The remainder runs from 0 to 254, so no component reaches 1. A colour whose largest
    // component is exactly 192 is drawn again.
    color.a = 1;
  } while (!(color.r > 192 / 255.0f || color.g > 192 / 255.0f || color.b > 192 / 255.0f));
  return color;
}

CCTexture2D* createStripeTexture(const ccColor4F& background, const ccColor4F& stripe, int stripes) {
  CCRenderTexture* target = CCRenderTexture::create(512, 512, kCCTexture2DPixelFormat_RGBA8888);
  // The stripe count is a divisor below, so 0 must not get past this test.
  if (!target || stripes < 1) {
    return nullptr;
  }
  target->beginWithClear(background.r, background.g, background.b, background.a);
  CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor);
  if (program) {
    program->use();
    program->setUniformsForBuiltins();
    // One period holds a stripe of width d / 2 and an equal gap. Four stripes give d = 256, with
    // left edges at -512, -256, 0 and 256 on the y = 512 side. Each stripe shifts 512 to the right
    // on its way to y = 0, so starting at -512 is what covers the corner near the origin.
    const float d = 1024.0f / static_cast<float>(stripes);
    for (int m = 0; m < stripes; ++m) {
      const float x0 = -512 + static_cast<float>(m) * d;
      const float vertices[12] = {x0, 512, x0 + d / 2, 512, x0 + 512, 0,
                                  x0 + d / 2, 512, x0 + 512, 0, x0 + 512 + d / 2, 0};
      const ccColor4F colors[6] = {stripe, stripe, stripe, stripe, stripe, stripe};
      ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition | ccVertexAttribFlagColor);
      gl::vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
      gl::vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, colors);
      // GL reads the two local arrays during this call, so they must still be in scope here.
      gl::drawArrays(GL_TRIANGLES, 0, 6);
      ++ccDrawCallCount;
    }
  }
  if (CCSprite* noise = CCSprite::create("sea/Noise.png")) {
    noise->setBlendFunc({GL_ZERO, GL_ONE});
    noise->setPosition(CCPoint(256, 256));
    noise->setScale(1);
    noise->visit();
  }
  target->end();
  CCTexture2D* texture = target->getSprite()->getTexture();
  // OpenGL ES 2 allows repeat wrapping only on power-of-two sizes, which 512 is.
  ccTexParams params = {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
  texture->setTexParameters(&params);
  return texture;
}

CCNode* createStripeField() {
  const ccColor4F background = randomBrightColor();
  const ccColor4F stripe = randomBrightColor();
  // Gives 2, 4, 6 or 8. An even count makes the period 1024 / stripes divide 512, so the stripes
  // line up where neighbouring copies meet: 6 stripes give exactly three periods per picture.
  const int stripes = (std::rand() % 4) * 2 + 2;
  CCTexture2D* texture = createStripeTexture(background, stripe, stripes);
  if (!texture) {
    CCLog("Effects: cannot draw the stripe picture");
    return nullptr;
  }
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 29);
  CCSprite* holder = CCSprite::create();
  if (!batch || !holder) {
    return nullptr;
  }
  for (int i = 0; i < 10; ++i) {
    for (int m = 0; m < 10; ++m) {
      CCSprite* sprite = CCSprite::createWithTexture(texture);
      sprite->setPosition(CCPoint(512.0f * i, 512.0f * m));
      batch->addChild(sprite);
    }
  }
  holder->addChild(batch);
  return holder;
}

}  // namespace gx
