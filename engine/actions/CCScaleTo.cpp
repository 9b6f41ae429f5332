/*
 * Scales a node linearly from the factors it has at start. The absolute version stores end factors
 * and derives a delta per axis at start; the multiplying version keeps its factors in the same end
 * fields and replaces only the deltas, so both share one update.
 */
#include "engine/actions/CCScaleTo.h"

#include "engine/core/CCNode.h"
#include "engine/core/CCZone.h"

namespace gx {

CCScaleTo* CCScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

CCScaleTo* CCScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* action = new CCScaleTo();
  action->initWithDuration(duration, scaleX, scaleY);
  action->autorelease();
  return action;
}

void CCScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
  CCActionInterval::initWithDuration(duration);
  m_endScaleX = scaleX;
  m_endScaleY = scaleY;
}

CCObject* CCScaleTo::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCScaleTo*>(zone->m_pCopyObject) : new CCScaleTo();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->initWithDuration(m_duration, m_endScaleX, m_endScaleY);
  return copy;
}

void CCScaleTo::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  m_startScaleX = target->getScaleX();
  m_startScaleY = target->getScaleY();
  m_deltaX = m_endScaleX - m_startScaleX;
  m_deltaY = m_endScaleY - m_startScaleY;
}

void CCScaleTo::update(float t) {
  if (!m_target) return;
  // From 0.5 to 2 the delta is 1.5, so a progress of 0.5 gives 1.25.
  m_target->setScaleX(m_startScaleX + m_deltaX * t);
  m_target->setScaleY(m_startScaleY + m_deltaY * t);
}

CCScaleBy* CCScaleBy::create(float duration, float factor) {
  return create(duration, factor, factor);
}

CCScaleBy* CCScaleBy::create(float duration, float factorX, float factorY) {
  auto* action = new CCScaleBy();
  action->initWithDuration(duration, factorX, factorY);
  action->autorelease();
  return action;
}

CCObject* CCScaleBy::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCScaleBy*>(zone->m_pCopyObject) : new CCScaleBy();
  CCZone base(copy);
  // The base finds the new object in the zone and fills it in, so the copy keeps its own type; the
  // factors travel in the end fields.
  return CCScaleTo::copyWithZone(&base);
}

void CCScaleBy::startWithTarget(CCNode* target) {
  CCScaleTo::startWithTarget(target);
  // Replaces the delta the base start has just set, which treated the factor as an end scale. A
  // start of 2 with factor 3 gives 2 * 3 - 2 = 4, ending at 6.
  m_deltaX = m_startScaleX * m_endScaleX - m_startScaleX;
  m_deltaY = m_startScaleY * m_endScaleY - m_startScaleY;
}

CCFiniteTimeAction* CCScaleBy::reverse() {
  // A factor of 4 is undone by 0.25, applied to whatever scale the node has when the reverse
  // starts.
  return create(m_duration, 1 / m_endScaleX, 1 / m_endScaleY);
}

}  // namespace gx
