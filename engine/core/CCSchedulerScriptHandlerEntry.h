#pragma once

#include "engine/core/CCScriptHandlerEntry.h"

namespace gx {

class CCTimer;

/// A script function scheduled on the scheduler (`scheduleScriptFunc`): the
/// entry owns the timer that fires the handler every interval.
class CCSchedulerScriptHandlerEntry : public CCScriptHandlerEntry {
 public:
  /// A new autoreleased entry whose own timer fires `handler` every
  /// `interval` seconds, starting from its second step.
  static CCSchedulerScriptHandlerEntry* create(int handler, float interval, bool paused);

  ~CCSchedulerScriptHandlerEntry() override;

  CCTimer* getTimer() const { return m_timer; }
  bool isPaused() const { return m_paused; }
  bool isMarkedForDeletion() const { return m_markedForDeletion; }
  /// Marks the entry for removal at the scheduler's next frame step.
  void markedForDeletion() { m_markedForDeletion = true; }

 private:
  CCSchedulerScriptHandlerEntry(int handler, float interval, bool paused);

  CCTimer* m_timer = nullptr;
  bool m_paused;
  bool m_markedForDeletion = false;
};

}  // namespace gx
