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
  m_elapsed = -1;
  m_interval = seconds;
  return true;
}

bool CCTimer::initWithTarget(CCObject* target, SEL_SCHEDULE callback, float seconds,
                             unsigned int repeat, float delay) {
  m_target = target;
  m_selector = callback;
  m_elapsed = -1;
  m_interval = seconds;
  m_delay = delay;
  m_useDelay = delay > 0.0f;
  m_repeat = repeat;
  m_runForever = repeat == kCCRepeatForever;
  return true;
}

void CCTimer::fire(float elapsed) {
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

void CCTimer::update(float dt) {
  if (m_elapsed == -1) {
    m_elapsed = 0;
    m_timesExecuted = 0;
    return;
  }
  m_elapsed += dt;
  if (m_runForever && !m_useDelay) {
    if (m_elapsed >= m_interval) {
      fire(m_elapsed);
      m_elapsed = 0;
    }
    return;
  }
  if (m_useDelay) {
    if (m_elapsed >= m_delay) {
      fire(m_elapsed);
      m_elapsed = m_elapsed - m_delay;
      m_timesExecuted += 1;
      m_useDelay = false;
    }
  } else if (m_elapsed >= m_interval) {
    fire(m_elapsed);
    m_elapsed = 0;
    m_timesExecuted += 1;
  }
  if (!m_runForever && m_timesExecuted > m_repeat) {
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(m_selector, m_target);
  }
}

}  // namespace gx
