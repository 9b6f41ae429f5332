/*
 * Runs two children side by side under one progress value and builds larger groups as a chain of
 * such pairs. The factories all end in `createWithTwoActions`, whose init makes both children
 * equally long; start, update and stop can then pass straight on to the first and the second.
 */
#include "engine/actions/CCSpawn.h"

#include <cstdarg>
#include <cstddef>
#include <vector>

#include "engine/actions/ActionList.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/ExtraAction.h"
#include "engine/core/CCZone.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

// Needs at least one action. A, B and C become a spawn of (A with B) and C; each inner spawn is
// autoreleased and kept alive by the one around it.
CCSpawn* fold(const std::vector<CCFiniteTimeAction*>& actions) {
  if (actions.size() == 1) {
    return CCSpawn::createWithTwoActions(actions[0], ExtraAction::create());
  }
  CCFiniteTimeAction* spawn = actions[0];
  for (size_t i = 1; i < actions.size(); ++i) {
    spawn = CCSpawn::createWithTwoActions(spawn, actions[i]);
  }
  // With two or more actions the loop has put a spawn in place of the first action, which is what
  // makes this cast valid.
  return static_cast<CCSpawn*>(spawn);
}

}  // namespace

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second) {
  if (!first || !second) {
    CCLog("CCSpawn::createWithTwoActions: an action is null");
    return nullptr;
  }
  first->retain();
  second->retain();
  auto* spawn = new CCSpawn();
  spawn->initWithOwnedActions(first, second);
  spawn->autorelease();
  return spawn;
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* first, ...) {
  if (!first) {
    return nullptr;
  }
  va_list args;
  va_start(args, first);
  const std::vector<CCFiniteTimeAction*> actions = ccActionListFromArgs(first, args);
  va_end(args);
  return fold(actions);
}

CCSpawn* CCSpawn::create(CCArray* array) {
  std::vector<CCFiniteTimeAction*> actions;
  if (!ccActionListFromArray(array, "CCSpawn", &actions)) {
    return nullptr;
  }
  return fold(actions);
}

CCSpawn::~CCSpawn() {
  releaseInner(m_first);
  releaseInner(m_second);
}

void CCSpawn::initWithOwnedActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second) {
  // Durations of 1 and 3 give a spawn of 3, with the first action turned into a sequence of itself
  // and a delay of 2.
  const float d1 = first->getDuration();
  const float d2 = second->getDuration();
  initWithDuration(d1 > d2 ? d1 : d2);
  m_timed = first->takesTime() || second->takesTime();
  // The shorter action is padded with a delay up to the longer one.
  if (d1 > d2) {
    CCFiniteTimeAction* padded =
        CCSequence::createWithTwoActions(second, CCDelayTime::create(d1 - d2));
    // The sequence holds its own reference to the action, so the one passed in is given up and a
    // reference to the sequence takes its place.
    padded->retain();
    second->release();
    second = padded;
  } else if (d1 < d2) {
    CCFiniteTimeAction* padded =
        CCSequence::createWithTwoActions(first, CCDelayTime::create(d2 - d1));
    padded->retain();
    first->release();
    first = padded;
  }
  releaseInner(m_first);
  releaseInner(m_second);
  m_first = first;
  m_second = second;
}

CCObject* CCSpawn::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCSpawn*>(zone->m_pCopyObject) : new CCSpawn();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->initWithOwnedActions(static_cast<CCFiniteTimeAction*>(m_first->copy()),
                             static_cast<CCFiniteTimeAction*>(m_second->copy()));
  // Init has just worked out the flag from children that may contain a padding delay, so the value
  // of the original replaces it.
  copy->m_timed = m_timed;
  return copy;
}

void CCSpawn::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  // Both children start here, with the spawn itself, and not at the first update as in a sequence.
  startInner(m_first, target);
  startInner(m_second, target);
}

void CCSpawn::stop() {
  stopInner(m_first);
  stopInner(m_second);
  CCActionInterval::stop();
}

void CCSpawn::forgetTarget(CCNode* node) {
  innerForgets(m_first, node);
  innerForgets(m_second, node);
  CCActionInterval::forgetTarget(node);
}

void CCSpawn::update(float t) {
  ++ccSpawnUpdateCount;
  // Taken before the first action is updated, because a call-back in it may end this run; `t`
  // would then be a progress of the wrong run for the second.
  const unsigned int run = m_starts;
  // Both actions last the spawn's time, so each takes its progress as it
  // is, an overshooting ease's beyond 0..1 included.
  updateInner(m_first, t);
  if (carriesOn(run)) {
    updateInner(m_second, t);
  }
}

CCFiniteTimeAction* CCSpawn::reverse() {
  CCFiniteTimeAction* first = m_first->reverse();
  // The second is reversed only when the first could be, so one null check covers both and the
  // call below cannot return null.
  CCFiniteTimeAction* second = first ? m_second->reverse() : nullptr;
  if (!second) {
    CCLog("CCSpawn::reverse: an action has no reverse");
    return nullptr;
  }
  CCSpawn* reversed = createWithTwoActions(first, second);
  reversed->m_timed = m_timed;
  return reversed;
}

}  // namespace gx
