/*
 * Moves a node along a cubic curve whose points are offsets from where the node stood at start.
 * Starting records that position, and each update computes an offset for the current progress and
 * passes it to ccStackPosition with the start and previous positions. The variant with absolute
 * points keeps them apart in m_toConfig and derives the relative curve in m_config at each start,
 * then shares the same update and reverse.
 */
#include "engine/actions/CCBezierBy.h"

#include <cmath>

#include "engine/actions/CCMoveBy.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPointExtension.h"
#include "engine/core/CCZone.h"

namespace gx {

namespace {

// The cubic Bézier from 0 through c1 and c2 to end, at t.
float bezierAt(float c1, float c2, float end, float t) {
  // The usual term for the first point is absent because the curve begins at 0. With c1 = 10, c2 =
  // 20 and end = 30, t = 0.5 gives 3.75 + 7.5 + 3.75 = 15.
  return 3 * t * std::pow(1 - t, 2.0f) * c1 + 3 * std::pow(t, 2.0f) * (1 - t) * c2 +
         std::pow(t, 3.0f) * end;
}

}  // namespace

CCBezierBy* CCBezierBy::create(float duration, const ccBezierConfig& config) {
  auto* action = new CCBezierBy();
  action->initWithDuration(duration);
  action->m_config = config;
  action->autorelease();
  return action;
}

CCObject* CCBezierBy::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCBezierBy*>(zone->m_pCopyObject)
                                           : new CCBezierBy();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->m_config = m_config;
  return copy;
}

void CCBezierBy::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  m_startPosition = m_previousPosition = target->getPosition();
}

void CCBezierBy::update(float t) {
  if (!m_target) return;
  const ccBezierConfig& c = m_config;
  CCPoint offset;
  if (t < 0) {
    // Before its start or past its end (an overshooting ease) the curve
    // carries on straight along its tangent there, at its pace there, as a
    // move carries on past its ends; its cubic would bend away ever faster.
    offset = ccpMult(c.controlPoint_1, 3 * t);
  } else if (t > 1) {
    // The slope of the cubic at t = 1 is 3 * (end - c2), so the path leaves the end without a jump
    // or kink. On one axis with end 30 and c2 20, t = 1.1 gives 30 + 10 * 0.3 = 33.
    offset = ccpAdd(c.endPosition, ccpMult(ccpSub(c.endPosition, c.controlPoint_2), 3 * (t - 1)));
  } else {
    offset = CCPoint(bezierAt(c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t),
                     bezierAt(c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t));
  }
  ccStackPosition(m_target, m_startPosition, m_previousPosition, offset);
}

CCFiniteTimeAction* CCBezierBy::reverse() {
  ccBezierConfig back;
  // The way back starts at the old end, so the points are measured from there and the control
  // points trade places. On one axis, points 10 and 20 with end 30 become -10 and -20 with end
  // -30.
  back.endPosition = ccpNeg(m_config.endPosition);
  back.controlPoint_1 = ccpSub(m_config.controlPoint_2, m_config.endPosition);
  back.controlPoint_2 = ccpSub(m_config.controlPoint_1, m_config.endPosition);
  return create(m_duration, back);
}

CCBezierTo* CCBezierTo::create(float duration, const ccBezierConfig& config) {
  auto* action = new CCBezierTo();
  action->initWithDuration(duration);
  action->m_toConfig = config;
  action->autorelease();
  return action;
}

CCObject* CCBezierTo::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCBezierTo*>(zone->m_pCopyObject)
                                           : new CCBezierTo();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  // m_config is not copied, since the copy's own start derives it.
  copy->m_toConfig = m_toConfig;
  return copy;
}

void CCBezierTo::startWithTarget(CCNode* target) {
  // The base start must run first, as it sets the m_startPosition subtracted below. From a start
  // at x = 100, an absolute end at x = 160 becomes an offset of 60. m_toConfig stays untouched, so
  // the action can start again from elsewhere.
  CCBezierBy::startWithTarget(target);
  m_config.controlPoint_1 = ccpSub(m_toConfig.controlPoint_1, m_startPosition);
  m_config.controlPoint_2 = ccpSub(m_toConfig.controlPoint_2, m_startPosition);
  m_config.endPosition = ccpSub(m_toConfig.endPosition, m_startPosition);
}

}  // namespace gx
