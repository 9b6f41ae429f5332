/*
 * Sets the target's position in one step, writing the stored point on every update whatever the
 * progress is, and doing nothing without a target.
 */
#include "engine/actions/CCPlace.h"

#include "engine/core/CCNode.h"
#include "engine/core/CCZone.h"

namespace gx {

CCPlace* CCPlace::create(const CCPoint& position) {
  auto* action = new CCPlace();
  action->m_position = position;
  action->autorelease();
  return action;
}

CCObject* CCPlace::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCPlace*>(zone->m_pCopyObject) : new CCPlace();
  CCZone base(copy);
  CCActionInstant::copyWithZone(&base);
  // Only the destination is carried over; the base copy handles the rest.
  copy->m_position = m_position;
  return copy;
}

void CCPlace::update(float) {
  if (m_target) m_target->setPosition(m_position);
}

}  // namespace gx
