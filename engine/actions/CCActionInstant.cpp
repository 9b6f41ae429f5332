/*
 * Applies the whole effect in one step: `step` ignores the frame time and hands `update` progress
 * 1.
 */
#include "engine/actions/CCActionInstant.h"

#include "engine/core/CCZone.h"

namespace gx {

CCObject* CCActionInstant::copyWithZone(CCZone* zone) {
  // An object already in the zone is filled in place, so a subclass copy keeps its own type.
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCActionInstant*>(zone->m_pCopyObject)
                                           : new CCActionInstant();
  CCZone base(copy);
  return CCFiniteTimeAction::copyWithZone(&base);
}

bool CCActionInstant::isDone() { return true; }

void CCActionInstant::step(float) { update(1); }

void CCActionInstant::update(float) {}

CCFiniteTimeAction* CCActionInstant::reverse() {
  auto* copy = static_cast<CCFiniteTimeAction*>(this->copy());
  copy->autorelease();
  return copy;
}

}  // namespace gx
