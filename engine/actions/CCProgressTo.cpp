/*
 * Drives a progress timer's percentage linearly between two values. Each start checks the target's
 * type and keeps the timer pointer, and updates write through that pointer or do nothing when it
 * is null. The two actions differ in where the first value comes from: one reads it from the timer
 * at each start, the other has it fixed at creation.
 */
#include "engine/actions/CCProgressTo.h"

#include "engine/actions/ActionTarget.h"
#include "engine/core/CCZone.h"
#include "engine/rendering/CCProgressTimer.h"

namespace gx {

CCProgressTo* CCProgressTo::create(float duration, float percent) {
  auto* action = new CCProgressTo();
  action->initWithDuration(duration);
  action->m_to = percent;
  action->autorelease();
  return action;
}

CCObject* CCProgressTo::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCProgressTo*>(zone->m_pCopyObject)
                                           : new CCProgressTo();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  // The starting percentage is not copied because every start on a timer reads it afresh.
  copy->m_to = m_to;
  return copy;
}

void CCProgressTo::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  m_timer = ccActionTargetAs<CCProgressTimer>(target, "CCProgressTo", "a progress timer");
  if (m_timer) {
    m_from = m_timer->getPercentage();
    // A full timer starts again from empty.
    if (m_from == 100) {
      m_from = 0;
    }
  }
}

void CCProgressTo::update(float t) {
  if (m_timer) {
    // From 20 to 80, a progress of 0.25 gives 20 + 60 * 0.25 = 35.
    m_timer->setPercentage(m_from + (m_to - m_from) * t);
  }
}

CCProgressFromTo* CCProgressFromTo::create(float duration, float fromPercentage,
                                           float toPercentage) {
  auto* action = new CCProgressFromTo();
  action->initWithDuration(duration);
  action->m_from = fromPercentage;
  action->m_to = toPercentage;
  action->autorelease();
  return action;
}

CCObject* CCProgressFromTo::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCProgressFromTo*>(zone->m_pCopyObject)
                                           : new CCProgressFromTo();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  // Both ends must be copied here, since starting never reads the timer's percentage.
  copy->m_from = m_from;
  copy->m_to = m_to;
  return copy;
}

void CCProgressFromTo::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  m_timer = ccActionTargetAs<CCProgressTimer>(target, "CCProgressFromTo", "a progress timer");
}

void CCProgressFromTo::update(float t) {
  if (m_timer) {
    m_timer->setPercentage(m_from + (m_to - m_from) * t);
  }
}

CCFiniteTimeAction* CCProgressFromTo::reverse() { return create(m_duration, m_to, m_from); }

}  // namespace gx
