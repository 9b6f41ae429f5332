/*
 * Wraps an interval action and scales the frame time it receives, passing start and stop on to it
 * and taking over its done state. Creation refuses a null inner action, so the other methods use
 * it unchecked.
 */
#include "engine/actions/CCSpeed.h"

#include <cmath>

#include "engine/actions/CCActionInterval.h"
#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCSpeed* CCSpeed::create(CCActionInterval* action, float speed) {
  if (!action) {
    CCLog("CCSpeed::create: the inner action is null");
    return nullptr;
  }
  CCSpeed* result = new CCSpeed();
  action->retain();
  result->m_innerAction = action;
  // Set before `setSpeed`, so that a refused speed leaves 1 and not the field's default of 0,
  // which would hold the inner action still.
  result->m_speed = 1;
  result->setSpeed(speed);
  result->autorelease();
  return result;
}

CCSpeed::~CCSpeed() { releaseInner(m_innerAction); }

void CCSpeed::setSpeed(float speed) {
  if (std::isnan(speed) || speed == -INFINITY) {
    CCLog("CCSpeed: speed %g is refused (a speed is a number above -inf); it stays %g", speed, m_speed);
    return;
  }
  m_speed = speed;
}

CCObject* CCSpeed::copyWithZone(CCZone* zone) {
  CCSpeed* copy =
      zone && zone->m_pCopyObject ? static_cast<CCSpeed*>(zone->m_pCopyObject) : new CCSpeed();
  CCZone base(copy);
  CCAction::copyWithZone(&base);
  auto* inner = static_cast<CCActionInterval*>(m_innerAction->copy());
  // The reference that came with the copy goes to the autorelease pool and a new one is taken, so
  // the speed action ends up holding one.
  inner->autorelease();
  inner->retain();
  copy->releaseInner(copy->m_innerAction);
  copy->m_innerAction = inner;
  copy->m_speed = m_speed;
  return copy;
}

bool CCSpeed::isDone() { return m_innerAction->isDone(); }

void CCSpeed::startWithTarget(CCNode* target) {
  CCAction::startWithTarget(target);
  startInner(m_innerAction, target);
}

void CCSpeed::stop() {
  stopInner(m_innerAction);
  CCAction::stop();
}

void CCSpeed::forgetTarget(CCNode* node) {
  innerForgets(m_innerAction, node);
  CCAction::forgetTarget(node);
}

// At a speed of 2 a frame of 0.016 moves the inner action by 0.032; at -1 it moves it back by
// 0.016.
void CCSpeed::step(float dt) {
  // A frame that takes no time (a clock scaled to 0) moves the inner action
  // by none at any speed: an infinite one times 0 is no number.
  stepInner(m_innerAction, dt == 0 ? 0 : dt * m_speed);
}

CCSpeed* CCSpeed::reverse() {
  // The cast relies on the reverse of an interval action being an interval action too.
  auto* innerReverse = static_cast<CCActionInterval*>(m_innerAction->reverse());
  if (!innerReverse) {
    return nullptr;
  }
  return create(innerReverse, m_speed);
}

}  // namespace gx
