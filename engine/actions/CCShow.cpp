/*
 * Three instant actions that change a node's visibility when they are updated. Show and hide
 * reverse into each other, and the toggle defines no reverse of its own.
 */
#include "engine/actions/CCShow.h"

#include "engine/core/CCNode.h"
#include "engine/core/CCZone.h"

namespace gx {

CCShow* CCShow::create() {
  auto* action = new CCShow();
  action->autorelease();
  return action;
}

CCObject* CCShow::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCShow*>(zone->m_pCopyObject) : new CCShow();
  // The zone carries the object made above, so the base copy works on that one; these actions have
  // no fields of their own to add.
  CCZone base(copy);
  return CCActionInstant::copyWithZone(&base);
}

void CCShow::update(float) {
  if (m_target) m_target->setVisible(true);
}

CCFiniteTimeAction* CCShow::reverse() { return CCHide::create(); }

CCHide* CCHide::create() {
  auto* action = new CCHide();
  action->autorelease();
  return action;
}

CCObject* CCHide::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCHide*>(zone->m_pCopyObject) : new CCHide();
  CCZone base(copy);
  return CCActionInstant::copyWithZone(&base);
}

void CCHide::update(float) {
  if (m_target) m_target->setVisible(false);
}

CCFiniteTimeAction* CCHide::reverse() { return CCShow::create(); }

CCToggleVisibility* CCToggleVisibility::create() {
  auto* action = new CCToggleVisibility();
  action->autorelease();
  return action;
}

CCObject* CCToggleVisibility::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCToggleVisibility*>(zone->m_pCopyObject)
                                           : new CCToggleVisibility();
  CCZone base(copy);
  return CCActionInstant::copyWithZone(&base);
}

void CCToggleVisibility::update(float) {
  // The state is read at update time. A node whose own flag is set under a hidden ancestor reads
  // as not visible, so it is set visible again and not hidden.
  if (m_target) m_target->setVisible(!m_target->isVisible());
}

}  // namespace gx
