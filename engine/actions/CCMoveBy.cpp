/*
 * Moves nodes over time by adding a progress-scaled offset to a start point that follows outside
 * movement. Starting an action records the node's position as both start and previous; each update
 * then passes delta times progress to the shared stacking step, which rewrites both points. The
 * move to a position reuses that path and differs only in working out its delta at start.
 */
#include "engine/actions/CCMoveBy.h"

#include "engine/core/CCNode.h"
#include "engine/core/CCPointExtension.h"
#include "engine/core/CCZone.h"

namespace gx {

void ccStackPosition(CCNode* node, CCPoint& start, CCPoint& previous, const CCPoint& offset) {
  const CCPoint current = node->getPosition();
  // With start (0,0), previous (5,0) and the node pushed to (8,0), start becomes (3,0); an offset
  // of (6,0) then places the node at (9,0), keeping the push of 3.
  start = ccpAdd(start, ccpSub(current, previous));
  const CCPoint position = ccpAdd(start, offset);
  node->setPosition(position);
  previous = position;
}

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& delta) {
  auto* action = new CCMoveBy();
  action->initWithDuration(duration);
  action->m_positionDelta = delta;
  action->autorelease();
  return action;
}

CCObject* CCMoveBy::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCMoveBy*>(zone->m_pCopyObject) : new CCMoveBy();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->m_positionDelta = m_positionDelta;
  return copy;
}

void CCMoveBy::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  m_startPosition = m_previousPosition = target->getPosition();
}

void CCMoveBy::update(float t) {
  if (!m_target) return;
  ccStackPosition(m_target, m_startPosition, m_previousPosition, ccpMult(m_positionDelta, t));
}

CCFiniteTimeAction* CCMoveBy::reverse() { return create(m_duration, ccpNeg(m_positionDelta)); }

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position) {
  auto* action = new CCMoveTo();
  action->initWithDuration(duration);
  action->m_endPosition = position;
  action->autorelease();
  return action;
}

CCObject* CCMoveTo::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCMoveTo*>(zone->m_pCopyObject) : new CCMoveTo();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->m_endPosition = m_endPosition;
  return copy;
}

void CCMoveTo::startWithTarget(CCNode* target) {
  CCMoveBy::startWithTarget(target);
  // Needs the target's position before any update moves it; the inherited update and reverse both
  // read this delta.
  m_positionDelta = ccpSub(m_endPosition, target->getPosition());
}

}  // namespace gx
