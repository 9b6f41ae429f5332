#pragma once

#include "engine/core/CCObject.h"

namespace gx {

/// A member operation of a scheduled target, called with the elapsed seconds.
typedef void (CCObject::*SEL_SCHEDULE)(float);

/// Repeat count meaning "fire forever" (-2 read as unsigned).
constexpr unsigned int kCCRepeatForever = 0xFFFFFFFEu;

/// Fires a target's callback, a script handler, or both, after an interval,
/// a number of times, optionally after an initial delay. The scheduler owns
/// the timers of its targets; a script schedule entry owns its own timer.
class CCTimer : public CCObject {
 public:
  /// A new autoreleased timer that fires the script `handler` every
  /// `seconds`, with no target and no callback.
  static CCTimer* timerWithScriptHandler(int handler, float seconds);

  CCTimer() = default;

  /// Prepares the timer for a script handler; the next step only starts the
  /// clock. Returns true.
  bool initWithScriptHandler(int handler, float seconds);
  /// Prepares the timer to call `callback` on `target`: it fires `repeat`
  /// + 1 times (forever for `kCCRepeatForever`), the first time after
  /// `delay` seconds when `delay` is above 0, then every `seconds`.
  bool initWithTarget(CCObject* target, SEL_SCHEDULE callback, float seconds, unsigned int repeat,
                      float delay);

  float getInterval() const { return m_interval; }
  void setInterval(float interval) { m_interval = interval; }
  SEL_SCHEDULE getSelector() const { return m_selector; }
  int getScriptHandler() const { return m_scriptHandler; }

  /// One step by the frame time `dt`: the first step after initialisation
  /// only starts the clock; later steps fire when due. A timer with an
  /// interval of 0 (or less) is due every step, with that step's time
  /// whatever its sign, so it runs on while a negative time scale plays time
  /// backwards; one with an interval counts a negative time back and fires
  /// again once that time is made up. A finite timer with a target asks the
  /// director's scheduler to unschedule it once it has fired for the last
  /// time.
  void update(float dt) override;

 private:
  // Calls the callback and the script handler with the elapsed time.
  void fire();
  // Whether the time counted has reached `due` seconds, allowing for the
  // rounding of the float frame times it was summed from.
  bool reached(float due) const;
  // Whether the interval is over: every step for an interval of 0 or less.
  bool intervalOver() const;
  // How far the time counted toward `due` may lie from it by rounding alone.
  static double margin(float due);

  CCObject* m_target = nullptr;
  // Summed in double so that no step is lost to the rounding of the sum.
  // It may be negative (a negative time scale).
  double m_elapsed = 0;
  // False until the first step, which only starts the clock.
  bool m_started = false;
  bool m_runForever = false;
  bool m_useDelay = false;
  unsigned int m_timesExecuted = 0;
  unsigned int m_repeat = 0;
  float m_delay = 0;
  float m_interval = 0;
  SEL_SCHEDULE m_selector = nullptr;
  int m_scriptHandler = 0;
};

}  // namespace gx
