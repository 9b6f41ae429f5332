// The giving-back thread: purges run there, never on the asking thread; a
// request during a purge makes exactly one more after it; stop waits for
// the purge under way and drops one not begun; a purge on the calling
// thread comes after the one under way, never beside it; a thread that
// cannot start makes the purge run on the asking thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/linux/HeapPurger.h"
#include "support/NoRoomForThreads.h"

namespace gx::test {
namespace {

// Bounds every wait here, so a fault fails the test instead of hanging it.
constexpr std::chrono::seconds kPatience{10};

// A purge that records where it ran and, while held, waits to be let go.
class HeldPurge {
 public:
  void operator()() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_threads.push_back(std::this_thread::get_id());
    ++m_started;
    m_changed.notify_all();
    m_changed.wait_for(lock, kPatience, [this] { return !m_held; });
  }
  void hold() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held = true;
  }
  void letGo() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held = false;
    m_changed.notify_all();
  }
  // Waits until `count` purges have started; false after the patience.
  bool waitForStarts(int count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, kPatience, [&] { return m_started >= count; });
  }
  int started() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_held = false;
  int m_started = 0;
  std::vector<std::thread::id> m_threads;
};

bool waitUntilIdle(const HeapPurger& purger) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (purger.busy()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(HeapPurgerTest, ARequestPurgesOnAnotherThreadAndIsBusyUntilTheEnd) {
  HeldPurge purge;
  HeapPurger purger([&] { purge(); });
  EXPECT_FALSE(purger.busy());
  purge.hold();
  purger.request();
  EXPECT_TRUE(purger.busy()) << "asked for and not begun";
  ASSERT_TRUE(purge.waitForStarts(1));
  EXPECT_TRUE(purger.busy()) << "running";
  purge.letGo();
  ASSERT_TRUE(waitUntilIdle(purger));
  ASSERT_EQ(purge.threads().size(), 1u);
  EXPECT_NE(purge.threads()[0], std::this_thread::get_id());
}

// Requests made while a purge runs, and the purges they make after it: the
// running one may have passed what was freed meanwhile, so at least one
// more; a single one covers any number of them.
TEST(HeapPurgerTest, RequestsDuringAPurgeMakeOneMoreAfterIt) {
  for (const int requests : {1, 3}) {
    SCOPED_TRACE(requests);
    HeldPurge purge;
    HeapPurger purger([&] { purge(); });
    purge.hold();
    purger.request();
    ASSERT_TRUE(purge.waitForStarts(1));
    for (int i = 0; i < requests; ++i) purger.request();
    EXPECT_EQ(purge.started(), 1) << "a purge began while one ran";
    purge.letGo();
    ASSERT_TRUE(waitUntilIdle(purger));
    EXPECT_EQ(purge.started(), 2);
  }
}

TEST(HeapPurgerTest, StopWaitsForThePurgeUnderWayDropsTheNextAndALaterRequestStartsAgain) {
  HeldPurge purge;
  HeapPurger purger([&] { purge(); });
  purge.hold();
  purger.request();
  ASSERT_TRUE(purge.waitForStarts(1));
  purger.request();
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    purge.letGo();
  });
  purger.stop();
  EXPECT_FALSE(purger.busy()) << "stop returned before the purge under way ended";
  letGo.join();
  EXPECT_EQ(purge.started(), 1) << "the purge asked for during the one under way still ran";
  purger.request();
  ASSERT_TRUE(purge.waitForStarts(2)) << "no purge after a stop";
  ASSERT_TRUE(waitUntilIdle(purger));
}

// The heap skips an arena that another thread is purging, so a purge here
// that overlapped the thread's would return with what was just freed still
// held: it waits for the one under way, runs on the calling thread, and
// covers a request not yet begun.
TEST(HeapPurgerTest, APurgeHereWaitsForThePurgeUnderWayAndCoversARequestNotBegun) {
  HeldPurge purge;
  HeapPurger purger([&] { purge(); });
  purge.hold();
  purger.request();
  ASSERT_TRUE(purge.waitForStarts(1));
  purger.request();
  std::thread::id hereThread;
  std::thread here([&] {
    hereThread = std::this_thread::get_id();
    purger.purgeHere();
  });
  // The purge here has taken the request over once none is pending; it
  // then waits for the thread's, however late its thread was scheduled.
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (purger.requestPending() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(purger.requestPending()) << "the purge here never took the request over";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(purge.started(), 1) << "a purge here began while the thread's ran";
  purge.letGo();
  here.join();
  ASSERT_TRUE(waitUntilIdle(purger));
  const std::vector<std::thread::id> threads = purge.threads();
  ASSERT_EQ(threads.size(), 2u) << "the request not begun made a purge of its own";
  EXPECT_EQ(threads[1], hereThread);
}


// Under an address-space limit the thread gets no stack: the request purges
// on the asking thread, says so once, and a later request starts the thread.
TEST(HeapPurgerTest, WhenTheThreadCannotStartTheRequestPurgesHereAndALaterOneStartsItAgain) {
  const ChildOutcome outcome = runWithoutRoomForThreads([] {
    std::vector<bool> here;
    here.reserve(4);
    const std::thread::id asking = std::this_thread::get_id();
    HeapPurger purger([&] { here.push_back(std::this_thread::get_id() == asking); });
    purger.request();
    purger.request();
    std::printf("busy after the failed starts: %d\n", purger.busy());
    makeRoomForThreads();
    purger.request();
    if (!waitUntilIdle(purger)) return 2;
    purger.stop();
    for (const bool onAskingThread : here) std::printf("purged %s\n", onAskingThread ? "here" : "on its thread");
    return 0;
  });
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(outcome.output,
            "GX: cannot start the thread that gives freed memory back (Resource temporarily unavailable); it is "
            "given back on the asking thread until one starts\n"
            "busy after the failed starts: 0\n"
            "purged here\npurged here\npurged on its thread\n");
}

}  // namespace
}  // namespace gx::test
