/*
 * Lets time pass through an interval action whose update does nothing; the duration is its only
 * state, so copying relies on the base and reversing makes an equal delay.
 */
#include "engine/actions/CCDelayTime.h"

#include "engine/core/CCZone.h"

namespace gx {

CCDelayTime* CCDelayTime::create(float duration) {
  auto* action = new CCDelayTime();
  action->initWithDuration(duration);
  action->autorelease();
  return action;
}

CCObject* CCDelayTime::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCDelayTime*>(zone->m_pCopyObject)
                                           : new CCDelayTime();
  CCZone base(copy);
  // The zone names the object made above, so the base fills that one and returns it.
  return CCActionInterval::copyWithZone(&base);
}

void CCDelayTime::update(float) {}

CCFiniteTimeAction* CCDelayTime::reverse() { return create(m_duration); }

}  // namespace gx
