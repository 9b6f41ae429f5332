/*
 * Reshapes the progress of a wrapped action with cubic curves that run outside the range 0 to 1 on
 * the way. Each update hands its curve to the base's updateCurve, and the ease functions
 * themselves hold no state. Reversing wraps the reversed inner action in the mirrored curve, or
 * gives null when there is no reversed inner action.
 */
#include "engine/actions/CCEaseBack.h"

#include <cmath>

#include "engine/core/CCZone.h"

namespace gx {

CCEaseBackIn* CCEaseBackIn::create(CCActionInterval* action) {
  return make(new CCEaseBackIn(), action);
}

CCObject* CCEaseBackIn::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseBackIn*>(zone->m_pCopyObject)
                                           : new CCEaseBackIn();
  CCZone base(copy);
  return CCActionEase::copyWithZone(&base);
}

// Negative until t is about 0.63, then rising to 1: t = 0.5 gives 0.25 * (1.35079 - 1.70158),
// about -0.088.
float CCEaseBackIn::ease(float t) { return t * t * (2.70158f * t - 1.70158f); }

void CCEaseBackIn::update(float t) { updateCurve(t, ease); }

CCActionInterval* CCEaseBackIn::reverse() {
  CCActionInterval* inner = reverseInner();
  // Playing backwards needs 1 - ease(1 - t), which is exactly the out curve; keeping the in curve
  // would put the overshoot at the wrong end.
  return inner ? CCEaseBackOut::create(inner) : nullptr;
}

CCEaseBackOut* CCEaseBackOut::create(CCActionInterval* action) {
  return make(new CCEaseBackOut(), action);
}

CCObject* CCEaseBackOut::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseBackOut*>(zone->m_pCopyObject)
                                           : new CCEaseBackOut();
  CCZone base(copy);
  return CCActionEase::copyWithZone(&base);
}

float CCEaseBackOut::ease(float t) {
  const float u = t - 1;
  // The in curve turned about its middle: t = 0.5 gives u = -0.5 and about 1.088, and t = 1 gives
  // u = 0 and exactly 1.
  return u * u * (2.70158f * u + 1.70158f) + 1;
}

void CCEaseBackOut::update(float t) { updateCurve(t, ease); }

CCActionInterval* CCEaseBackOut::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseBackIn::create(inner) : nullptr;
}

CCEaseBackInOut* CCEaseBackInOut::create(CCActionInterval* action) {
  return make(new CCEaseBackInOut(), action);
}

CCObject* CCEaseBackInOut::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseBackInOut*>(zone->m_pCopyObject)
                                           : new CCEaseBackInOut();
  CCZone base(copy);
  return CCActionEase::copyWithZone(&base);
}

float CCEaseBackInOut::ease(float t) {
  const float u = t * 2;
  // Both halves meet at 0.5 when t = 0.5, so there is no jump. The dip and the overshoot mirror
  // each other: t = 0.25 gives about -0.1 and t = 0.75 about 1.1.
  if (u < 1) return 0.5f * u * u * (3.5949094f * u - 2.5949094f);
  const float v = u - 2;
  return 0.5f * v * v * (3.5949094f * v + 2.5949094f) + 1;
}

void CCEaseBackInOut::update(float t) { updateCurve(t, ease); }

CCActionInterval* CCEaseBackInOut::reverse() {
  CCActionInterval* inner = reverseInner();
  // This curve is its own mirror image, so the reverse keeps the same type.
  return inner ? CCEaseBackInOut::create(inner) : nullptr;
}

}  // namespace gx
