/*
 * Couples a script handler id with a timer that the entry keeps alive: construction passes both
 * on, and destruction gives both back.
 */
#include "engine/core/CCSchedulerScriptHandlerEntry.h"

#include "engine/core/CCTimer.h"

namespace gx {

CCSchedulerScriptHandlerEntry* CCSchedulerScriptHandlerEntry::create(int handler, float interval,
                                                                     bool paused) {
  CCSchedulerScriptHandlerEntry* entry =
      new CCSchedulerScriptHandlerEntry(handler, interval, paused);
  entry->autorelease();
  return entry;
}

CCSchedulerScriptHandlerEntry::CCSchedulerScriptHandlerEntry(int handler, float interval,
                                                             bool paused)
    : CCScriptHandlerEntry(handler), m_paused(paused) {
  m_timer = CCTimer::timerWithScriptHandler(handler, interval);
  // The entry's own reference, given back once in the destructor.
  m_timer->retain();
}

// Runs before the base destructor, so the timer reference goes before the handler id is released.
CCSchedulerScriptHandlerEntry::~CCSchedulerScriptHandlerEntry() { m_timer->release(); }

}  // namespace gx
