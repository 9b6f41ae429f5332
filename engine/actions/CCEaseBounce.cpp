/*
 * Reshapes the progress of a wrapped action so that it bounces at its start, its end or both. All
 * the curves are built from bounceTime, which has the bounces at the end; the others flip or halve
 * it. Reversing swaps the in and out forms, while the in-out form is its own mirror, and a missing
 * reversed inner action gives null.
 */
#include "engine/actions/CCEaseBounce.h"

#include "engine/core/CCZone.h"

namespace gx {

CCEaseBounce* CCEaseBounce::create(CCActionInterval* action) {
  return make(new CCEaseBounce(), action);
}

float CCEaseBounce::bounceTime(float t) {
  const double time = t;
  float u;
  float top;
  // Four parabolas of equal steepness joined at the value 1. The first rises from 0 to 1 at t = 1
  // / 2.75.
  if (time < 1 / 2.75) {
    return 7.5625f * t * t;
  } else if (time < 2 / 2.75) {
    // The subtracted number is the middle of this arc and `top` is its lowest value, so progress
    // dips from 1 to 0.75 and returns. At t = 0.5, u is about -0.045 and the result is 0.765625.
    u = t - 0.54545456f;
    top = 0.75f;
  } else if (time < 2.5 / 2.75) {
    u = t - 0.8181818f;
    top = 0.9375f;
  } else {
    u = t - 0.95454544f;
    top = 0.984375f;
  }
  // The dips grow shallower, to 0.75, 0.9375 and 0.984375, and the last arc is cut off where it
  // reaches 1 at t = 1.
  return 7.5625f * u * u + top;
}

CCObject* CCEaseBounce::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseBounce*>(zone->m_pCopyObject)
                                           : new CCEaseBounce();
  CCZone base(copy);
  return CCActionEase::copyWithZone(&base);
}

CCActionInterval* CCEaseBounce::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseBounce::create(inner) : nullptr;
}

CCEaseBounceIn* CCEaseBounceIn::create(CCActionInterval* action) {
  return make(new CCEaseBounceIn(), action);
}

CCObject* CCEaseBounceIn::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseBounceIn*>(zone->m_pCopyObject)
                                           : new CCEaseBounceIn();
  CCZone base(copy);
  // Going through the parent's copy makes no second object, because the zone already names this
  // one.
  return CCEaseBounce::copyWithZone(&base);
}

void CCEaseBounceIn::update(float t) {
  // Flipped in both time and value, the bounces come first: u = 0.5 gives 1 - 0.765625 = 0.234375.
  updateCurve(t, [](float u) { return 1 - bounceTime(1 - u); });
}

CCActionInterval* CCEaseBounceIn::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseBounceOut::create(inner) : nullptr;
}

CCEaseBounceOut* CCEaseBounceOut::create(CCActionInterval* action) {
  return make(new CCEaseBounceOut(), action);
}

CCObject* CCEaseBounceOut::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseBounceOut*>(zone->m_pCopyObject)
                                           : new CCEaseBounceOut();
  CCZone base(copy);
  return CCEaseBounce::copyWithZone(&base);
}

void CCEaseBounceOut::update(float t) { updateCurve(t, bounceTime); }

CCActionInterval* CCEaseBounceOut::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseBounceIn::create(inner) : nullptr;
}

CCEaseBounceInOut* CCEaseBounceInOut::create(CCActionInterval* action) {
  return make(new CCEaseBounceInOut(), action);
}

CCObject* CCEaseBounceInOut::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseBounceInOut*>(zone->m_pCopyObject)
                                           : new CCEaseBounceInOut();
  CCZone base(copy);
  return CCEaseBounce::copyWithZone(&base);
}

void CCEaseBounceInOut::update(float t) {
  updateCurve(t, [](float u) {
    // Each half runs a whole curve at double speed and half height, and both give 0.5 in the
    // middle. u = 0.25 gives 0.5 * 0.234375, about 0.117, and u = 0.75 gives 0.5 * 0.765625 + 0.5,
    // about 0.883.
    return u < 0.5f ? 0.5f * (1 - bounceTime(1 - u * 2)) : 0.5f * bounceTime(u * 2 - 1) + 0.5f;
  });
}

CCActionInterval* CCEaseBounceInOut::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseBounceInOut::create(inner) : nullptr;
}

}  // namespace gx
