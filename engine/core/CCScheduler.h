#pragma once

#include <climits>
#include <cstddef>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/CCObject.h"
#include "engine/core/CCTimer.h"
#include "engine/core/DeferredReleases.h"

namespace gx {

class CCSchedulerScriptHandlerEntry;
struct ccArray;

/// The engine's clock-driven dispatcher, stepped once per frame by the
/// director. It drives three kinds of work:
/// - per-frame updates: a target's `scheduledUpdate` (its `update`, and a
///   node's update script handler) every frame, in ascending priority
///   (equal priorities in order of registration);
/// - timers: callbacks of a target fired after an interval, a number of
///   times, optionally after a delay;
/// - script schedule entries: script handlers fired every interval.
/// A node is not retained by its own scheduler (`CCNode::getScheduler`): it
/// unschedules itself when it dies, so a node the game no longer holds goes
/// with its updates. Any other target stays retained while it has timers or
/// a per-frame update. A target is held while its callbacks run.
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
  /// (lower runs first). For a target already registered nothing changes;
  /// one unscheduled during the frame step is registered anew with this
  /// priority and paused state, as a new target is (it runs in this step
  /// only if its place is still ahead of the walk).
  void scheduleUpdateForTarget(CCObject* target, int priority, bool paused);
  void unscheduleUpdateForTarget(CCObject* target);
  /// The target's timers and its per-frame update.
  void unscheduleAllForTarget(CCObject* target);
  /// True while the target has timers or a per-frame update.
  bool isTargetScheduled(CCObject* target) const;
  /// Every timer of every target (with the per-frame update of each such
  /// target), the per-frame updates with at least `minPriority`, and every
  /// script entry.
  void unscheduleAllWithMinPriority(int minPriority);
  void unscheduleAll();

  /// Fires the script `handler` every `interval` seconds; returns the id of
  /// the new entry, to be given to `unscheduleScriptEntry`.
  int scheduleScriptFunc(int handler, float interval, bool paused);
  /// Removes the entry on its next turn in a frame step; an unknown id
  /// changes nothing.
  void unscheduleScriptEntry(int entryId);

  /// Pauses or resumes the target's timers and per-frame update.
  void pauseTarget(CCObject* target);
  void resumeTarget(CCObject* target);

  /// The frame step with the frame time `dt` in seconds.
  void update(float dt) override;

 private:
  struct UpdateList;
  struct UpdateEntry {
    UpdateEntry* prev = nullptr;
    UpdateEntry* next = nullptr;
    UpdateList* list = nullptr;
    CCObject* target = nullptr;
    int priority = 0;
    bool paused = false;
    bool held = false;
    // Unscheduled during the frame step: out of the table, skipped, and
    // taken out of its list when the step ends.
    bool markedForDeletion = false;
  };
  /// The first and last entries of one priority; a list holds each
  /// priority's entries side by side.
  struct PriorityRun {
    UpdateEntry* first = nullptr;
    UpdateEntry* last = nullptr;
  };
  struct UpdateList {
    UpdateEntry* head = nullptr;
    UpdateEntry* tail = nullptr;
    std::map<int, PriorityRun> runs;
  };
  struct TimerRecord {
    ccArray* timers = nullptr;
    CCObject* target = nullptr;
    unsigned int timerIndex = 0;
    CCTimer* currentTimer = nullptr;
    bool currentTimerSalvaged = false;
    bool paused = false;
    bool held = false;
    TimerRecord* prev = nullptr;
    TimerRecord* next = nullptr;
  };

  TimerRecord* findTimerRecord(CCObject* target) const;
  void removeTimerRecord(TimerRecord* record);
  /// Lets the scheduler's timers of `record` go.
  void releaseTimers(TimerRecord* record);
  void insertUpdate(UpdateList& list, CCObject* target, int priority, bool paused);
  void removeUpdateEntry(UpdateEntry* entry);
  /// Takes the script entry at `index` out (its slot is emptied until the
  /// pass ends) and releases it.
  void removeScriptEntry(std::size_t index);
  void unscheduleUpdatesWithMinPriority(UpdateList& list, int minPriority);

  float m_timeScale = 1.0f;
  UpdateList m_negativeUpdates;
  UpdateList m_zeroUpdates;
  UpdateList m_positiveUpdates;
  std::unordered_map<CCObject*, UpdateEntry*> m_updateTable;
  std::unordered_map<CCObject*, TimerRecord*> m_timerTable;
  TimerRecord* m_firstTimerRecord = nullptr;
  TimerRecord* m_lastTimerRecord = nullptr;
  TimerRecord* m_currentTarget = nullptr;
  bool m_currentTargetSalvaged = false;
  bool m_updateLocked = false;
  // Script entries in the order of scheduling; slots emptied during a pass
  // are closed up when it ends.
  std::vector<CCSchedulerScriptHandlerEntry*> m_scriptEntries;
  bool m_scriptEntriesHaveGaps = false;
  // The entries not yet unscheduled, by id.
  std::unordered_map<int, CCSchedulerScriptHandlerEntry*> m_scriptEntryIds;
  // Timers, targets and held targets let go of are released once the
  // lists are whole again.
  DeferredReleases m_releases;
};

}  // namespace gx
