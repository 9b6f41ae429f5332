/*
 * Builds autoreleased target-action pairs and fires one by calling its member pointer on the
 * target, passing the sender and the stored event.
 */
#include "engine/extensions/controls/CCInvocation.h"

namespace gx::extension {

CCInvocation* CCInvocation::create(CCObject* target, CCControlHandler action, int controlEvent) {
  auto* invocation = new CCInvocation(target, action, controlEvent);
  invocation->autorelease();
  return invocation;
}

void CCInvocation::invoke(CCObject* sender) {
  if (m_target && m_action) {
    (m_target->*m_action)(sender, m_controlEvent);
  }
}

}  // namespace gx::extension
