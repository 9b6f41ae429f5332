/*
 * Feeds a float that moves between two values, together with its key, to a target's delegate
 * interface. Starting looks up the delegate and computes the difference that updates work from, so
 * a start must come before the first useful update. A copy takes only the key and the two values,
 * since its own start fills in the rest.
 */
#include "engine/actions/CCActionTween.h"

#include "engine/actions/ActionTarget.h"
#include "engine/core/CCZone.h"

namespace gx {

CCActionTween* CCActionTween::create(float duration, const char* key, float from, float to) {
  if (!key) {
    CCLog("CCActionTween::create: the key is null");
    return nullptr;
  }
  auto* action = new CCActionTween();
  if (!action->initWithDuration(duration)) {
    action->release();
    return nullptr;
  }
  action->m_key = key;
  action->m_from = from;
  action->m_to = to;
  action->autorelease();
  return action;
}

CCObject* CCActionTween::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCActionTween*>(zone->m_pCopyObject)
                                           : new CCActionTween();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->m_key = m_key;
  copy->m_from = m_from;
  copy->m_to = m_to;
  return copy;
}

void CCActionTween::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  m_delegate = ccActionTargetAs<CCActionTweenDelegate>(target, "CCActionTween",
                                                       "a tween delegate");
  m_delta = m_to - m_from;
}

void CCActionTween::update(float t) {
  if (m_delegate) {
    // Counting back from the end value makes t = 1 yield m_to without rounding error. From 10 to
    // 30, t = 0.25 gives 30 - 20 * 0.75 = 15.
    m_delegate->applyTweenValue(m_to - m_delta * (1 - t), m_key.c_str());
  }
}

CCFiniteTimeAction* CCActionTween::reverse() {
  return create(m_duration, m_key.c_str(), m_to, m_from);
}

}  // namespace gx
