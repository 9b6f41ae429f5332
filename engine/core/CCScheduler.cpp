#include "engine/core/CCScheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CCNode.h"
#include "engine/core/CCSchedulerScriptHandlerEntry.h"
#include "engine/core/ccArray.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

// A node out of play unschedules itself from its own scheduler when it
// dies; anything else is kept alive by the scheduler while it is scheduled.
bool holdsTarget(CCObject* target, const CCScheduler* scheduler) {
  auto* node = dynamic_cast<CCNode*>(target);
  return target && (!node || node->isInPlay() || node->getScheduler() != scheduler);
}

}  // namespace

CCScheduler::CCScheduler() = default;

CCScheduler::~CCScheduler() {
  unscheduleAll();
  for (CCSchedulerScriptHandlerEntry* entry : m_scriptEntries) {
    if (entry) {
      entry->release();
    }
  }
}

void CCScheduler::setTimeScale(float timeScale) {
  if (!std::isfinite(timeScale)) {
    CCLog("CCScheduler::setTimeScale: %g is not a finite scale; it stays %g", timeScale, m_timeScale);
    return;
  }
  m_timeScale = timeScale;
}

CCScheduler::TimerRecord* CCScheduler::findTimerRecord(CCObject* target) const {
  auto it = m_timerTable.find(target);
  return it == m_timerTable.end() ? nullptr : it->second;
}

void CCScheduler::releaseTimers(TimerRecord* record) {
  for (unsigned int i = 0; i < record->timers->count; ++i) {
    m_releases.release(record->timers->slots[i]);
  }
  record->timers->count = 0;
}

void CCScheduler::removeTimerRecord(TimerRecord* record) {
  DeferredReleases::Scope hold(m_releases);
  releaseTimers(record);
  ccArrayFree(record->timers);
  m_timerTable.erase(record->target);
  (record->prev ? record->prev->next : m_firstTimerRecord) = record->next;
  (record->next ? record->next->prev : m_lastTimerRecord) = record->prev;
  if (record->held) {
    m_releases.releaseTarget(record->target);
  }
  delete record;
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE callback, CCObject* target, float interval,
                                   unsigned int repeat, float delay, bool paused) {
  TimerRecord* record = findTimerRecord(target);
  if (!record) {
    record = new TimerRecord();
    record->target = target;
    record->paused = paused;
    m_timerTable.emplace(target, record);
    record->prev = m_lastTimerRecord;
    (m_lastTimerRecord ? m_lastTimerRecord->next : m_firstTimerRecord) = record;
    m_lastTimerRecord = record;
  }
  // Settled for every timer, not only a new record's first: the record of
  // the target whose timers run outlives a cleanup in them with the hold it
  // took while the node was in play.
  settleHold(record->held, target);

  if (!record->timers) {
    record->timers = ccArrayNew(10);
  } else {
    for (unsigned int i = 0; i < record->timers->count; ++i) {
      CCTimer* timer = static_cast<CCTimer*>(record->timers->slots[i]);
      if (timer->getSelector() == callback) {
        timer->setInterval(interval);
        return;
      }
    }
    ccArrayReserveExtra(record->timers, 1);
  }

  CCTimer* timer = new CCTimer();
  timer->initWithTarget(target, callback, interval, repeat, delay);
  ccArrayAppendObject(record->timers, timer);
  timer->release();
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE callback, CCObject* target) {
  if (!target || !callback) {
    return;
  }
  TimerRecord* record = findTimerRecord(target);
  if (!record || !record->timers) {
    return;
  }
  DeferredReleases::Scope hold(m_releases);
  for (unsigned int i = 0; i < record->timers->count; ++i) {
    CCTimer* timer = static_cast<CCTimer*>(record->timers->slots[i]);
    if (timer->getSelector() != callback) {
      continue;
    }
    if (timer == record->currentTimer && !record->currentTimerSalvaged) {
      timer->retain();
      record->currentTimerSalvaged = true;
    }
    ccArrayRemoveObjectAtIndex(record->timers, i, false);
    m_releases.release(timer);
    if (record->timerIndex >= i) {
      --record->timerIndex;  // wraps from 0; the pass's increment brings it back
    }
    if (record->timers->count == 0) {
      if (record == m_currentTarget) {
        m_currentTargetSalvaged = true;
      } else {
        removeTimerRecord(record);
      }
    }
    return;
  }
}

void CCScheduler::linkUpdate(UpdateEntry* entry) {
  const int priority = entry->priority;
  UpdateList& list = priority == 0 ? m_zeroUpdates : priority < 0 ? m_negativeUpdates : m_positiveUpdates;
  entry->list = &list;
  // After the last entry of its priority, so equal priorities keep the
  // order of registration; a new priority goes before the first entry of
  // the next greater one. The runs find the place without walking.
  auto run = list.runs.lower_bound(priority);
  UpdateEntry* after = nullptr;
  if (run != list.runs.end() && run->first == priority) {
    after = run->second.last;
    run->second.last = entry;
  } else {
    after = run != list.runs.end() ? run->second.first->prev : list.tail;
    list.runs.emplace_hint(run, priority, PriorityRun{entry, entry});
  }
  entry->prev = after;
  entry->next = after ? after->next : list.head;
  (entry->next ? entry->next->prev : list.tail) = entry;
  (after ? after->next : list.head) = entry;
}

void CCScheduler::scheduleUpdateForTarget(CCObject* target, int priority, bool paused) {
  auto it = m_updateTable.find(target);
  if (it != m_updateTable.end()) {
    if (it->second->markedForDeletion) {
      reviveUpdate(it->second, priority, paused);
    }
    return;
  }
  UpdateEntry* entry = new UpdateEntry();
  entry->target = target;
  entry->priority = priority;
  entry->paused = paused;
  settleHold(entry->held, target);
  linkUpdate(entry);
  m_updateTable.emplace(target, entry);
}

void CCScheduler::reviveUpdate(UpdateEntry* entry, int priority, bool paused) {
  // The entry keeps its place for the rest of this step, so the target runs
  // in it once (unless it ran already), and moves when the step ends.
  entry->markedForDeletion = false;
  entry->paused = paused;
  entry->nextPriority = priority;
  if (!entry->moving) {
    entry->moving = true;
    m_movingUpdates.push_back(entry);
  }
  // Its target may have come into play or gone out of it meanwhile.
  settleHold(entry->held, entry->target);
}

void CCScheduler::settleHold(bool& held, CCObject* target) {
  const bool wanted = holdsTarget(target, this);
  if (wanted == held) {
    return;
  }
  held = wanted;
  if (wanted) {
    target->retain();
  } else {
    m_releases.releaseTarget(target);
  }
}

void CCScheduler::unlinkUpdate(UpdateEntry* entry) {
  UpdateList& list = *entry->list;
  auto run = list.runs.find(entry->priority);
  if (run->second.first == entry && run->second.last == entry) {
    list.runs.erase(run);
  } else if (run->second.first == entry) {
    run->second.first = entry->next;
  } else if (run->second.last == entry) {
    run->second.last = entry->prev;
  }
  (entry->prev ? entry->prev->next : list.head) = entry->next;
  (entry->next ? entry->next->prev : list.tail) = entry->prev;
}

void CCScheduler::removeUpdateEntry(UpdateEntry* entry) {
  unlinkUpdate(entry);
  if (entry->held) {
    m_releases.releaseTarget(entry->target);
  }
  delete entry;
}

void CCScheduler::unscheduleUpdateForTarget(CCObject* target) {
  if (!target) {
    return;
  }
  auto it = m_updateTable.find(target);
  if (it == m_updateTable.end() || it->second->markedForDeletion) {
    return;
  }
  UpdateEntry* entry = it->second;
  if (m_updateLocked) {
    entry->markedForDeletion = true;
  } else {
    m_updateTable.erase(it);
    DeferredReleases::Scope hold(m_releases);
    removeUpdateEntry(entry);
  }
}

bool CCScheduler::isTargetScheduled(CCObject* target) const {
  auto it = m_updateTable.find(target);
  return m_timerTable.count(target) > 0 || (it != m_updateTable.end() && !it->second->markedForDeletion);
}

void CCScheduler::holdTarget(CCNode* target) {
  if (TimerRecord* record = findTimerRecord(target)) {
    settleHold(record->held, target);
  }
  auto it = m_updateTable.find(target);
  if (it != m_updateTable.end() && !it->second->markedForDeletion) {
    settleHold(it->second->held, target);
  }
}

unsigned int CCScheduler::referencesTo(CCObject* target) const {
  TimerRecord* record = findTimerRecord(target);
  auto it = m_updateTable.find(target);
  return (record && record->held ? 1 : 0) + (it != m_updateTable.end() && it->second->held ? 1 : 0);
}

void CCScheduler::unscheduleAllForTarget(CCObject* target) {
  if (!target) {
    return;
  }
  DeferredReleases::Scope hold(m_releases);
  if (TimerRecord* record = findTimerRecord(target)) {
    if (record->timers) {
      if (record->currentTimer && !record->currentTimerSalvaged &&
          ccArrayContainsObject(record->timers, record->currentTimer)) {
        record->currentTimer->retain();
        record->currentTimerSalvaged = true;
      }
      releaseTimers(record);
    }
    if (record == m_currentTarget) {
      m_currentTargetSalvaged = true;
    } else {
      removeTimerRecord(record);
    }
  }
  unscheduleUpdateForTarget(target);
}

void CCScheduler::unscheduleUpdatesWithMinPriority(UpdateList& list, int minPriority) {
  for (UpdateEntry* entry = list.head; entry;) {
    UpdateEntry* next = entry->next;
    if (!entry->markedForDeletion && entry->priority >= minPriority) {
      unscheduleUpdateForTarget(entry->target);
    }
    entry = next;
  }
}

void CCScheduler::unscheduleAllWithMinPriority(int minPriority) {
  DeferredReleases::Scope hold(m_releases);
  for (TimerRecord* record = m_firstTimerRecord; record;) {
    TimerRecord* next = record->next;
    unscheduleAllForTarget(record->target);
    record = next;
  }
  if (minPriority < 0) {
    unscheduleUpdatesWithMinPriority(m_negativeUpdates, minPriority);
  }
  if (minPriority <= 0) {
    unscheduleUpdatesWithMinPriority(m_zeroUpdates, minPriority);
  }
  unscheduleUpdatesWithMinPriority(m_positiveUpdates, minPriority);
  for (CCSchedulerScriptHandlerEntry* entry : m_scriptEntries) {
    if (entry) {
      m_releases.release(entry);
    }
  }
  m_scriptEntries.clear();
  m_scriptEntriesHaveGaps = false;
  m_scriptEntryIds.clear();
}

void CCScheduler::unscheduleAll() { unscheduleAllWithMinPriority(INT_MIN); }

int CCScheduler::scheduleScriptFunc(int handler, float interval, bool paused) {
  CCSchedulerScriptHandlerEntry* entry =
      CCSchedulerScriptHandlerEntry::create(handler, interval, paused);
  entry->retain();
  m_scriptEntries.push_back(entry);
  m_scriptEntryIds.emplace(entry->getEntryId(), entry);
  return entry->getEntryId();
}

void CCScheduler::unscheduleScriptEntry(int entryId) {
  auto it = m_scriptEntryIds.find(entryId);
  if (it == m_scriptEntryIds.end()) {
    return;
  }
  it->second->markedForDeletion();
  m_scriptEntryIds.erase(it);
}

void CCScheduler::removeScriptEntry(size_t index) {
  CCSchedulerScriptHandlerEntry* entry = m_scriptEntries[index];
  m_scriptEntries[index] = nullptr;
  m_scriptEntriesHaveGaps = true;
  auto it = m_scriptEntryIds.find(entry->getEntryId());
  if (it != m_scriptEntryIds.end() && it->second == entry) {
    m_scriptEntryIds.erase(it);
  }
  entry->release();
}

void CCScheduler::pauseTarget(CCObject* target) {
  if (TimerRecord* record = findTimerRecord(target)) {
    record->paused = true;
  }
  auto it = m_updateTable.find(target);
  if (it != m_updateTable.end()) {
    it->second->paused = true;
  }
}

void CCScheduler::resumeTarget(CCObject* target) {
  if (TimerRecord* record = findTimerRecord(target)) {
    record->paused = false;
  }
  auto it = m_updateTable.find(target);
  if (it != m_updateTable.end()) {
    it->second->paused = false;
  }
}

void CCScheduler::update(float dt) {
  DeferredReleases::Scope hold(m_releases);
  ++m_frameSteps;
  m_updateLocked = true;
  if (m_timeScale != 1.0f) {
    dt *= m_timeScale;
  }

  // Per-frame updates. Removals are only marked while locked, so the
  // remembered successor stays valid. Each target is held through its
  // update, which may take away its last reference.
  for (UpdateList* list : {&m_negativeUpdates, &m_zeroUpdates, &m_positiveUpdates}) {
    for (UpdateEntry* entry = list->head; entry;) {
      UpdateEntry* next = entry->next;
      if (!entry->paused && !entry->markedForDeletion) {
        CCObject* target = entry->target;
        target->retain();
        target->scheduledUpdate(dt);
        m_releases.releaseHold(target);
      }
      entry = next;
    }
  }

  // Timers. The array count is read afresh before each timer: a timer that
  // removes itself or others moves the index back with the array.
  for (TimerRecord* record = m_firstTimerRecord; record;) {
    m_currentTarget = record;
    m_currentTargetSalvaged = false;
    if (!record->paused) {
      CCObject* target = record->timers->count > 0 ? record->target : nullptr;
      if (target) {
        target->retain();
      }
      for (record->timerIndex = 0; record->timerIndex < record->timers->count;
           ++record->timerIndex) {
        record->currentTimer = static_cast<CCTimer*>(record->timers->slots[record->timerIndex]);
        record->currentTimerSalvaged = false;
        record->currentTimer->update(dt);
        if (record->currentTimerSalvaged) {
          m_releases.release(record->currentTimer);
        }
        record->currentTimer = nullptr;
      }
      if (target) {
        m_releases.releaseHold(target);
      }
    }
    TimerRecord* next = record->next;
    if (m_currentTargetSalvaged && record->timers->count == 0) {
      removeTimerRecord(record);
    }
    record = next;
  }
  // No record is current any more: removals from script handlers below take
  // effect at once instead of waiting for a turn that has passed.
  m_currentTarget = nullptr;

  // Script entries, newest first. An entry is held during its step; one
  // marked for removal goes on its turn, its slot closed up at the end.
  for (size_t i = m_scriptEntries.size(); i > 0;) {
    --i;
    CCSchedulerScriptHandlerEntry* entry = m_scriptEntries[i];
    if (!entry) {
      continue;
    }
    if (entry->isMarkedForDeletion()) {
      removeScriptEntry(i);
    } else if (!entry->isPaused()) {
      entry->retain();
      entry->getTimer()->update(dt);
      entry->release();
      i = std::min(i, m_scriptEntries.size());
    }
  }
  if (m_scriptEntriesHaveGaps) {
    m_scriptEntries.erase(std::remove(m_scriptEntries.begin(), m_scriptEntries.end(), nullptr),
                          m_scriptEntries.end());
    m_scriptEntriesHaveGaps = false;
  }

  // Updates scheduled again at another priority during the step take it
  // from the next step on; then the ones unscheduled go.
  for (UpdateEntry* entry : m_movingUpdates) {
    entry->moving = false;
    if (!entry->markedForDeletion && entry->nextPriority != entry->priority) {
      unlinkUpdate(entry);
      entry->priority = entry->nextPriority;
      linkUpdate(entry);
    }
  }
  m_movingUpdates.clear();
  for (UpdateList* list : {&m_negativeUpdates, &m_zeroUpdates, &m_positiveUpdates}) {
    for (UpdateEntry* entry = list->head; entry;) {
      UpdateEntry* next = entry->next;
      if (entry->markedForDeletion) {
        m_updateTable.erase(entry->target);
        removeUpdateEntry(entry);
      }
      entry = next;
    }
  }

  m_updateLocked = false;
  m_currentTarget = nullptr;
}

}  // namespace gx
