/*
 * Moves a node's two skew angles in a straight line from the values read at start. Both classes
 * share one update, start plus delta times progress, and differ in how the start sets the deltas:
 * the shorter turn to the end angles, or the fixed amounts given.
 */
#include "engine/actions/CCSkewTo.h"

#include <cmath>

#include "engine/actions/CCRotateTo.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCZone.h"

namespace gx {

CCSkewTo* CCSkewTo::create(float duration, float skewX, float skewY) {
  auto* action = new CCSkewTo();
  action->initWithDuration(duration, skewX, skewY);
  action->autorelease();
  return action;
}

bool CCSkewTo::initWithDuration(float duration, float skewX, float skewY) {
  CCActionInterval::initWithDuration(duration);
  m_endSkewX = skewX;
  m_endSkewY = skewY;
  return true;
}

CCObject* CCSkewTo::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCSkewTo*>(zone->m_pCopyObject) : new CCSkewTo();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  // The qualified call goes past the virtual override, which would store these end angles as the
  // deltas of a skew-by.
  copy->CCSkewTo::initWithDuration(m_duration, m_endSkewX, m_endSkewY);
  return copy;
}

void CCSkewTo::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  // `fmod` keeps the sign: 190 becomes 10 and -190 becomes -10.
  m_startSkewX = std::fmod(target->getSkewX(), 180.0f);
  m_deltaX = ccShorterTurn(m_startSkewX, m_endSkewX);
  m_startSkewY = std::fmod(target->getSkewY(), 360.0f);
  m_deltaY = ccShorterTurn(m_startSkewY, m_endSkewY);
}

void CCSkewTo::update(float t) {
  if (!m_target) return;
  m_target->setSkewX(m_startSkewX + m_deltaX * t);
  m_target->setSkewY(m_startSkewY + m_deltaY * t);
}

CCSkewBy* CCSkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
  auto* action = new CCSkewBy();
  action->initWithDuration(duration, deltaSkewX, deltaSkewY);
  action->autorelease();
  return action;
}

bool CCSkewBy::initWithDuration(float duration, float deltaSkewX, float deltaSkewY) {
  CCSkewTo::initWithDuration(duration, deltaSkewX, deltaSkewY);
  m_skewX = deltaSkewX;
  m_skewY = deltaSkewY;
  return true;
}

CCObject* CCSkewBy::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCSkewBy*>(zone->m_pCopyObject) : new CCSkewBy();
  CCZone base(copy);
  // Skips the skew-to copy on purpose: the init below sets the end skews together with the deltas.
  CCActionInterval::copyWithZone(&base);
  copy->initWithDuration(m_duration, m_skewX, m_skewY);
  return copy;
}

void CCSkewBy::startWithTarget(CCNode* target) {
  CCSkewTo::startWithTarget(target);
  // The base start has worked out a shorter turn, which must not apply to a relative skew: a delta
  // of 270 is turned in full. The end angles then follow from the deltas.
  m_deltaX = m_skewX;
  m_deltaY = m_skewY;
  m_endSkewX = m_startSkewX + m_deltaX;
  m_endSkewY = m_startSkewY + m_deltaY;
}

CCFiniteTimeAction* CCSkewBy::reverse() { return create(m_duration, -m_skewX, -m_skewY); }

}  // namespace gx
