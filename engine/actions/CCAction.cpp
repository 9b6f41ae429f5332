/*
 * Keeps an action's link to its node and settles which player may stop, forget or release an inner
 * action. A start sets both node pointers and counts itself, a stop clears only the working
 * pointer, and forgetting clears whichever still names the node. The composite helpers compare the
 * inner action's player mark with themselves before they touch it.
 */
#include "engine/actions/CCAction.h"

#include <cstdlib>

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
  m_spent = false;
  ++m_starts;
}

void CCAction::stop() { m_target = nullptr; }

void CCAction::step(float) {}

void CCAction::forgetTarget(CCNode* node) {
  if (m_originalTarget == node) m_originalTarget = nullptr;
  if (m_target == node) m_target = nullptr;
}

CCAction* CCAction::copyForPlayer(CCAction* action) {
  auto* copy = static_cast<CCAction*>(action->copy());
  // A family is founded at the first copy: an action with id 7 takes family 7 and passes it on,
  // and a copy of that copy finds 7 already set. The copy itself comes with family 0, so it must
  // be set here.
  if (action->m_family == 0) action->m_family = action->getObjectId();
  copy->m_family = action->m_family;
  return copy;
}

CCAction* CCAction::copyInPlaceOf(CCAction* inner) {
  CCAction* copy = copyForPlayer(inner);
  // Released only after copying, as this may be the last reference.
  inner->release();
  return copy;
}

void CCAction::stopInner(CCAction* inner) const {
  if (inner->m_player == this) inner->m_player = nullptr;
  // Asked after this composite's own mark is gone, so only a list or another player keeps the
  // action running.
  if (!inner->isPlayed()) inner->stop();
}

void CCAction::innerForgets(CCAction* inner, CCNode* node) const {
  if (inner->m_listedIn || (inner->m_player && inner->m_player != this)) return;
  // Started on another node since (this composite was run there inside its
  // own step on `node`): that play goes on; only what is left of `node`
  // deeper down is let go.
  const bool playsElsewhere = inner->m_player == this && inner->m_originalTarget && inner->m_originalTarget != node;
  if (!playsElsewhere) inner->m_player = nullptr;
  inner->forgetTarget(node);
}

void CCAction::releaseInner(CCAction* inner) const {
  if (!inner) return;
  if (inner->m_player == this) inner->m_player = nullptr;
  inner->release();
}

void CCAction::stopPlayingWithoutTarget(const CCAction* action, const char* driver) {
  CCLog("%s steps action %p, which works on no node: stopping", driver,
        static_cast<const void*>(action));
  std::abort();
}

}  // namespace gx
