#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"

namespace gx {

class CCActionManager;
class CCScheduler;

/// The single object that runs the game. It owns the scheduler that the
/// engine's timers and per-frame updates run on and the action manager that
/// steps every action, scheduled before every other per-frame update.
class CCDirector : public CCObject {
 public:
  /// The single director, created and initialised on first use.
  static CCDirector* sharedDirector();

  /// Unschedules everything and removes every action, releases what the
  /// director holds, pops the autorelease pool, purges the pool manager and
  /// forgets the shared director, so the next `sharedDirector` makes a new one.
  ~CCDirector() override;

  CCScheduler* getScheduler() const { return m_scheduler; }
  /// Retains the new scheduler and releases the old; nothing for the current one.
  void setScheduler(CCScheduler* scheduler);
  CCActionManager* getActionManager() const { return m_actionManager; }
  /// Retains the new manager and releases the old; nothing for the current one.
  void setActionManager(CCActionManager* actionManager);

  /// The window size in points: the GL view's design resolution size, zero
  /// while the director has no view.
  const CCSize& getWinSize() const { return m_winSizeInPoints; }

 private:
  CCDirector() = default;
  /// A new scheduler and action manager (its update scheduled first of all,
  /// not paused), and the first autorelease pool. Returns true.
  bool init();

  CCScheduler* m_scheduler = nullptr;
  CCActionManager* m_actionManager = nullptr;
  CCSize m_winSizeInPoints;
};

}  // namespace gx
