/*
 * Posts a task from a second thread to the main-thread queue and checks that an attached scheduler
 * runs it in update, on the test's own thread.
 */
#include <thread>

#include "KavelTest.h"
#include "engine/core/CCScheduler.h"
#include "engine/platform/linux/MainThreadPump.h"

namespace gx::test {
namespace {

class MainThreadPumpTest : public KavelTest {};

TEST_F(MainThreadPumpTest, TheSchedulersFrameRunsTasksPostedFromAnyThread) {
  auto* scheduler = new CCScheduler();
  MainThreadPump::attach(scheduler);
  std::vector<int> ran;
  std::thread worker([&ran] {
    MainThreadQueue::sharedQueue()->post([&ran] {
      ran.push_back(1);
      // Posted while the queue runs: waits for the next frame.
      MainThreadQueue::sharedQueue()->post([&ran] { ran.push_back(2); });
    });
  });
  // Once joined, the post is complete, so an empty `ran` proves that posting only queues the task.
  worker.join();
  EXPECT_TRUE(ran.empty());
  scheduler->update(1.0f / 60);
  EXPECT_EQ(ran, std::vector<int>{1});
  scheduler->update(1.0f / 60);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  // Detached while the scheduler is still alive, before its reference is given up.
  MainThreadPump::detach(scheduler);
  scheduler->release();
}

}  // namespace
}  // namespace gx::test
