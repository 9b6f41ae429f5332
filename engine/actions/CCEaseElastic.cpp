/*
 * Bends the progress of a wrapped interval action along a sine wave inside an exponential
 * envelope. Each create sends a new ease through the inherited make and then sets its period;
 * update passes a lambda over that period to updateCurve. Reversing takes the reversed inner
 * action and wraps it in the opposite curve with the same stored period. Copying runs from the
 * most derived class down: that class allocates, and each base fills in its share.
 */
#include "engine/actions/CCEaseElastic.h"

#include <cmath>

#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

constexpr float kTwoPi = 3.1415927f * 2;
constexpr float kDefaultPeriod = 0.3f;

template <class Ease>
Ease* withPeriod(Ease* ease, float period) {
  // A null from make passes straight through, so create returns null rather than touching a
  // missing ease.
  if (ease) ease->setPeriod(period);
  return ease;
}

}  // namespace

CCEaseElastic* CCEaseElastic::create(CCActionInterval* action, float period) {
  return withPeriod(make(new CCEaseElastic(), action), period);
}

void CCEaseElastic::setPeriod(float period) {
  // A NaN or infinite period would turn the sine's argument into NaN at each step.
  if (!std::isfinite(period)) {
    CCLog("CCEaseElastic: period %g is not a finite number; it stays %g", period, m_period);
    return;
  }
  m_period = period;
}

// Only the value computed with is replaced; the field keeps its 0, so getPeriod, copies and
// reverses carry 0 on.
float CCEaseElastic::period() const { return m_period == 0 ? kDefaultPeriod : m_period; }

CCObject* CCEaseElastic::copyWithZone(CCZone* zone) {
  // A zone that holds an object means a derived copyWithZone has already allocated the copy;
  // otherwise this class is the most derived and allocates it.
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseElastic*>(zone->m_pCopyObject)
                                           : new CCEaseElastic();
  CCZone base(copy);
  CCActionEase::copyWithZone(&base);
  copy->m_period = m_period;
  return copy;
}

CCActionInterval* CCEaseElastic::reverse() { return nullptr; }

CCEaseElasticIn* CCEaseElasticIn::create(CCActionInterval* action, float period) {
  return withPeriod(make(new CCEaseElasticIn(), action), period);
}

CCObject* CCEaseElasticIn::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseElasticIn*>(zone->m_pCopyObject)
                                           : new CCEaseElasticIn();
  CCZone base(copy);
  return CCEaseElastic::copyWithZone(&base);
}

void CCEaseElasticIn::update(float t) {
  const float p = period();
  updateCurve(t, [p](float v) {
    // Without this the curve would miss its start: at v = 0 and p = 0.3 the formula gives about
    // -0.0005.
    if (v == 0 || v == 1) return v;
    const float u = v - 1;
    return -std::exp2(10 * u) * std::sin((u - p / 4) * kTwoPi / p);
  });
}

CCActionInterval* CCEaseElasticIn::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseElasticOut::create(inner, m_period) : nullptr;
}

CCEaseElasticOut* CCEaseElasticOut::create(CCActionInterval* action, float period) {
  return withPeriod(make(new CCEaseElasticOut(), action), period);
}

CCObject* CCEaseElasticOut::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseElasticOut*>(zone->m_pCopyObject)
                                           : new CCEaseElasticOut();
  CCZone base(copy);
  return CCEaseElastic::copyWithZone(&base);
}

void CCEaseElasticOut::update(float t) {
  const float p = period();
  updateCurve(t, [p](float v) {
    if (v == 0 || v == 1) return v;
    // The sine is 0 at v = p / 4, so the curve first reaches 1 there; with p = 0.3 that is v =
    // 0.075, and at v = 0.15 it stands at about 1.35.
    return std::exp2(-10 * v) * std::sin((v - p / 4) * kTwoPi / p) + 1;
  });
}

CCActionInterval* CCEaseElasticOut::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseElasticIn::create(inner, m_period) : nullptr;
}

CCEaseElasticInOut* CCEaseElasticInOut::create(CCActionInterval* action, float period) {
  return withPeriod(make(new CCEaseElasticInOut(), action), period);
}

CCObject* CCEaseElasticInOut::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseElasticInOut*>(zone->m_pCopyObject)
                                           : new CCEaseElasticInOut();
  CCZone base(copy);
  return CCEaseElastic::copyWithZone(&base);
}

void CCEaseElasticInOut::update(float t) {
  // This writes the field, so a reverse or copy made earlier carries 0 and one made later carries
  // 0.45. While p is still 0, the end test in the lambda must come before the divisions.
  if (t != 0 && t != 1 && m_period == 0) {
    m_period = kDefaultPeriod * 1.5f;
  }
  const float p = m_period;
  updateCurve(t, [p](float v) {
    if (v == 0 || v == 1) return v;
    // Maps v from (0, 1) to u in (-1, 1); both branches give 0.5 at u = 0, so the halves join
    // without a jump.
    const float u = v * 2 - 1;
    const float s = p / 4;
    if (u < 0) return -0.5f * std::exp2(10 * u) * std::sin((u - s) * kTwoPi / p);
    return 0.5f * std::exp2(-10 * u) * std::sin((u - s) * kTwoPi / p) + 1;
  });
}

CCActionInterval* CCEaseElasticInOut::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? CCEaseElasticInOut::create(inner, m_period) : nullptr;
}

}  // namespace gx
