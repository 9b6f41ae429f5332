#include "engine/actions/CCRepeat.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CCActionInstant.h"
#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCRepeat* CCRepeat::create(CCFiniteTimeAction* action, unsigned int times) {
  if (!action) {
    CCLog("CCRepeat::create: the action is null");
    return nullptr;
  }
  action->retain();
  auto* repeat = new CCRepeat();
  repeat->initWithOwnedAction(action, times);
  repeat->autorelease();
  return repeat;
}

CCRepeat::~CCRepeat() { releaseInner(m_innerAction); }

void CCRepeat::initWithOwnedAction(CCFiniteTimeAction* action, unsigned int times) {
  initWithDuration(static_cast<float>(times) * action->getDuration());
  m_times = times;
  releaseInner(m_innerAction);
  m_innerAction = action;
  m_actionInstant = dynamic_cast<CCActionInstant*>(action) != nullptr;
  m_total = 0;
}

CCObject* CCRepeat::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCRepeat*>(zone->m_pCopyObject) : new CCRepeat();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->initWithOwnedAction(static_cast<CCFiniteTimeAction*>(m_innerAction->copy()), m_times);
  return copy;
}

bool CCRepeat::isDone() { return m_total >= m_times; }

void CCRepeat::startWithTarget(CCNode* target) {
  m_total = 0;
  CCActionInterval::startWithTarget(target);
  startInner(m_innerAction, target);
}

void CCRepeat::stop() {
  stopInner(m_innerAction);
  CCActionInterval::stop();
}

void CCRepeat::forgetTarget(CCNode* node) {
  innerForgets(m_innerAction, node);
  CCActionInterval::forgetTarget(node);
}

bool CCRepeat::finishRepetition(unsigned int run) {
  updateInner(m_innerAction, 1);
  if (!carriesOn(run)) {
    return false;
  }
  ++m_total;
  stopInner(m_innerAction);
  if (m_total < m_times) {
    startInner(m_innerAction, m_target);
  }
  return true;
}

void CCRepeat::update(float t) {
  if (m_total >= m_times) {
    return;
  }
  // Repetition k (from 0) spans progress k/times to (k+1)/times. Counted in
  // whole repetitions, in double so that even a count of billions keeps its
  // place: those whose end lies before t are over, all of them at the end
  // or past it (an overshooting ease: the last pass ends at its end) or for
  // a progress that is no number. Repetitions of an instant action take no
  // time: they are all over now.
  const double reached = static_cast<double>(t) * m_times;
  unsigned int over = m_times;
  if (t < 1 && !m_actionInstant) {
    over = reached > 1 ? static_cast<unsigned int>(std::ceil(reached)) - 1 : 0;
  }
  const unsigned int run = m_starts;
  while (m_total < over) {
    if (!finishRepetition(run)) {
      return;
    }
  }
  if (m_total < m_times) {
    // The current repetition's own progress. An overshooting ease's
    // progress before the repeat's start carries the first repetition on
    // before its own; within the repeat's time, a repetition played back
    // before its start (a negative speed or time scale, an ease turning
    // back) stands at its start.
    const double local = reached - m_total;
    const bool carriedOn = t < 0 && m_total == 0;
    updateInner(m_innerAction, static_cast<float>(carriedOn ? local : std::max(local, 0.0)));
  }
}

CCFiniteTimeAction* CCRepeat::reverse() {
  CCFiniteTimeAction* inner = m_innerAction->reverse();
  if (!inner) {
    CCLog("CCRepeat::reverse: the action has no reverse");
    return nullptr;
  }
  return create(inner, m_times);
}

CCRepeatForever* CCRepeatForever::create(CCActionInterval* action) {
  if (!action) {
    CCLog("CCRepeatForever::create: the action is null");
    return nullptr;
  }
  auto* repeat = new CCRepeatForever();
  action->retain();
  repeat->m_innerAction = action;
  repeat->autorelease();
  return repeat;
}

CCRepeatForever::~CCRepeatForever() { releaseInner(m_innerAction); }

CCObject* CCRepeatForever::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCRepeatForever*>(zone->m_pCopyObject)
                                           : new CCRepeatForever();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  auto* inner = static_cast<CCActionInterval*>(m_innerAction->copy());
  copy->releaseInner(copy->m_innerAction);
  copy->m_innerAction = inner;
  return copy;
}

bool CCRepeatForever::isDone() { return false; }

void CCRepeatForever::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  startInner(m_innerAction, target);
}

void CCRepeatForever::step(float dt) {
  const unsigned int run = m_starts;
  stepInner(m_innerAction, dt);
  if (!carriesOn(run) || !m_innerAction->getTarget() || !m_innerAction->isDone()) {
    return;
  }
  const float overflow = m_innerAction->getElapsed() - m_innerAction->getDuration();
  startInner(m_innerAction, m_target);
  // The first step of a pass applies its start (a call-back at its start
  // fires there), the second carries the time beyond the last pass's end.
  stepInner(m_innerAction, 0);
  if (carriesOn(run)) {
    stepInner(m_innerAction, overflow);
  }
}

void CCRepeatForever::forgetTarget(CCNode* node) {
  innerForgets(m_innerAction, node);
  CCActionInterval::forgetTarget(node);
}

float CCRepeatForever::getDuration() {
  return m_innerAction ? m_innerAction->getDuration() : m_duration;
}

CCFiniteTimeAction* CCRepeatForever::reverse() {
  auto* inner = dynamic_cast<CCActionInterval*>(m_innerAction->reverse());
  if (!inner) {
    CCLog("CCRepeatForever::reverse: the action has no interval reverse");
    return nullptr;
  }
  return create(inner);
}

void CCRepeatForever::setElapse(float elapsed) {
  if (m_innerAction) m_innerAction->setElapse(elapsed);
}

}  // namespace gx
