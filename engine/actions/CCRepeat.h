#pragma once

#include "engine/actions/CCActionInterval.h"

namespace gx {

/// Plays a finite-time action a number of times, each repetition an equal
/// share of the progress. Each repetition is finished (`update`(1), `stop`)
/// and restarted at its boundary, even when one frame crosses several; the
/// frame that crosses a boundary hands the new repetition its own progress.
/// A frame runs only the repetitions its progress covers, counted in whole
/// numbers, so a count in the millions of a repetition that takes no time
/// spreads over the frames of its duration. An instant action fires exactly
/// the requested number of times, all in the first update; a count of 0 is
/// done at once. A progress below 0 (an overshooting ease around the
/// repeat) carries the first repetition on before its own start; one of 1
/// or more ends every repetition, the last at its end, where the repeat
/// then holds; within 0..1, a repetition played back before its start
/// stands at its start. A call-back in a repetition that stops the repeat
/// and runs it again ends the update there: the new run counts every
/// repetition; one that stops the repeat itself ends it there too. One that
/// removes or stops the repeat's node lets the update run on: the node
/// stays its target to the end of the step.
class CCRepeat : public CCActionInterval {
 public:
  /// A repeat of `action` (retained) `times` times, autoreleased; null
  /// (logged) for a null action.
  static CCRepeat* create(CCFiniteTimeAction* action, unsigned int times);

  ~CCRepeat() override;

  CCFiniteTimeAction* getInnerAction() const { return m_innerAction; }
  /// The requested number of repetitions.
  unsigned int getTimes() const { return m_times; }

  /// A repeat of a copy of the inner action, the same count.
  CCObject* copyWithZone(CCZone* zone) override;
  /// True once every repetition is counted.
  bool isDone() override;
  void startWithTarget(CCNode* target) override;
  void stop() override;
  void forgetTarget(CCNode* node) override;
  void update(float t) override;
  /// A repeat of the inner action's reverse, the same count, autoreleased;
  /// null (logged) when the inner action has no reverse.
  CCFiniteTimeAction* reverse() override;
  /// True when it repeats at least once an action that takes time.
  bool takesTime() override { return m_times > 0 && m_innerAction->takesTime(); }

 private:
  CCRepeat() = default;
  /// Takes over one reference to `action`.
  void initWithOwnedAction(CCFiniteTimeAction* action, unsigned int times);
  /// Ends the current repetition and counts it; the next one is started
  /// unless it was the last. False, with nothing counted, when a call-back
  /// in its last update ran this repeat again (its start count is no longer
  /// `run`: the new run is left as it started) or stopped it.
  bool finishRepetition(unsigned int run);

  unsigned int m_times = 0;
  unsigned int m_total = 0;
  bool m_actionInstant = false;
  CCFiniteTimeAction* m_innerAction = nullptr;
};

/// Restarts an interval action every time it finishes, carrying the time
/// beyond its end into the next pass. Never done: it ends when removed, and
/// removing it does not stop the inner action.
class CCRepeatForever : public CCActionInterval {
 public:
  /// A repeat-forever of `action` (retained), autoreleased; null (logged)
  /// for a null action.
  static CCRepeatForever* create(CCActionInterval* action);

  ~CCRepeatForever() override;

  CCActionInterval* getInnerAction() const { return m_innerAction; }

  CCObject* copyWithZone(CCZone* zone) override;
  bool isDone() override;
  void startWithTarget(CCNode* target) override;
  void step(float dt) override;
  void forgetTarget(CCNode* node) override;
  /// The inner action's duration.
  float getDuration() override;
  /// A repeat-forever of the inner action's reverse, autoreleased; null
  /// (logged) when it has none.
  CCFiniteTimeAction* reverse() override;
  /// Moves the inner action.
  void setElapse(float elapsed) override;

 private:
  CCRepeatForever() = default;

  CCActionInterval* m_innerAction = nullptr;
};

}  // namespace gx
