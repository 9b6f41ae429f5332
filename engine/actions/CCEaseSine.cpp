/*
 * Reshapes the progress of a wrapped interval action along parts of a sine wave. As with any ease
 * here, update gives a stateless static function to updateCurve, and reverse wraps the reversed
 * inner action, or returns null when there is none. The curves hold no fields of their own, so
 * copying only has to allocate the right class and let the base do the rest.
 */
#include "engine/actions/CCEaseSine.h"

#include <cmath>

#include "engine/core/CCZone.h"

namespace gx {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

}  // namespace

CCEaseSineIn* CCEaseSineIn::create(CCActionInterval* action) {
  return make(new CCEaseSineIn(), action);
}

CCObject* CCEaseSineIn::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseSineIn*>(zone->m_pCopyObject)
                                           : new CCEaseSineIn();
  CCZone base(copy);
  return CCActionEase::copyWithZone(&base);
}

// The ends need no special case: t = 0 gives exactly 0, and t = 1 gives 1 within float rounding.
// Halfway the value is about 0.293.
float CCEaseSineIn::ease(float t) { return 1 - std::cos(t * kHalfPi); }

void CCEaseSineIn::update(float t) { updateCurve(t, ease); }

CCActionInterval* CCEaseSineIn::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseSineOut::create(inner) : nullptr;
}

CCEaseSineOut* CCEaseSineOut::create(CCActionInterval* action) {
  return make(new CCEaseSineOut(), action);
}

CCObject* CCEaseSineOut::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseSineOut*>(zone->m_pCopyObject)
                                           : new CCEaseSineOut();
  CCZone base(copy);
  return CCActionEase::copyWithZone(&base);
}

// Mirrors the in curve, as out(t) = 1 - in(1 - t); halfway it is about 0.707.
float CCEaseSineOut::ease(float t) { return std::sin(t * kHalfPi); }

void CCEaseSineOut::update(float t) { updateCurve(t, ease); }

CCActionInterval* CCEaseSineOut::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseSineIn::create(inner) : nullptr;
}

CCEaseSineInOut* CCEaseSineInOut::create(CCActionInterval* action) {
  return make(new CCEaseSineInOut(), action);
}

CCObject* CCEaseSineInOut::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseSineInOut*>(zone->m_pCopyObject)
                                           : new CCEaseSineInOut();
  CCZone base(copy);
  return CCActionEase::copyWithZone(&base);
}

// Half a cosine wave, scaled to run from 0 to 1: t = 0.25 gives about 0.146 and t = 0.75 about
// 0.854. This symmetry about the middle is why the curve is its own reverse.
float CCEaseSineInOut::ease(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

void CCEaseSineInOut::update(float t) { updateCurve(t, ease); }

CCActionInterval* CCEaseSineInOut::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseSineInOut::create(inner) : nullptr;
}

}  // namespace gx
