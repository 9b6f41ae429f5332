#pragma once

#include "engine/core/CCObject.h"

namespace gx {

class CCScheduler;

/// The single object that runs the game. It owns the scheduler that the
/// engine's timers and per-frame updates run on.
class CCDirector : public CCObject {
 public:
  /// The single director, created and initialised on first use.
  static CCDirector* sharedDirector();

  /// Releases what the director holds, pops the autorelease pool, purges the
  /// pool manager and forgets the shared director, so the next
  /// `sharedDirector` makes a new one.
  ~CCDirector() override;

  CCScheduler* getScheduler() const { return m_scheduler; }
  /// Retains the new scheduler and releases the old; nothing for the current one.
  void setScheduler(CCScheduler* scheduler);

 private:
  CCDirector() = default;
  /// A new scheduler, and the first autorelease pool. Returns true.
  bool init();

  CCScheduler* m_scheduler = nullptr;
};

}  // namespace gx
