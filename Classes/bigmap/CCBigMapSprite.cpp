/*
 * Draws one textured piece: a visit that passes the visibility test calls draw directly and walks
 * no children.
 */
#include "Classes/bigmap/CCBigMapSprite.h"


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

bool CCBigMapSprite::beginVisit() { return isVisible(); }

void CCBigMapSprite::visitContents() {
  draw();
}

}  // namespace gx
