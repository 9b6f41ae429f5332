#include "engine/actions/CCActionManager.h"

#include "engine/actions/CCAction.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCSet.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/ccArray.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCActionManager::~CCActionManager() { removeAllActions(); }

CCActionManager::TargetEntry* CCActionManager::findEntry(CCObject* target) const {
  auto it = m_targets.find(target);
  return it == m_targets.end() ? nullptr : it->second;
}

void CCActionManager::dropTargetEntry(TargetEntry* entry) {
  DeferredReleases::Scope hold(m_releases);
  ccArrayFree(entry->actions);
  m_targets.erase(entry->target);
  (entry->prev ? entry->prev->next : m_firstEntry) = entry->next;
  (entry->next ? entry->next->prev : m_lastEntry) = entry->prev;
  if (entry->held) {
    m_releases.releaseTarget(entry->target);
  }
  delete entry;
}

unsigned int CCActionManager::useIndex(const TargetEntry* entry, const CCAction* action) const {
  if (action->m_family == 0) {
    const bool filedHere = action->m_listedIn == this && action->getOriginalTarget() == entry->target;
    return filedHere ? ccArrayGetIndexOfObject(entry->actions, action) : kCCArrayNotFound;
  }
  for (unsigned int i = 0; i < entry->actions->count; ++i) {
    auto* listed = static_cast<const CCAction*>(entry->actions->slots[i]);
    if (listed && listed->isKinOf(action)) return i;
  }
  return kCCArrayNotFound;
}

CCAction* CCActionManager::addAction(CCAction* action, CCNode* target, bool paused) {
  CCObject* key = target;
  TargetEntry* entry = findEntry(key);
  const unsigned int running = entry ? useIndex(entry, action) : kCCArrayNotFound;
  if (running != kCCArrayNotFound) {
    CCLog("CCActionManager::addAction: %s (tag %d) already runs on %s (tag %d): refused",
          dynamicClassName(action).c_str(), action->getTag(), dynamicClassName(target).c_str(),
          target->getTag());
    return static_cast<CCAction*>(entry->actions->slots[running]);
  }
  // Another player plays it: this node plays a copy of its own.
  if (action->isPlayed()) {
    action = CCAction::copyForPlayer(action);
    action->autorelease();
  }

  if (!entry) {
    entry = new TargetEntry();
    entry->paused = paused;
    entry->target = key;
    m_targets.emplace(key, entry);
    entry->prev = m_lastEntry;
    (m_lastEntry ? m_lastEntry->next : m_firstEntry) = entry;
    m_lastEntry = entry;
  }
  // Settled for every action that joins, not only a new entry's first: the
  // entry of the target being stepped outlives a cleanup in that step with
  // the hold it took while the node was in play.
  settleHold(entry, target);
  if (!entry->actions) {
    entry->actions = ccArrayNew(4);
  } else {
    ccArrayReserveExtra(entry->actions, 1);
  }
  ccArrayAppendObject(entry->actions, action);
  action->m_listedIn = this;
  action->startWithTarget(target);
  return action;
}

void CCActionManager::settleHold(TargetEntry* entry, CCNode* target) {
  // A node out of play drops its actions from its own manager when it
  // dies; in play, or for another manager, its actions keep it alive.
  const bool held = target->isInPlay() || target->getActionManager() != this;
  if (held == entry->held) {
    return;
  }
  entry->held = held;
  if (held) {
    target->retain();
  } else {
    m_releases.releaseTarget(target);
  }
}

void CCActionManager::removeAllActions() {
  DeferredReleases::Scope hold(m_releases);
  for (TargetEntry* entry = m_firstEntry; entry;) {
    TargetEntry* next = entry->next;
    removeAllActionsFromTarget(entry->target);
    entry = next;
  }
}

void CCActionManager::removeAllActionsFromTarget(CCObject* target) {
  if (!target) {
    return;
  }
  TargetEntry* entry = findEntry(target);
  if (!entry) {
    return;
  }
  DeferredReleases::Scope hold(m_releases);
  for (unsigned int i = 0; i < entry->actions->count; ++i) {
    auto* action = static_cast<CCAction*>(entry->actions->slots[i]);
    leaveTarget(action, entry);
    m_releases.release(action);
  }
  entry->actions->count = 0;
  if (entry == m_currentTarget) {
    m_currentTargetSalvaged = true;
  } else {
    dropTargetEntry(entry);
  }
}

void CCActionManager::leaveTarget(CCAction* action, TargetEntry* entry) {
  action->m_listedIn = nullptr;
  if (action != entry->currentAction) {
    action->forgetTarget(static_cast<CCNode*>(entry->target));
  } else if (!entry->currentActionSalvaged) {
    // Removed inside its own step: it keeps its node to that step's end.
    action->retain();
    entry->currentActionSalvaged = true;
  }
}

void CCActionManager::releaseSalvaged(CCAction* action, CCNode* node) {
  // Its step may have run it again on this node (or a composite there plays
  // it now): the new run keeps the node.
  if (!action->isPlayed() || action->getOriginalTarget() != node) {
    action->forgetTarget(node);
  }
  m_releases.release(action);
}

void CCActionManager::removeActionAtIndex(unsigned int index, TargetEntry* entry) {
  DeferredReleases::Scope hold(m_releases);
  auto* action = static_cast<CCAction*>(entry->actions->slots[index]);
  leaveTarget(action, entry);
  ccArrayRemoveObjectAtIndex(entry->actions, index, false);
  m_releases.release(action);
  if (entry->actionIndex >= index) {
    --entry->actionIndex;  // wraps from 0; the walk's increment brings it back
  }
  if (entry->actions->count == 0) {
    if (entry == m_currentTarget) {
      m_currentTargetSalvaged = true;
    } else {
      dropTargetEntry(entry);
    }
  }
}

void CCActionManager::removeAction(CCAction* action) {
  if (!action) {
    return;
  }
  TargetEntry* entry = findEntry(action->getOriginalTarget());
  if (!entry) {
    return;
  }
  const unsigned int index = ccArrayGetIndexOfObject(entry->actions, action);
  if (index != kCCArrayNotFound) {
    removeActionAtIndex(index, entry);
  }
}

void CCActionManager::removeActionFromTarget(CCAction* action, CCNode* target) {
  if (!action || !target) {
    return;
  }
  TargetEntry* entry = findEntry(target);
  if (!entry) {
    return;
  }
  const unsigned int index = useIndex(entry, action);
  if (index != kCCArrayNotFound) {
    removeActionAtIndex(index, entry);
  }
}

void CCActionManager::removeActionByTag(unsigned int tag, CCObject* target) {
  TargetEntry* entry = findEntry(target);
  if (!entry) {
    return;
  }
  for (unsigned int i = 0; i < entry->actions->count; ++i) {
    auto* action = static_cast<CCAction*>(entry->actions->slots[i]);
    if (action->getTag() == static_cast<int>(tag) &&
        static_cast<CCObject*>(action->getOriginalTarget()) == target) {
      removeActionAtIndex(i, entry);
      return;
    }
  }
}

CCAction* CCActionManager::getActionByTag(unsigned int tag, CCObject* target) const {
  TargetEntry* entry = findEntry(target);
  if (!entry) {
    return nullptr;
  }
  for (unsigned int i = 0; i < entry->actions->count; ++i) {
    auto* action = static_cast<CCAction*>(entry->actions->slots[i]);
    if (action->getTag() == static_cast<int>(tag)) {
      return action;
    }
  }
  return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* target) const {
  TargetEntry* entry = findEntry(target);
  return entry ? entry->actions->count : 0;
}

void CCActionManager::holdTarget(CCNode* target) {
  if (TargetEntry* entry = findEntry(target)) {
    settleHold(entry, target);
  }
}

unsigned int CCActionManager::referencesTo(CCObject* target) const {
  TargetEntry* entry = findEntry(target);
  return entry && entry->held ? 1 : 0;
}

void CCActionManager::pauseTarget(CCObject* target) {
  if (TargetEntry* entry = findEntry(target)) {
    entry->paused = true;
  }
}

void CCActionManager::resumeTarget(CCObject* target) {
  if (TargetEntry* entry = findEntry(target)) {
    entry->paused = false;
  }
}

CCSet* CCActionManager::pauseAllRunningActions() {
  CCSet* paused = new CCSet();
  paused->autorelease();
  for (TargetEntry* entry = m_firstEntry; entry; entry = entry->next) {
    if (!entry->paused) {
      entry->paused = true;
      paused->addObject(entry->target);
    }
  }
  return paused;
}

void CCActionManager::resumeTargets(CCSet* targets) {
  if (!targets) {
    return;
  }
  for (CCObject* target : *targets) {
    resumeTarget(target);
  }
}

void CCActionManager::update(float dt) {
  DeferredReleases::Scope hold(m_releases);
  for (TargetEntry* entry = m_firstEntry; entry;) {
    auto* node = static_cast<CCNode*>(entry->target);
    m_currentTarget = entry;
    m_currentTargetSalvaged = false;
    const bool stepped = !entry->paused && entry->actions->count > 0;
    if (stepped) {
      // Held through its steps: an action may take away the node's last
      // reference (a removal from its parent), and its death would drop the
      // entry being walked.
      node->retain();
      // The count is read afresh before each action: actions added during
      // the walk are appended and stepped in this pass, removals move the
      // index back with the list.
      for (entry->actionIndex = 0; entry->actionIndex < entry->actions->count;
           ++entry->actionIndex) {
        auto* action = static_cast<CCAction*>(entry->actions->slots[entry->actionIndex]);
        entry->currentAction = action;
        if (!action) {
          continue;
        }
        entry->currentActionSalvaged = false;
        CCAction::checkPlayable(action, "the action manager");
        action->step(dt);
        if (entry->currentActionSalvaged) {
          // Removed during its own step: it lets go of its node now.
          releaseSalvaged(action, node);
        } else if (action->isDone()) {
          action->stop();
          if (entry->currentActionSalvaged) {
            releaseSalvaged(action, node);  // its stop removed it already
          } else {
            entry->currentAction = nullptr;
            const unsigned int index = ccArrayGetIndexOfObject(entry->actions, action);
            if (index != kCCArrayNotFound) {
              removeActionAtIndex(index, entry);
            }
          }
        }
        entry->currentAction = nullptr;
      }
    }
    if (stepped) {
      m_releases.releaseHold(node);
    }
    TargetEntry* next = entry->next;
    if (stepped && m_currentTargetSalvaged && entry->actions->count == 0) {
      dropTargetEntry(entry);
    }
    entry = next;
  }
  m_currentTarget = nullptr;
}

}  // namespace gx
