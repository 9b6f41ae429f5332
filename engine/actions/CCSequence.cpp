/*
 * Plays a list of actions back to back on one target by mapping a single progress value onto the
 * children. The factories gather the children and hand them, one reference each, to a shared init
 * that sums their durations. Each start rebuilds the split table from those durations, and each
 * update walks the table onward from the child played last. The run number taken early in an
 * update tells whether a child's call-back has ended that run or begun another.
 */
#include "engine/actions/CCSequence.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>

#include "engine/actions/ActionList.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCZone.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCSequence* CCSequence::createWithActions(const std::vector<CCFiniteTimeAction*>& actions) {
  // Init takes over one reference to each child, so they are retained first; an action listed
  // twice is retained twice.
  for (CCFiniteTimeAction* action : actions) {
    action->retain();
  }
  auto* sequence = new CCSequence();
  sequence->initWithOwnedActions(actions);
  sequence->autorelease();
  return sequence;
}

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* first,
                                             CCFiniteTimeAction* second) {
  if (!first || !second) {
    CCLog("CCSequence::createWithTwoActions: an action is null");
    return nullptr;
  }
  return createWithActions({first, second});
}

CCSequence* CCSequence::create(CCFiniteTimeAction* first, ...) {
  if (!first) {
    return nullptr;
  }
  va_list args;
  va_start(args, first);
  const std::vector<CCFiniteTimeAction*> actions = ccActionListFromArgs(first, args);
  va_end(args);
  return createWithActions(actions);
}

CCSequence* CCSequence::create(CCArray* array) {
  std::vector<CCFiniteTimeAction*> actions;
  if (!ccActionListFromArray(array, "CCSequence", &actions)) {
    return nullptr;
  }
  return createWithActions(actions);
}

CCSequence::~CCSequence() {
  for (CCFiniteTimeAction* action : m_actions) {
    releaseInner(action);
  }
}

void CCSequence::initWithOwnedActions(std::vector<CCFiniteTimeAction*> actions) {
  float duration = 0;
  for (CCFiniteTimeAction* action : actions) {
    duration += action->getDuration();
  }
  initWithDuration(duration);
  // Children of an earlier init are let go before the list is replaced: a copy may be made into an
  // object handed in through the zone.
  for (CCFiniteTimeAction* action : m_actions) {
    releaseInner(action);
  }
  m_actions = std::move(actions);
  m_split.assign(m_actions.size(), 0.0f);
  m_last = -1;
}

CCObject* CCSequence::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCSequence*>(zone->m_pCopyObject)
                                           : new CCSequence();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  std::vector<CCFiniteTimeAction*> children;
  children.reserve(m_actions.size());
  for (CCFiniteTimeAction* action : m_actions) {
    // `copy` hands over a reference of its own, which init takes over, so no retain is needed
    // here.
    children.push_back(static_cast<CCFiniteTimeAction*>(action->copy()));
  }
  copy->initWithOwnedActions(std::move(children));
  return copy;
}

CCFiniteTimeAction* CCSequence::reverse() {
  std::vector<CCFiniteTimeAction*> reversed;
  reversed.reserve(m_actions.size());
  for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
    CCFiniteTimeAction* action = (*it)->reverse();
    if (!action) {
      // The distance to `rend` gives the index in forward order: of three children, the first one
      // visited is logged as 3 - 1 = 2.
      CCLog("CCSequence::reverse: child %d has no reverse",
            static_cast<int>(m_actions.rend() - it) - 1);
      return nullptr;
    }
    reversed.push_back(action);
  }
  return createWithActions(reversed);
}

void CCSequence::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  m_last = -1;
  // Begins at the last child and is lowered at most once: after the first child that takes time
  // sets it, later indices are no longer smaller.
  m_firstTimed = static_cast<int>(m_actions.size()) - 1;
  float sum = 0;
  for (size_t i = 0; i < m_actions.size(); ++i) {
    if (static_cast<int>(i) < m_firstTimed && m_actions[i]->takesTime()) {
      m_firstTimed = static_cast<int>(i);
    }
    sum += m_actions[i]->getDuration();
    // Durations of 1, 1 and 2 give the splits 0.25, 0.5 and 1.
    m_split[i] = sum / m_duration;
  }
}

bool CCSequence::takesTime() {
  return std::any_of(m_actions.begin(), m_actions.end(),
                     [](CCFiniteTimeAction* action) { return action->takesTime(); });
}

void CCSequence::stop() {
  // The index stays at -1 until an update has recorded a child, so a sequence stopped before its
  // first update has no child to stop.
  if (m_last != -1) {
    stopInner(m_actions[m_last]);
  }
  CCActionInterval::stop();
}

void CCSequence::forgetTarget(CCNode* node) {
  for (CCFiniteTimeAction* action : m_actions) {
    innerForgets(action, node);
  }
  CCActionInterval::forgetTarget(node);
}

void CCSequence::update(float t) {
  if (!m_target) {
    return;
  }
  // Returning here leaves `m_last` as it was, which is what lets a later update pick up at the
  // right child. Skipped updates are not counted in the statistics either.
  if (t < 1) {
    CCNode* base = m_target->getBaseSprite();
    if (base && base->isStandObject() && !base->isInView()) {
      return;
    }
  }
  ++ccSequenceUpdateCount;

  const unsigned int run = m_starts;
  const int count = static_cast<int>(m_actions.size());
  const bool first = m_last < 0;
  int i = first ? 0 : m_last;
  if (first) {
    startInner(m_actions[0], m_target);
  }
  // With splits 0.25, 0.5 and 1, a first update at 0.6 finishes children 0 and 1 in this loop and
  // starts child 2, whose local progress is then (0.6 - 0.5) / 0.5 = 0.2. The last child is never
  // passed here. The comparison is made in double because a float near 0.5 cannot hold a
  // difference of 1e-8.
  while (i < count - 1 && static_cast<double>(t) >= static_cast<double>(m_split[i]) - 1e-8) {
    updateInner(m_actions[i], 1);
    if (!carriesOn(run)) {
      // A new run has set the index back to -1; writing the old one over it would make that run
      // begin in the middle.
      if (m_starts == run) m_last = i;
      return;
    }
    stopInner(m_actions[i]);
    ++i;
    startInner(m_actions[i], m_target);
  }
  // This holds only when no split was passed in this update: a child that is already done is not
  // updated again.
  if (i == m_last && m_actions[i]->isDone()) {
    return;
  }

  const float from = i == 0 ? 0 : m_split[i - 1];
  const float span = m_split[i] - from;
  // A child without duration has a span of 0; it counts as finished, which also avoids dividing by
  // 0.
  float local = span == 0 ? 1 : (t - from) / span;
  // Rounding in the split table could leave the last child just short of its end, so the final
  // progress is set to exactly 1.
  if (t == 1 && i == count - 1) {
    local = 1;
  }
  // An overshooting ease's progress before the sequence's start or past its
  // end carries the first or the last child on past its own; before the
  // start, a child that only actions taking no time (a call-back, a show, a
  // delay of 0, a group of them) come before counts as the first. Within
  // the sequence's time, a child played back before its start (a negative
  // speed or time scale, an ease turning back) stands at its start.
  const bool carriedOn = (t < 0 && i <= m_firstTimed) || (t > 1 && i == count - 1);
  updateInner(m_actions[i], carriedOn ? local : std::clamp(local, 0.0f, 1.0f));
  if (m_starts == run) {
    m_last = i;
  }
}

}  // namespace gx
