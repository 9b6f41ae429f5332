/*
 * Wraps one finite-time action and forwards start, update, stop and forgetting of nodes to it,
 * changing either its progress or its node. Each wrapper takes its duration from the inner action
 * and owns one reference to it, given up in the destructor. The first wrapper mirrors the
 * progress; the second runs the inner action on its own retained node, which can be exchanged
 * during a run.
 */
#include "engine/actions/CCReverseTime.h"

#include "engine/core/CCNode.h"
#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCReverseTime* CCReverseTime::create(CCFiniteTimeAction* action) {
  if (!action) {
    CCLog("CCReverseTime::create: the action is null");
    return nullptr;
  }
  // This reference is the one initWithOwnedAction takes over, so the wrapper must not retain the
  // action again.
  action->retain();
  auto* reverse = new CCReverseTime();
  reverse->initWithOwnedAction(action);
  reverse->autorelease();
  return reverse;
}

CCReverseTime::~CCReverseTime() { releaseInner(m_other); }

void CCReverseTime::initWithOwnedAction(CCFiniteTimeAction* action) {
  initWithDuration(action->getDuration());
  releaseInner(m_other);
  m_other = action;
}

CCObject* CCReverseTime::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCReverseTime*>(zone->m_pCopyObject)
                                           : new CCReverseTime();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  // The reference returned by copy() passes straight to the new wrapper, so it is neither retained
  // nor autoreleased here.
  copy->initWithOwnedAction(static_cast<CCFiniteTimeAction*>(m_other->copy()));
  return copy;
}

void CCReverseTime::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  startInner(m_other, target);
}

void CCReverseTime::stop() {
  stopInner(m_other);
  CCActionInterval::stop();
}

void CCReverseTime::forgetTarget(CCNode* node) {
  innerForgets(m_other, node);
  CCActionInterval::forgetTarget(node);
}

void CCReverseTime::update(float t) {
  // A progress of 0.25 plays the inner action at 0.75; an overshoot to 1.1 reaches it as -0.1.
  updateInner(m_other, 1 - t);
}

// Undoing the mirroring leaves the plain inner action, so a copy of it is enough and no second
// wrapper is built.
CCFiniteTimeAction* CCReverseTime::reverse() {
  auto* copy = static_cast<CCFiniteTimeAction*>(m_other->copy());
  copy->autorelease();
  return copy;
}

CCTargetedAction* CCTargetedAction::create(CCNode* target, CCFiniteTimeAction* action) {
  if (!action) {
    CCLog("CCTargetedAction::create: the action is null");
    return nullptr;
  }
  action->retain();
  auto* targeted = new CCTargetedAction();
  targeted->initWithOwnedAction(target, action);
  targeted->autorelease();
  return targeted;
}

CCTargetedAction::~CCTargetedAction() {
  if (m_forcedTarget) m_forcedTarget->release();
  releaseInner(m_action);
}

void CCTargetedAction::initWithOwnedAction(CCNode* target, CCFiniteTimeAction* action) {
  initWithDuration(action->getDuration());
  // On a new object the inner action is still null at this point, so setting the node cannot
  // trigger the re-aiming branch.
  setForcedTarget(target);
  releaseInner(m_action);
  m_action = action;
}

void CCTargetedAction::setForcedTarget(CCNode* target) {
  if (target == m_forcedTarget) return;
  if (m_target && m_action) {
    // Re-aimed while it runs: the inner action lets go of the old node now
    // and starts on the new one at the next update.
    stopInner(m_action);
    // Must run before m_forcedTarget is overwritten below, as it names the node being left.
    innerForgets(m_action, m_forcedTarget);
    m_reaimed = true;
  }
  // Retaining first matters when the old node holds the last other reference to the new one:
  // releasing the old node could otherwise destroy it.
  if (target) target->retain();
  if (m_forcedTarget) m_forcedTarget->release();
  m_forcedTarget = target;
}

CCObject* CCTargetedAction::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCTargetedAction*>(zone->m_pCopyObject)
                                           : new CCTargetedAction();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->initWithOwnedAction(m_forcedTarget, static_cast<CCFiniteTimeAction*>(m_action->copy()));
  return copy;
}

void CCTargetedAction::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  // The inner action starts on the current forced target just below, so a pending re-aim would
  // only start it a second time.
  m_reaimed = false;
  startInner(m_action, m_forcedTarget);
}

void CCTargetedAction::stop() { stopInner(m_action); }

void CCTargetedAction::forgetTarget(CCNode* node) {
  // The inner action ran on the forced target for this action's node.
  if (m_originalTarget == node) innerForgets(m_action, m_forcedTarget);
  innerForgets(m_action, node);
  CCActionInterval::forgetTarget(node);
}

void CCTargetedAction::update(float t) {
  // With a null forced target the flag stays set, so the restart waits until a node is given.
  if (m_reaimed && m_forcedTarget) {
    m_reaimed = false;
    startInner(m_action, m_forcedTarget);
  }
  updateInner(m_action, t);
}

}  // namespace gx
