/*
 * Reshapes the progress of a wrapped interval action with powers of two. Each update hands the
 * class's static ease function to updateCurve, and that function depends on nothing but its
 * argument. A reverse needs a reversed inner action and is null without one; in and out swap,
 * while the combined curve keeps its class.
 */
#include "engine/actions/CCEaseExponential.h"

#include <cmath>

#include "engine/core/CCZone.h"

namespace gx {

CCEaseExponentialIn* CCEaseExponentialIn::create(CCActionInterval* action) {
  return make(new CCEaseExponentialIn(), action);
}

CCObject* CCEaseExponentialIn::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseExponentialIn*>(zone->m_pCopyObject)
                                           : new CCEaseExponentialIn();
  // Handing the copy down in a zone makes the base fill this object instead of allocating one of
  // its own type.
  CCZone base(copy);
  return CCActionEase::copyWithZone(&base);
}

float CCEaseExponentialIn::ease(float t) {
  // The offset leaves a small step at both ends: just above 0 the value is about -0.00002, and
  // just below 1 it is about 0.999.
  return t == 0 ? 0.0f : t == 1 ? 1.0f : std::exp2(10 * (t - 1)) - 0.001f;
}

void CCEaseExponentialIn::update(float t) { updateCurve(t, ease); }

CCActionInterval* CCEaseExponentialIn::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseExponentialOut::create(inner) : nullptr;
}

CCEaseExponentialOut* CCEaseExponentialOut::create(CCActionInterval* action) {
  return make(new CCEaseExponentialOut(), action);
}

CCObject* CCEaseExponentialOut::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseExponentialOut*>(zone->m_pCopyObject)
                                           : new CCEaseExponentialOut();
  CCZone base(copy);
  return CCActionEase::copyWithZone(&base);
}

// Only t = 1 needs a case: the formula gives exactly 0 at t = 0 but about 0.999 at t = 1.
float CCEaseExponentialOut::ease(float t) { return t == 1 ? 1.0f : 1 - std::exp2(-10 * t); }

void CCEaseExponentialOut::update(float t) { updateCurve(t, ease); }

CCActionInterval* CCEaseExponentialOut::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseExponentialIn::create(inner) : nullptr;
}

CCEaseExponentialInOut* CCEaseExponentialInOut::create(CCActionInterval* action) {
  return make(new CCEaseExponentialInOut(), action);
}

CCObject* CCEaseExponentialInOut::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject
                   ? static_cast<CCEaseExponentialInOut*>(zone->m_pCopyObject)
                   : new CCEaseExponentialInOut();
  CCZone base(copy);
  return CCActionEase::copyWithZone(&base);
}

float CCEaseExponentialInOut::ease(float t) {
  if (t == 0 || t == 1) return t;
  const float u = t * 2;
  // No 0.001 is taken off here. The halves meet at 0.5 when u = 1; t = 0.25 gives 0.015625 and t =
  // 0.75 gives 0.984375.
  return u < 1 ? 0.5f * std::exp2(10 * (u - 1)) : 0.5f * (2 - std::exp2(-10 * (u - 1)));
}

void CCEaseExponentialInOut::update(float t) { updateCurve(t, ease); }

CCActionInterval* CCEaseExponentialInOut::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseExponentialInOut::create(inner) : nullptr;
}

}  // namespace gx
