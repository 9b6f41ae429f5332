/*
 * Keeps a clock per run: `startWithTarget` resets it, `step` advances it and hands `update` the
 * clamped progress, and `isDone` compares it with the duration.
 */
#include "engine/actions/CCActionInterval.h"

#include <algorithm>
#include <cfloat>

#include "engine/core/CCZone.h"

namespace gx {

CCActionInterval* CCActionInterval::create(float duration) {
  CCActionInterval* action = new CCActionInterval();
  action->initWithDuration(duration);
  action->autorelease();
  return action;
}

bool CCActionInterval::initWithDuration(float duration) {
  // If 0 were kept, `isDone` would hold right after the first step, before `update` ever got
  // progress 1.
  m_duration = duration == 0 ? FLT_EPSILON : duration;
  m_elapsed = 0;
  m_firstTick = true;
  return true;
}

CCObject* CCActionInterval::copyWithZone(CCZone* zone) {
  CCActionInterval* copy = zone && zone->m_pCopyObject
                               ? static_cast<CCActionInterval*>(zone->m_pCopyObject)
                               : new CCActionInterval();
  CCZone base(copy);
  CCFiniteTimeAction::copyWithZone(&base);
  // Only the duration carries over; the copy's clock starts afresh.
  copy->initWithDuration(m_duration);
  return copy;
}

bool CCActionInterval::isDone() { return m_elapsed >= m_duration; }

void CCActionInterval::startWithTarget(CCNode* target) {
  CCFiniteTimeAction::startWithTarget(target);
  m_elapsed = 0;
  m_firstTick = true;
}

void CCActionInterval::step(float dt) {
  if (m_firstTick) {
    m_firstTick = false;
    m_elapsed = 0;
  } else {
    m_elapsed += dt;
  }
  // With duration 2, elapsed 0.5 gives 0.25, while elapsed -1 gives -0.5, which is passed on as 0.
  const float progress = m_elapsed / std::max(m_duration, FLT_EPSILON);
  // Not-a-number counts as finished, like any progress of 1 or more.
  update(progress > 0 ? (progress < 1 ? progress : 1) : (progress <= 0 ? 0 : 1));
}

CCFiniteTimeAction* CCActionInterval::reverse() { return nullptr; }

void CCActionInterval::setElapse(float elapsed) {
  if (elapsed < 0) {
    return;
  }
  m_elapsed = std::min(elapsed, m_duration);
  // Otherwise the next step would count as the first and reset the elapsed time to 0.
  m_firstTick = false;
}

void CCActionInterval::setAmplitudeRate(float) {}

float CCActionInterval::getAmplitudeRate() { return 0; }

}  // namespace gx
