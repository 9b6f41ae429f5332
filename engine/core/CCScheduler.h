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

class CCNode;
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
/// A target stays retained while it has timers or a per-frame update, except
/// by its own scheduler (`CCNode::getScheduler`) while the node is out of
/// play (`CCNode::isInPlay`: made ahead and never entered, or cleaned up):
/// such a node unschedules itself when it dies, so one the game no longer
/// holds goes with its updates. A node the scheduler lets go of lives on to
/// the end of the frame, whatever the call that unscheduled it. A target is
/// held while its callbacks run.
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

  /// The factor applied to every frame time; 1 means real time. A negative
  /// factor runs time backwards: actions play backwards, every-frame
  /// updates and timers of interval 0 run every frame with the negative
  /// time, and timers with an interval count it back (see `CCTimer`).
  float getTimeScale() const { return m_timeScale; }
  /// A factor that is not a finite number is refused with a log line and
  /// the old one kept: it would make every timer's time not a number.
  void setTimeScale(float timeScale);

  /// Schedules `callback` on `target` every `interval` seconds, `repeat` + 1
  /// times (`kCCRepeatForever` for ever), the first time after `delay`
  /// seconds. Scheduling a callback the target already has only sets its
  /// interval. A target's first timer takes `paused` for all its timers.
  /// The target's hold is settled for every timer scheduled: a timer given
  /// to a node out of play never holds it.
  void scheduleSelector(SEL_SCHEDULE callback, CCObject* target, float interval,
                        unsigned int repeat, float delay, bool paused);
  /// Removes the target's timer for `callback`; nothing for nulls or an
  /// unknown target.
  void unscheduleSelector(SEL_SCHEDULE callback, CCObject* target);
  /// Calls the target's `scheduledUpdate` every frame at `priority`
  /// (lower runs first). For a target already registered nothing changes.
  /// One unscheduled during the frame step takes this paused state at once
  /// and this priority from the next step: in this step it runs once at its
  /// old place, unless it ran already. A new target scheduled during the
  /// step runs in it only if its place is still ahead of the walk.
  void scheduleUpdateForTarget(CCObject* target, int priority, bool paused);
  void unscheduleUpdateForTarget(CCObject* target);
  /// The target's timers and its per-frame update.
  void unscheduleAllForTarget(CCObject* target);
  /// True while the target has timers or a per-frame update.
  bool isTargetScheduled(CCObject* target) const;
  /// The node came into play: its timers and update retain it from now on.
  void holdTarget(CCNode* target);
  /// The references of `target` this scheduler holds: one for its timers
  /// and one for its per-frame update while they retain it.
  unsigned int referencesTo(CCObject* target) const;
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
  /// The frame steps taken so far (calls of `update`), wrapping past the
  /// largest count: what moves with the game's frames and not with its
  /// drawing (a frame drawn again, a paused director's frames) reads it.
  unsigned int getFrameSteps() const { return m_frameSteps; }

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
    // Unscheduled during the frame step: skipped, and taken out of its list
    // and the table when the step ends, unless scheduled again meanwhile.
    bool markedForDeletion = false;
    // Scheduled again during the frame step: its priority from the next step.
    bool moving = false;
    int nextPriority = 0;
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
  /// Puts the entry into the list of its priority, after the others of it.
  void linkUpdate(UpdateEntry* entry);
  void unlinkUpdate(UpdateEntry* entry);
  void reviveUpdate(UpdateEntry* entry, int priority, bool paused);
  /// Takes or gives back the hold of a record or update entry on `target`
  /// (`held`) as its play asks; a node given back lives on to the end of
  /// the frame.
  void settleHold(bool& held, CCObject* target);
  void removeUpdateEntry(UpdateEntry* entry);
  /// Takes the script entry at `index` out (its slot is emptied until the
  /// pass ends) and releases it.
  void removeScriptEntry(std::size_t index);
  void unscheduleUpdatesWithMinPriority(UpdateList& list, int minPriority);

  float m_timeScale = 1.0f;
  unsigned int m_frameSteps = 0;
  UpdateList m_negativeUpdates;
  UpdateList m_zeroUpdates;
  UpdateList m_positiveUpdates;
  std::unordered_map<CCObject*, UpdateEntry*> m_updateTable;
  std::vector<UpdateEntry*> m_movingUpdates;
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
