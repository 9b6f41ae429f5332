/*
 * Moves a node along a straight line with parabolic hops added to its height. Starting records the
 * node's position, and each update computes an offset from it and passes that to ccStackPosition
 * along with the previous position. The variant with a fixed destination shares this update and
 * differs only in working out its delta at each start.
 */
#include "engine/actions/CCJumpBy.h"

#include <cmath>

#include "engine/actions/CCMoveBy.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPointExtension.h"
#include "engine/core/CCZone.h"

namespace gx {

CCJumpBy* CCJumpBy::create(float duration, const CCPoint& delta, float height, unsigned int jumps) {
  auto* action = new CCJumpBy();
  action->initWithDuration(duration, delta, height, jumps);
  action->autorelease();
  return action;
}

void CCJumpBy::initWithDuration(float duration, const CCPoint& delta, float height,
                                unsigned int jumps) {
  CCActionInterval::initWithDuration(duration);
  m_delta = delta;
  m_height = height;
  m_jumps = jumps;
}

CCObject* CCJumpBy::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCJumpBy*>(zone->m_pCopyObject) : new CCJumpBy();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  // Start and previous positions are left out, since startWithTarget sets them for the copy's own
  // run.
  copy->initWithDuration(m_duration, m_delta, m_height, m_jumps);
  return copy;
}

void CCJumpBy::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  m_startPosition = m_previousPosition = target->getPosition();
}

void CCJumpBy::update(float t) {
  if (!m_target) return;
  // The fraction of the current hop that is done: with 2 jumps, t = 0.25 gives f = 0.5, the top of
  // the first hop.
  float f = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
  // Before the start (under an overshooting ease) the hops go on backwards,
  // as high as the others, rather than down the parabola below the ground.
  if (f < 0) f += 1;
  // 4f(1 - f) is 0 at both ends of a hop and 1 in its middle, so a hop peaks at m_height above the
  // line. At t = 1 f is 0 and the offset is exactly the delta.
  const float y = m_height * 4 * f * (1 - f) + m_delta.y * t;
  ccStackPosition(m_target, m_startPosition, m_previousPosition, CCPoint(m_delta.x * t, y));
}

CCFiniteTimeAction* CCJumpBy::reverse() {
  return create(m_duration, ccpNeg(m_delta), m_height, m_jumps);
}

CCJumpTo* CCJumpTo::create(float duration, const CCPoint& position, float height,
                           unsigned int jumps) {
  auto* action = new CCJumpTo();
  action->initWithDuration(duration, CCPointZero, height, jumps);
  action->m_endPosition = position;
  action->autorelease();
  return action;
}

CCObject* CCJumpTo::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCJumpTo*>(zone->m_pCopyObject) : new CCJumpTo();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  // The delta is zeroed, not copied, so a copy reversed before it starts jumps on the spot.
  copy->initWithDuration(m_duration, CCPointZero, m_height, m_jumps);
  copy->m_endPosition = m_endPosition;
  return copy;
}

void CCJumpTo::startWithTarget(CCNode* target) {
  // Must run first, because it records the m_startPosition that the delta is measured from.
  CCJumpBy::startWithTarget(target);
  m_delta = ccpSub(m_endPosition, m_startPosition);
}

}  // namespace gx
