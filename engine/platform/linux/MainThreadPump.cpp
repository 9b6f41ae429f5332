/*
 * Ties network transfers and posted tasks to the scheduler's frame update through one shared
 * object, which attach and detach both name as the target.
 */
#include "engine/platform/linux/MainThreadPump.h"

#include <climits>

#include "engine/core/CCScheduler.h"
#include "engine/platform/linux/HttpClient.h"
#include "engine/platform/linux/MainThreadQueue.h"

namespace gx {

namespace {
MainThreadPump* sharedPump() {
  static MainThreadPump* pump = new MainThreadPump();
  return pump;
}
}  // namespace

void MainThreadPump::attach(CCScheduler* scheduler) {
  if (scheduler) scheduler->scheduleUpdateForTarget(sharedPump(), INT_MIN, false);
}

void MainThreadPump::detach(CCScheduler* scheduler) {
  if (scheduler) scheduler->unscheduleUpdateForTarget(sharedPump());
}

// Transfers go first, so a task they post to the queue here still runs this frame.
void MainThreadPump::update(float /*dt*/) {
  HttpClient::sharedClient()->pump();
  MainThreadQueue::sharedQueue()->runPending();
}

}  // namespace gx
