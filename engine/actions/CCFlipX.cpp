/*
 * Sets a sprite's horizontal or vertical flip in a single update. The value is absolute, not a
 * toggle, so running an action twice leaves the same result. Both classes find their sprite
 * through one helper, which logs any other target and makes the update do nothing.
 */
#include "engine/actions/CCFlipX.h"

#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCSprite.h"

namespace gx {

namespace {

CCSprite* spriteTarget(CCNode* target, const char* action) {
  // The cast gives null for a null target as well, so that case is logged too.
  auto* sprite = dynamic_cast<CCSprite*>(target);
  if (!sprite) {
    CCLog("%s: the node %p is not a sprite; it is left alone", action, static_cast<void*>(target));
  }
  return sprite;
}

}  // namespace

CCFlipX* CCFlipX::create(bool flip) {
  auto* action = new CCFlipX();
  action->m_flip = flip;
  action->autorelease();
  return action;
}

CCObject* CCFlipX::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCFlipX*>(zone->m_pCopyObject) : new CCFlipX();
  CCZone base(copy);
  CCActionInstant::copyWithZone(&base);
  copy->m_flip = m_flip;
  return copy;
}

void CCFlipX::update(float) {
  if (CCSprite* sprite = spriteTarget(m_target, "CCFlipX")) sprite->setFlipX(m_flip);
}

// The reverse sets the opposite of this action's value; it does not restore what the sprite had
// before. Reversing a flip to true sets false, even if the sprite was already flipped.
CCFiniteTimeAction* CCFlipX::reverse() { return create(!m_flip); }

CCFlipY* CCFlipY::create(bool flip) {
  auto* action = new CCFlipY();
  action->m_flip = flip;
  action->autorelease();
  return action;
}

CCObject* CCFlipY::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCFlipY*>(zone->m_pCopyObject) : new CCFlipY();
  CCZone base(copy);
  CCActionInstant::copyWithZone(&base);
  copy->m_flip = m_flip;
  return copy;
}

void CCFlipY::update(float) {
  if (CCSprite* sprite = spriteTarget(m_target, "CCFlipY")) sprite->setFlipY(m_flip);
}

CCFiniteTimeAction* CCFlipY::reverse() { return create(!m_flip); }

}  // namespace gx
