#include "engine/core/CCScheduler.h"

#include <cmath>

#include "engine/core/CCArray.h"
#include "engine/core/CCSchedulerScriptHandlerEntry.h"
#include "engine/core/ccArray.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCScheduler::CCScheduler() = default;

CCScheduler::~CCScheduler() {
  unscheduleAll();
  if (m_scriptEntries) {
    m_scriptEntries->release();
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

void CCScheduler::removeTimerRecord(TimerRecord* record) {
  ccArrayFree(record->timers);
  m_timerTable.erase(record->target);
  (record->prev ? record->prev->next : m_firstTimerRecord) = record->next;
  (record->next ? record->next->prev : m_lastTimerRecord) = record->prev;
  CCObject* target = record->target;
  delete record;
  if (target) {
    target->release();
  }
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE callback, CCObject* target, float interval,
                                   unsigned int repeat, float delay, bool paused) {
  TimerRecord* record = findTimerRecord(target);
  if (!record) {
    record = new TimerRecord();
    record->target = target;
    if (target) {
      target->retain();
    }
    record->paused = paused;
    m_timerTable.emplace(target, record);
    record->prev = m_lastTimerRecord;
    (m_lastTimerRecord ? m_lastTimerRecord->next : m_firstTimerRecord) = record;
    m_lastTimerRecord = record;
  }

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
  for (unsigned int i = 0; i < record->timers->count; ++i) {
    CCTimer* timer = static_cast<CCTimer*>(record->timers->slots[i]);
    if (timer->getSelector() != callback) {
      continue;
    }
    if (timer == record->currentTimer && !record->currentTimerSalvaged) {
      timer->retain();
      record->currentTimerSalvaged = true;
    }
    ccArrayRemoveObjectAtIndex(record->timers, i, true);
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

void CCScheduler::insertUpdate(UpdateList& list, CCObject* target, int priority, bool paused) {
  UpdateEntry* entry = new UpdateEntry();
  entry->target = target;
  entry->priority = priority;
  entry->paused = paused;

  // Before the first entry of a greater priority, so equal priorities keep
  // the order of registration. Searched from the tail: registrations mostly
  // land at the end.
  UpdateEntry* after = list.tail;
  while (after && after->priority > priority) {
    after = after->prev;
  }
  entry->prev = after;
  entry->next = after ? after->next : list.head;
  (entry->next ? entry->next->prev : list.tail) = entry;
  (after ? after->next : list.head) = entry;

  UpdateRecord& record = m_updateTable[target];
  record.list = &list;
  record.entry = entry;
  target->retain();
}

void CCScheduler::scheduleUpdateForTarget(CCObject* target, int priority, bool paused) {
  auto it = m_updateTable.find(target);
  if (it != m_updateTable.end()) {
    it->second.entry->markedForDeletion = false;
    return;
  }
  if (priority == 0) {
    insertUpdate(m_zeroUpdates, target, priority, paused);
  } else if (priority < 0) {
    insertUpdate(m_negativeUpdates, target, priority, paused);
  } else {
    insertUpdate(m_positiveUpdates, target, priority, paused);
  }
}

void CCScheduler::removeUpdateEntry(UpdateEntry* entry) {
  auto it = m_updateTable.find(entry->target);
  UpdateList& list = *it->second.list;
  (entry->prev ? entry->prev->next : list.head) = entry->next;
  (entry->next ? entry->next->prev : list.tail) = entry->prev;
  CCObject* target = entry->target;
  delete entry;
  m_updateTable.erase(it);
  target->release();
}

void CCScheduler::unscheduleUpdateForTarget(CCObject* target) {
  if (!target) {
    return;
  }
  auto it = m_updateTable.find(target);
  if (it == m_updateTable.end()) {
    return;
  }
  if (m_updateLocked) {
    it->second.entry->markedForDeletion = true;
  } else {
    removeUpdateEntry(it->second.entry);
  }
}

unsigned int CCScheduler::referencesTo(CCObject* target) const {
  return static_cast<unsigned int>(m_timerTable.count(target) + m_updateTable.count(target));
}

void CCScheduler::unscheduleAllForTarget(CCObject* target) {
  if (!target) {
    return;
  }
  if (TimerRecord* record = findTimerRecord(target)) {
    if (record->timers) {
      if (record->currentTimer && !record->currentTimerSalvaged &&
          ccArrayContainsObject(record->timers, record->currentTimer)) {
        record->currentTimer->retain();
        record->currentTimerSalvaged = true;
      }
      ccArrayRemoveAllObjects(record->timers);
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
    if (entry->priority >= minPriority) {
      unscheduleUpdateForTarget(entry->target);
    }
    entry = next;
  }
}

void CCScheduler::unscheduleAllWithMinPriority(int minPriority) {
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
  if (m_scriptEntries) {
    m_scriptEntries->removeAllObjects();
  }
}

void CCScheduler::unscheduleAll() { unscheduleAllWithMinPriority(INT_MIN); }

int CCScheduler::scheduleScriptFunc(int handler, float interval, bool paused) {
  CCSchedulerScriptHandlerEntry* entry =
      CCSchedulerScriptHandlerEntry::create(handler, interval, paused);
  if (!m_scriptEntries) {
    m_scriptEntries = CCArray::createWithCapacity(20);
    m_scriptEntries->retain();
  }
  m_scriptEntries->addObject(entry);
  return entry->getEntryId();
}

void CCScheduler::unscheduleScriptEntry(int entryId) {
  if (!m_scriptEntries) {
    return;
  }
  ccArray* entries = m_scriptEntries->data();
  for (unsigned int i = entries->count; i > 0; --i) {
    auto* entry = static_cast<CCSchedulerScriptHandlerEntry*>(entries->slots[i - 1]);
    if (entry->getEntryId() == entryId) {
      entry->markedForDeletion();
      return;
    }
  }
}

void CCScheduler::pauseTarget(CCObject* target) {
  if (TimerRecord* record = findTimerRecord(target)) {
    record->paused = true;
  }
  auto it = m_updateTable.find(target);
  if (it != m_updateTable.end()) {
    it->second.entry->paused = true;
  }
}

void CCScheduler::resumeTarget(CCObject* target) {
  if (TimerRecord* record = findTimerRecord(target)) {
    record->paused = false;
  }
  auto it = m_updateTable.find(target);
  if (it != m_updateTable.end()) {
    it->second.entry->paused = false;
  }
}

void CCScheduler::update(float dt) {
  m_updateLocked = true;
  if (m_timeScale != 1.0f) {
    dt *= m_timeScale;
  }

  // Per-frame updates. Removals are only marked while locked, so the
  // remembered successor stays valid.
  for (UpdateList* list : {&m_negativeUpdates, &m_zeroUpdates, &m_positiveUpdates}) {
    for (UpdateEntry* entry = list->head; entry;) {
      UpdateEntry* next = entry->next;
      if (!entry->paused && !entry->markedForDeletion) {
        entry->target->scheduledUpdate(dt);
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
      for (record->timerIndex = 0; record->timerIndex < record->timers->count;
           ++record->timerIndex) {
        record->currentTimer = static_cast<CCTimer*>(record->timers->slots[record->timerIndex]);
        record->currentTimerSalvaged = false;
        record->currentTimer->update(dt);
        if (record->currentTimerSalvaged) {
          record->currentTimer->release();
        }
        record->currentTimer = nullptr;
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

  // Script entries, newest first. An entry is held during its step, and the
  // index is brought back within the array when the step removed entries.
  if (m_scriptEntries) {
    ccArray* entries = m_scriptEntries->data();
    for (unsigned int i = entries->count; i > 0;) {
      --i;
      auto* entry = static_cast<CCSchedulerScriptHandlerEntry*>(entries->slots[i]);
      if (entry->isMarkedForDeletion()) {
        ccArrayRemoveObjectAtIndex(entries, i, true);
      } else if (!entry->isPaused()) {
        entry->retain();
        entry->getTimer()->update(dt);
        entry->release();
        if (i > entries->count) {
          i = entries->count;
        }
      }
    }
  }

  for (UpdateList* list : {&m_negativeUpdates, &m_zeroUpdates, &m_positiveUpdates}) {
    for (UpdateEntry* entry = list->head; entry;) {
      UpdateEntry* next = entry->next;
      if (entry->markedForDeletion) {
        removeUpdateEntry(entry);
      }
      entry = next;
    }
  }

  m_updateLocked = false;
  m_currentTarget = nullptr;
}

}  // namespace gx
