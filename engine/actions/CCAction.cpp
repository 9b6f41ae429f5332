#include "engine/actions/CCAction.h"

#include "engine/core/CCZone.h"

namespace gx {

CCObject* CCAction::copyWithZone(CCZone* zone) {
  CCAction* copy =
      zone && zone->m_pCopyObject ? static_cast<CCAction*>(zone->m_pCopyObject) : new CCAction();
  copy->m_tag = m_tag;
  return copy;
}

void CCAction::update(float) {}

bool CCAction::isDone() { return true; }

void CCAction::startWithTarget(CCNode* target) {
  m_originalTarget = target;
  m_target = target;
  ++m_starts;
  m_runInside = false;
}

void CCAction::stop() { m_target = nullptr; }

void CCAction::step(float) {}

void CCAction::forgetTarget(CCNode* node) {
  if (m_originalTarget == node) m_originalTarget = nullptr;
  if (m_target == node) m_target = nullptr;
}

}  // namespace gx
