#include "engine/actions/CCRepeat.h"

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

CCRepeat::~CCRepeat() {
  if (m_innerAction) m_innerAction->release();
}

void CCRepeat::initWithOwnedAction(CCFiniteTimeAction* action, unsigned int times) {
  initWithDuration(static_cast<float>(times) * action->getDuration());
  m_times = times;
  if (m_innerAction) m_innerAction->release();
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
  m_nextDeadline = m_innerAction->getDuration() / m_duration;
  CCActionInterval::startWithTarget(target);
  m_innerAction->startWithTarget(target);
}

void CCRepeat::stop() {
  m_innerAction->stop();
  CCActionInterval::stop();
}

void CCRepeat::forgetTarget(CCNode* node) {
  m_innerAction->forgetTarget(node);
  CCActionInterval::forgetTarget(node);
}

void CCRepeat::finishRepetition() {
  m_innerAction->update(1);
  ++m_total;
  m_innerAction->stop();
  if (m_total < m_times) {
    m_innerAction->startWithTarget(m_target);
  }
}

void CCRepeat::update(float t) {
  if (m_total >= m_times) {
    return;
  }
  keepInnerOn(m_innerAction, m_target);
  if (m_actionInstant) {
    // Repetitions of an instant action take no time: they all fire now.
    while (m_total < m_times) {
      finishRepetition();
    }
    return;
  }

  const float span = m_innerAction->getDuration() / m_duration;
  if (t < m_nextDeadline) {
    m_innerAction->update(std::fmod(t * static_cast<float>(m_times), 1.0f));
    return;
  }
  while (t > m_nextDeadline && m_total < m_times) {
    finishRepetition();
    m_nextDeadline += span;
  }
  if (t >= 1) {
    // Whatever rounding left of the deadlines, every repetition ends at the end.
    while (m_total < m_times) {
      finishRepetition();
    }
    return;
  }
  if (m_total < m_times) {
    // The frame crossed a boundary: the new repetition's own progress.
    m_innerAction->update(span > 0 ? (t - (m_nextDeadline - span)) / span : 1);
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

CCRepeatForever::~CCRepeatForever() {
  if (m_innerAction) m_innerAction->release();
}

CCObject* CCRepeatForever::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCRepeatForever*>(zone->m_pCopyObject)
                                           : new CCRepeatForever();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  auto* inner = static_cast<CCActionInterval*>(m_innerAction->copy());
  if (copy->m_innerAction) copy->m_innerAction->release();
  copy->m_innerAction = inner;
  return copy;
}

bool CCRepeatForever::isDone() { return false; }

void CCRepeatForever::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  m_innerAction->startWithTarget(target);
}

void CCRepeatForever::step(float dt) {
  keepInnerOn(m_innerAction, m_target);
  m_innerAction->step(dt);
  if (m_innerAction->isDone()) {
    const float overflow = m_innerAction->getElapsed() - m_innerAction->getDuration();
    m_innerAction->startWithTarget(m_target);
    m_innerAction->step(0);
    m_innerAction->step(overflow);
  }
}

void CCRepeatForever::forgetTarget(CCNode* node) {
  m_innerAction->forgetTarget(node);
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
