/*
 * Toggles a node's visibility from the remainder of its progress within equal slices. Starting
 * saves the node's own flag, updates overwrite it, and stopping writes it back. A copy takes the
 * count but not the saved flag, which belongs to a run.
 */
#include "engine/actions/CCBlink.h"

#include <cmath>

#include "engine/core/CCNode.h"
#include "engine/core/CCZone.h"

namespace gx {

CCBlink* CCBlink::create(float duration, unsigned int blinks) {
  auto* action = new CCBlink();
  action->initWithDuration(duration);
  action->m_times = blinks;
  action->autorelease();
  return action;
}

CCObject* CCBlink::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCBlink*>(zone->m_pCopyObject) : new CCBlink();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->m_times = m_times;
  return copy;
}

void CCBlink::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  // The node's own flag: restoring what `isVisible` answers under a hidden
  // ancestor would leave the node hidden for good.
  m_originalVisible = target->isOwnVisible();
}

void CCBlink::stop() {
  if (m_target) {
    m_target->setVisible(m_originalVisible);
  }
  CCActionInterval::stop();
}

void CCBlink::update(float t) {
  // A finished blink no longer touches the flag: at t = 1 the remainder can be 0, which would hide
  // the node.
  if (!m_target || isDone()) return;
  const float slice = 1.0f / static_cast<float>(m_times);
  // With 4 blinks a slice is 0.25: t = 0.3 leaves 0.05 and hides the node, t = 0.4 leaves 0.15 and
  // shows it.
  const float m = std::fmod(t, slice);
  m_target->setVisible(m > slice / 2);
}

CCFiniteTimeAction* CCBlink::reverse() { return create(m_duration, m_times); }

}  // namespace gx
