#pragma once

#include <climits>
#include <unordered_map>

#include "engine/core/CCObject.h"
#include "engine/core/CCTimer.h"

namespace gx {

class CCArray;
struct ccArray;

/// The engine's clock-driven dispatcher, stepped once per frame by the
/// director. It drives three kinds of work:
/// - per-frame updates: a target's `scheduledUpdate` (its `update`, and a
///   node's update script handler) every frame, in ascending priority
///   (equal priorities in order of registration);
/// - timers: callbacks of a target fired after an interval, a number of
///   times, optionally after a delay;
/// - script schedule entries: script handlers fired every interval.
/// A target stays retained while it has timers or a per-frame update.
///
/// Callbacks may schedule and unschedule anything, themselves included,
/// during the frame step: removals of per-frame updates are deferred to the
/// end of the step, a timer removed during its own step lives until the step
/// returns, and a script entry removed during the pass is never touched
/// again. Main thread only.
class CCScheduler : public CCObject {
 public:
  CCScheduler();
  /// `unscheduleAll`, then the script entries are released.
  ~CCScheduler() override;

  /// The factor applied to every frame time; 1 means real time.
  float getTimeScale() const { return m_timeScale; }
  /// A factor that is not a finite number is refused with a log line and
  /// the old one kept: it would make every timer's time not a number.
  void setTimeScale(float timeScale);

  /// Schedules `callback` on `target` every `interval` seconds, `repeat` + 1
  /// times (`kCCRepeatForever` for ever), the first time after `delay`
  /// seconds. Scheduling a callback the target already has only sets its
  /// interval. A target's first timer takes `paused` for all its timers.
  void scheduleSelector(SEL_SCHEDULE callback, CCObject* target, float interval,
                        unsigned int repeat, float delay, bool paused);
  /// Removes the target's timer for `callback`; nothing for nulls or an
  /// unknown target.
  void unscheduleSelector(SEL_SCHEDULE callback, CCObject* target);
  /// Calls the target's `scheduledUpdate` every frame at `priority`
  /// (lower runs first). For a target already registered only a pending
  /// removal is cancelled: priority and paused stay.
  void scheduleUpdateForTarget(CCObject* target, int priority, bool paused);
  void unscheduleUpdateForTarget(CCObject* target);
  /// The target's timers and its per-frame update.
  void unscheduleAllForTarget(CCObject* target);
  /// The references of `target` this scheduler holds: one while it has
  /// timers, one while it has a per-frame update (until its entry goes).
  unsigned int referencesTo(CCObject* target) const;
  /// Every timer of every target (with the per-frame update of each such
  /// target), the per-frame updates with at least `minPriority`, and every
  /// script entry.
  void unscheduleAllWithMinPriority(int minPriority);
  void unscheduleAll();

  /// Fires the script `handler` every `interval` seconds; returns the id of
  /// the new entry, to be given to `unscheduleScriptEntry`.
  int scheduleScriptFunc(int handler, float interval, bool paused);
  /// Removes the entry at the next frame step; an unknown id changes nothing.
  void unscheduleScriptEntry(int entryId);

  /// Pauses or resumes the target's timers and per-frame update.
  void pauseTarget(CCObject* target);
  void resumeTarget(CCObject* target);

  /// The frame step with the frame time `dt` in seconds.
  void update(float dt) override;

 private:
  struct UpdateEntry {
    UpdateEntry* prev = nullptr;
    UpdateEntry* next = nullptr;
    CCObject* target = nullptr;
    int priority = 0;
    bool paused = false;
    bool markedForDeletion = false;
  };
  struct UpdateList {
    UpdateEntry* head = nullptr;
    UpdateEntry* tail = nullptr;
  };
  struct UpdateRecord {
    UpdateList* list = nullptr;
    UpdateEntry* entry = nullptr;
  };
  struct TimerRecord {
    ccArray* timers = nullptr;
    CCObject* target = nullptr;
    unsigned int timerIndex = 0;
    CCTimer* currentTimer = nullptr;
    bool currentTimerSalvaged = false;
    bool paused = false;
    TimerRecord* prev = nullptr;
    TimerRecord* next = nullptr;
  };

  TimerRecord* findTimerRecord(CCObject* target) const;
  void removeTimerRecord(TimerRecord* record);
  void insertUpdate(UpdateList& list, CCObject* target, int priority, bool paused);
  void removeUpdateEntry(UpdateEntry* entry);
  void unscheduleUpdatesWithMinPriority(UpdateList& list, int minPriority);

  float m_timeScale = 1.0f;
  UpdateList m_negativeUpdates;
  UpdateList m_zeroUpdates;
  UpdateList m_positiveUpdates;
  std::unordered_map<CCObject*, UpdateRecord> m_updateTable;
  std::unordered_map<CCObject*, TimerRecord*> m_timerTable;
  TimerRecord* m_firstTimerRecord = nullptr;
  TimerRecord* m_lastTimerRecord = nullptr;
  TimerRecord* m_currentTarget = nullptr;
  bool m_currentTargetSalvaged = false;
  bool m_updateLocked = false;
  CCArray* m_scriptEntries = nullptr;
};

}  // namespace gx
