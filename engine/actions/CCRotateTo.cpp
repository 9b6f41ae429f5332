/*
 * Turns a node on its two rotation axes by writing start angle plus turn times progress. Both
 * actions read the node's angles at start and keep them for the whole run, so each update
 * overwrites rotation set elsewhere in the meantime. The absolute version derives its turn from
 * the end angles, while the relative one uses the given angles unchanged.
 */
#include "engine/actions/CCRotateTo.h"

#include <cmath>

#include "engine/core/CCNode.h"
#include "engine/core/CCZone.h"

namespace gx {

float ccShorterTurn(float start, float end) {
  float delta = end - start;
  // From 350 to 10 the difference is -340, which becomes a turn of +20. Exactly 180 or -180 is
  // left alone, so a half turn keeps its direction.
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  return delta;
}

CCRotateTo* CCRotateTo::create(float duration, float angle) {
  auto* action = new CCRotateTo();
  action->initWithDuration(duration, angle, angle);
  action->autorelease();
  return action;
}

bool CCRotateTo::initWithDuration(float duration, float angleX, float angleY) {
  CCActionInterval::initWithDuration(duration);
  m_endAngleX = angleX;
  m_endAngleY = angleY;
  return true;
}

CCObject* CCRotateTo::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCRotateTo*>(zone->m_pCopyObject)
                                           : new CCRotateTo();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->initWithDuration(m_duration, m_endAngleX, m_endAngleY);
  return copy;
}

void CCRotateTo::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  // fmod keeps the sign: 725 becomes 5 and -370 becomes -10.
  m_startAngleX = std::fmod(target->getRotationX(), 360.0f);
  m_deltaAngleX = ccShorterTurn(m_startAngleX, m_endAngleX);
  m_startAngleY = std::fmod(target->getRotationY(), 360.0f);
  m_deltaAngleY = ccShorterTurn(m_startAngleY, m_endAngleY);
}

void CCRotateTo::update(float t) {
  if (!m_target) return;
  // The final angle can differ from the requested one by a full turn: starting at 350 with an end
  // of 10 finishes at 370.
  m_target->setRotationX(m_startAngleX + m_deltaAngleX * t);
  m_target->setRotationY(m_startAngleY + m_deltaAngleY * t);
}

CCRotateBy* CCRotateBy::create(float duration, float angle) {
  return create(duration, angle, angle);
}

CCRotateBy* CCRotateBy::create(float duration, float angleX, float angleY) {
  auto* action = new CCRotateBy();
  action->CCActionInterval::initWithDuration(duration);
  action->m_angleX = angleX;
  action->m_angleY = angleY;
  action->autorelease();
  return action;
}

CCObject* CCRotateBy::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCRotateBy*>(zone->m_pCopyObject)
                                           : new CCRotateBy();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->m_angleX = m_angleX;
  copy->m_angleY = m_angleY;
  return copy;
}

void CCRotateBy::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  // The angle is not reduced and the turn is not shortened, so 720 really spins the node twice.
  m_startAngleX = target->getRotationX();
  m_startAngleY = target->getRotationY();
}

void CCRotateBy::update(float t) {
  if (!m_target) return;
  m_target->setRotationX(m_startAngleX + m_angleX * t);
  m_target->setRotationY(m_startAngleY + m_angleY * t);
}

CCFiniteTimeAction* CCRotateBy::reverse() { return create(m_duration, -m_angleX, -m_angleY); }

}  // namespace gx
