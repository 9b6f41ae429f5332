#include "Classes/bigmap/CCBigMapSprite.h"

#include "engine/core/kmGLMatrixStack.h"

namespace gx {

CCBigMapSprite* CCBigMapSprite::create(CCTexture2D* texture) {
  auto* sprite = new CCBigMapSprite();
  if (!sprite->initWithTexture(texture)) {
    sprite->release();
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

void CCBigMapSprite::visit() {
  if (!isVisible()) {
    return;
  }
  kmGLPushMatrix();
  transform(false);
  draw();
  setOrderOfArrival(0);
  transformCacheStep(false);
  kmGLPopMatrix();
}

}  // namespace gx
