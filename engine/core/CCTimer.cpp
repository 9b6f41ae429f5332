#include "engine/core/CCTimer.h"

#include "engine/core/CCDirector.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"

namespace gx {

CCTimer* CCTimer::timerWithScriptHandler(int handler, float seconds) {
  CCTimer* timer = new CCTimer();
  timer->initWithScriptHandler(handler, seconds);
  timer->autorelease();
  return timer;
}

bool CCTimer::initWithScriptHandler(int handler, float seconds) {
  m_scriptHandler = handler;
  m_elapsed = 0;
  m_started = false;
  m_interval = seconds;
  return true;
}

bool CCTimer::initWithTarget(CCObject* target, SEL_SCHEDULE callback, float seconds,
                             unsigned int repeat, float delay) {
  m_target = target;
  m_selector = callback;
  m_elapsed = 0;
  m_started = false;
  m_interval = seconds;
  m_delay = delay;
  m_useDelay = delay > 0.0f;
  m_repeat = repeat;
  m_runForever = repeat == kCCRepeatForever;
  return true;
}

void CCTimer::fire() {
  const float elapsed = static_cast<float>(m_elapsed);
  if (m_target && m_selector) {
    (m_target->*m_selector)(elapsed);
  }
  if (m_scriptHandler) {
    if (CCScriptEngineProtocol* engine =
            CCScriptEngineManager::sharedManager()->getScriptEngine()) {
      engine->fireScheduleEvent(m_scriptHandler, elapsed, nullptr);
    }
  }
}

bool CCTimer::reached(float due) const {
  // Each frame time is a float within 2^-24 of the time it measures, and so
  // are its product with the time scale and `due`; the double sum adds next
  // to nothing. Frames that together span exactly `due` may thus sum to less
  // by up to 3 x 2^-24 of it, counted from where the clock last went to 0:
  // the start, the last firing, or the end of the delay. A margin of 2^-21
  // of `due` covers that more than twice and stays far below one frame: it
  // reaches one only for a `due` of 2 million frames.
  return m_elapsed >= due - margin(due);
}

double CCTimer::margin(float due) { return static_cast<double>(due) * 0x1p-21; }

bool CCTimer::intervalOver() const { return m_interval <= 0 || reached(m_interval); }

void CCTimer::update(float dt) {
  if (!m_started) {
    m_started = true;
    m_elapsed = 0;
    m_timesExecuted = 0;
    return;
  }
  m_elapsed += dt;
  if (m_runForever && !m_useDelay) {
    if (intervalOver()) {
      fire();
      m_elapsed = 0;
    }
    return;
  }
  if (m_useDelay) {
    if (reached(m_delay)) {
      fire();
      // The count goes on from the delay's end with the overshoot. A sum
      // within the margin of the delay, short or over, has reached it
      // exactly: its difference is the rounding of the delay's many frames,
      // not time, and kept it would make the first interval a frame late
      // (short) or early (over, where the interval ends just after a frame).
      const double overshoot = m_elapsed - m_delay;
      m_elapsed = overshoot > margin(m_delay) ? overshoot : 0.0;
      m_timesExecuted += 1;
      m_useDelay = false;
    }
  } else if (intervalOver()) {
    fire();
    m_elapsed = 0;
    m_timesExecuted += 1;
  }
  if (!m_runForever && m_timesExecuted > m_repeat) {
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(m_selector, m_target);
  }
}

}  // namespace gx
