/*
 * Reshapes the timing of one retained inner interval action. Each update bends the progress
 * through the class's curve and hands the result to the inner action, while start, stop and target
 * loss are forwarded as they come. The rate classes differ in little but that curve and the rate
 * their reverse gets. Copies run from the most derived class down: it allocates the object and
 * passes it along in a zone for each base to fill. An ease must be initialised with an action
 * before anything else is called, as the methods use the inner action unchecked.
 */
#include "engine/actions/CCActionEase.h"

#include <cmath>

#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCActionEase* CCActionEase::create(CCActionInterval* action) {
  return make(new CCActionEase(), action);
}

CCActionEase::~CCActionEase() { releaseInner(m_inner); }

bool CCActionEase::initWithAction(CCActionInterval* action) {
  if (!action) {
    CCLog("CCActionEase: the inner action is null");
    return false;
  }
  initWithDuration(action->getDuration());
  // Retained before the old one is let go, so initialising again with the action already held
  // cannot destroy it.
  action->retain();
  releaseInner(m_inner);
  m_inner = action;
  return true;
}

CCObject* CCActionEase::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCActionEase*>(zone->m_pCopyObject)
                                           : new CCActionEase();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  // The copy arrives with a reference of its own; the new ease takes another, so this one is given
  // back below.
  auto* inner = static_cast<CCActionInterval*>(m_inner->copy());
  copy->initWithAction(inner);
  inner->release();
  return copy;
}

void CCActionEase::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  startInner(m_inner, target);
}

void CCActionEase::stop() {
  stopInner(m_inner);
  CCActionInterval::stop();
}

void CCActionEase::forgetTarget(CCNode* node) {
  innerForgets(m_inner, node);
  CCActionInterval::forgetTarget(node);
}

void CCActionEase::update(float t) { updateEased(t); }

void CCActionEase::updateEased(float t) {
  updateInner(m_inner, t);
}

CCActionInterval* CCActionEase::reverseInner() {
  // A reverse may be a finite-time action that is no interval action; the cast turns that, and a
  // null, into null.
  auto* reversed = dynamic_cast<CCActionInterval*>(m_inner->reverse());
  if (!reversed) {
    CCLog("CCActionEase::reverse: the inner action has no reverse");
  }
  return reversed;
}

CCActionInterval* CCActionEase::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? create(inner) : nullptr;
}

CCEaseRateAction* CCEaseRateAction::create(CCActionInterval* action, float rate) {
  return makeWithRate(new CCEaseRateAction(), action, rate, "CCEaseRateAction::create");
}

bool CCEaseRateAction::isUsableRate(float rate, const char* owner) {
  // The sign bit is tested rather than `rate < 0` so that -0 is refused too: its inverse would be
  // minus infinity.
  if (std::isfinite(rate) && !std::signbit(rate)) return true;
  CCLog("%s: rate %g is not a finite number of 0 or more", owner, rate);
  return false;
}

void CCEaseRateAction::setRate(float rate) {
  if (isUsableRate(rate, "CCEaseRateAction::setRate")) m_rate = rate;
}

CCObject* CCEaseRateAction::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseRateAction*>(zone->m_pCopyObject)
                                           : new CCEaseRateAction();
  CCZone base(copy);
  CCActionEase::copyWithZone(&base);
  copy->m_rate = m_rate;
  return copy;
}

CCActionInterval* CCEaseRateAction::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? create(inner, 1 / m_rate) : nullptr;
}

CCEaseIn* CCEaseIn::create(CCActionInterval* action, float rate) {
  return makeWithRate(new CCEaseIn(), action, rate, "CCEaseIn::create");
}

CCObject* CCEaseIn::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCEaseIn*>(zone->m_pCopyObject) : new CCEaseIn();
  CCZone base(copy);
  return CCEaseRateAction::copyWithZone(&base);
}

void CCEaseIn::update(float t) {
  // Rate 2 turns a progress of 0.5 into 0.25: a slow start, with both ends fixed.
  updateCurve(t, [this](float u) { return std::pow(u, m_rate); });
}

CCActionInterval* CCEaseIn::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? create(inner, 1 / m_rate) : nullptr;
}

CCEaseOut* CCEaseOut::create(CCActionInterval* action, float rate) {
  return makeWithRate(new CCEaseOut(), action, rate, "CCEaseOut::create");
}

CCObject* CCEaseOut::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCEaseOut*>(zone->m_pCopyObject) : new CCEaseOut();
  CCZone base(copy);
  return CCEaseRateAction::copyWithZone(&base);
}

void CCEaseOut::update(float t) {
  // Rate 2 turns 0.25 into 0.5. At rate 0 the exponent is infinite, so the curve stays at 0 until
  // it jumps to 1 at the end.
  updateCurve(t, [this](float u) { return std::pow(u, 1 / m_rate); });
}

CCActionInterval* CCEaseOut::reverse() {
  CCActionInterval* inner = reverseInner();
  return inner ? create(inner, 1 / m_rate) : nullptr;
}

CCEaseInOut* CCEaseInOut::create(CCActionInterval* action, float rate) {
  return makeWithRate(new CCEaseInOut(), action, rate, "CCEaseInOut::create");
}

CCObject* CCEaseInOut::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCEaseInOut*>(zone->m_pCopyObject)
                                           : new CCEaseInOut();
  CCZone base(copy);
  return CCEaseRateAction::copyWithZone(&base);
}

void CCEaseInOut::update(float t) {
  updateCurve(t, [this](float v) {
    // Doubling gives each half its own run. With rate 2, 0.25 becomes 0.125 and 0.75 becomes
    // 0.875; both halves meet at 0.5.
    const float u = v * 2;
    return u < 1 ? 0.5f * std::pow(u, m_rate) : 1.0f - 0.5f * std::pow(2 - u, m_rate);
  });
}

CCActionInterval* CCEaseInOut::reverse() {
  CCActionInterval* inner = reverseInner();
  // The curve is symmetric about its midpoint, so the rate is not inverted here.
  return inner ? create(inner, m_rate) : nullptr;
}

}  // namespace gx
