#include "engine/actions/CCAction.h"

#include <cstdlib>

#include "engine/actions/CCActionManager.h"
#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"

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
}

void CCAction::stop() { m_target = nullptr; }

void CCAction::step(float) {}

void CCAction::forgetTarget(CCNode* node) {
  if (m_originalTarget == node) m_originalTarget = nullptr;
  if (m_target == node) m_target = nullptr;
}

void CCAction::takeFromPlayer(CCAction* inner, CCNode* node) {
  // Its list's removal lets go of the node it was listed under; a composite
  // on another node played it there, and nothing under it keeps that node.
  if (inner->m_listedIn) {
    inner->m_listedIn->removeAction(inner);
  } else if (inner->m_originalTarget != node) {
    inner->forgetTarget(inner->m_originalTarget);
  }
}

bool CCAction::takeFreeInner(CCAction* inner, CCNode* node) {
  if (!m_target || !node) return false;
  startInner(inner, node);
  return true;
}

void CCAction::stopInner(CCAction* inner) const {
  if (inner->m_playerId == m_id) inner->stop();
}

void CCAction::innerForgets(CCAction* inner, CCNode* node) const {
  if (!inner->m_listedIn && (inner->m_playerId == 0 || inner->m_playerId == m_id)) {
    inner->forgetTarget(node);
  }
}

void CCAction::stopPlayingWithoutTarget(const CCAction* action, const char* driver) {
  CCLog("%s steps action %p, which works on no node: stopping", driver,
        static_cast<const void*>(action));
  std::abort();
}

}  // namespace gx
