#pragma once

#include "engine/core/CCObject.h"

namespace gx {

class CCScheduler;

/// Once per frame, runs the main-thread queue and moves the HTTP client's
/// transfers on (so their completions run on the main thread).
class MainThreadPump : public CCObject {
 public:
  /// Schedules the shared pump for every frame of `scheduler`, before other
  /// updates. Attaching again does nothing.
  static void attach(CCScheduler* scheduler);
  static void detach(CCScheduler* scheduler);

  void update(float dt) override;
};

}  // namespace gx
