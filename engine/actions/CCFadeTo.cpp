/*
 * Animates a node's opacity over time. Each update computes the opacity from the progress in
 * float, brings it into byte range and sets it through the target's colour interface; a target
 * without that interface is skipped silently. Fading in and out use fixed ends and reverse into
 * each other, while the fade to a given opacity reads its starting value when it starts.
 */
#include "engine/actions/CCFadeTo.h"

#include "engine/core/CCNode.h"
#include "engine/rendering/CCProtocols.h"
#include "engine/core/CCZone.h"

namespace gx {

// A null target also yields null, so the updates need only one test.
CCRGBAProtocol* ccRGBATarget(CCNode* target) { return dynamic_cast<CCRGBAProtocol*>(target); }

unsigned char ccByteOf(float value) {
  // Written as a negation so that NaN lands here too; converting NaN or an out-of-range float to a
  // byte would be undefined.
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<unsigned char>(value);
}

CCFadeIn* CCFadeIn::create(float duration) {
  auto* action = new CCFadeIn();
  action->initWithDuration(duration);
  action->autorelease();
  return action;
}

CCObject* CCFadeIn::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCFadeIn*>(zone->m_pCopyObject) : new CCFadeIn();
  CCZone base(copy);
  return CCActionInterval::copyWithZone(&base);
}

void CCFadeIn::update(float t) {
  if (CCRGBAProtocol* rgba = ccRGBATarget(m_target)) {
    // Halfway, 127.5 is cut to 127.
    rgba->setOpacity(ccByteOf(255 * t));
  }
}

CCFiniteTimeAction* CCFadeIn::reverse() { return CCFadeOut::create(m_duration); }

CCFadeOut* CCFadeOut::create(float duration) {
  auto* action = new CCFadeOut();
  action->initWithDuration(duration);
  action->autorelease();
  return action;
}

CCObject* CCFadeOut::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCFadeOut*>(zone->m_pCopyObject) : new CCFadeOut();
  CCZone base(copy);
  return CCActionInterval::copyWithZone(&base);
}

void CCFadeOut::update(float t) {
  if (CCRGBAProtocol* rgba = ccRGBATarget(m_target)) {
    rgba->setOpacity(ccByteOf(255 * (1 - t)));
  }
}

CCFiniteTimeAction* CCFadeOut::reverse() { return CCFadeIn::create(m_duration); }

CCFadeTo* CCFadeTo::create(float duration, unsigned char opacity) {
  auto* action = new CCFadeTo();
  action->initWithDuration(duration);
  action->m_toOpacity = opacity;
  action->autorelease();
  return action;
}

CCObject* CCFadeTo::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCFadeTo*>(zone->m_pCopyObject) : new CCFadeTo();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  // The starting opacity is not copied, because startWithTarget reads it from the target of each
  // run.
  copy->m_toOpacity = m_toOpacity;
  return copy;
}

void CCFadeTo::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  if (CCRGBAProtocol* rgba = ccRGBATarget(target)) {
    m_fromOpacity = rgba->getOpacity();
  }
}

void CCFadeTo::update(float t) {
  if (CCRGBAProtocol* rgba = ccRGBATarget(m_target)) {
    const float from = m_fromOpacity;
    // Works downwards as well: from 200 to 100 at t = 0.5 gives 150. From 200 to 250 at t = 1.2
    // gives 260, which is held at 255.
    rgba->setOpacity(ccByteOf(from + (static_cast<float>(m_toOpacity) - from) * t));
  }
}

}  // namespace gx
