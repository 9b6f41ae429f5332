/*
 * Creates the mirror sprite and passes its cleanup on to the effect before the base class cleans
 * up.
 */
#include "Classes/effects/SeaMirrorSprite.h"

#include "Classes/effects/Effects.h"

namespace gx {

SeaMirrorSprite* SeaMirrorSprite::create(CCTexture2D* texture, Effects* effect) {
  auto* sprite = new SeaMirrorSprite();
  if (!sprite->initWithTexture(texture)) {
    sprite->release();
    return nullptr;
  }
  sprite->m_effect = effect;
  sprite->autorelease();
  return sprite;
}

void SeaMirrorSprite::cleanup() {
  // Null after forgetEffect; then just the base cleanup runs.
  if (m_effect) m_effect->onMirrorCleanup(this);
  CCSprite::cleanup();
}

}  // namespace gx
