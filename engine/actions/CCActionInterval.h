#pragma once

#include "engine/actions/CCFiniteTimeAction.h"

namespace gx {

/// An action that runs over its duration: `step` turns frame times into a
/// progress from 0 to 1 and hands it to `update`. The frame time of the
/// first step after a start is not counted, so the start state (progress 0)
/// shows in that frame and progress 1 comes after the duration of later
/// frames. A negative frame time (a `CCSpeed` below 0) takes the time back:
/// the progress goes back to 0 and holds there while the time runs below
/// the start, until later frames bring it back. Subclasses capture start values in
/// `startWithTarget` and apply a progress in `update`.
class CCActionInterval : public CCFiniteTimeAction {
 public:
  /// A plain interval action (it changes nothing), autoreleased.
  static CCActionInterval* create(float duration);

  /// Stores the duration (the smallest positive float for 0), elapsed 0,
  /// first tick pending. Returns true.
  bool initWithDuration(float duration);
  float getElapsed() const { return m_elapsed; }

  CCObject* copyWithZone(CCZone* zone) override;
  /// True once the elapsed time reaches the duration.
  bool isDone() override;
  /// Starts as `CCAction` does, with elapsed 0 and the first tick pending.
  void startWithTarget(CCNode* target) override;
  void step(float dt) override;
  /// Null: a plain interval action has no reverse.
  CCFiniteTimeAction* reverse() override;
  /// Moves the action to `elapsed` seconds (clamped to the duration; nothing
  /// for a negative time) without applying it; the next step adds its frame
  /// time to this.
  virtual void setElapse(float elapsed);

  /// Answered by every interval action; the base ignores the rate and answers 0.
  virtual void setAmplitudeRate(float rate);
  virtual float getAmplitudeRate();

 protected:
  CCActionInterval() = default;

  float m_elapsed = 0;
  bool m_firstTick = true;
};

}  // namespace gx
