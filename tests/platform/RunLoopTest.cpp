/*
 * Drives the shared main run loop for a set number of refreshes and checks when display links
 * fire, what the frame clock reads and how a run ends. Most tests use fixed steps, which make the
 * counts and times exact; the last one waits in real time. The loop outlives each test, so pacing,
 * links and event source must be undone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/ccFrameClock.h"
#include "engine/platform/linux/DisplayLink.h"
#include "engine/platform/linux/RunLoop.h"

namespace gx::test {
namespace {

int64_t microseconds(const cc_timeval& t) { return t.tv_sec * 1000000 + t.tv_usec; }

class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::main().setPacing(RunLoop::Pacing::FixedStep, 60.0); }
  void TearDown() override { RunLoop::main().setPacing(RunLoop::Pacing::Paced, 60.0); }
};

TEST_F(RunLoopTest, LinksFireOnEveryIntervalOfRefreshes) {
  // A link fires once per full interval, so 60 / 15 gives 4 calls and 14 refreshes give none.
  // Intervals of 0 and -4 act as 1.
  const struct {
    int interval;
    long refreshes;
    int calls;
  } cases[] = {{1, 10, 10}, {2, 10, 5}, {15, 60, 4}, {15, 14, 0}, {0, 3, 3}, {-4, 3, 3}};
  for (const auto& c : cases) {
    int calls = 0;
    DisplayLink link([&] { ++calls; });
    link.setFrameInterval(c.interval);
    link.addToRunLoop();
    EXPECT_EQ(RunLoop::main().run(c.refreshes), c.refreshes);
    EXPECT_EQ(calls, c.calls) << "interval " << c.interval;
  }
  EXPECT_TRUE(RunLoop::main().displayLinks().empty());
}

TEST_F(RunLoopTest, FixedStepAdvancesTheFrameClockBySixtiethsOfASecond) {
  std::vector<int64_t> times;
  DisplayLink link([&] {
    cc_timeval now;
    ccGetTimeOfDay(&now, nullptr);
    times.push_back(microseconds(now));
  });
  link.setFrameInterval(15);  // the paused director: 4 frames per second
  link.addToRunLoop();
  RunLoop::main().run(60);
  ASSERT_EQ(times.size(), 4u);
  // 15 refreshes of 1/60 s are 250000 microseconds exactly; a step cut to 16666 would add up to
  // only 249990.
  for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 250000);
}

TEST_F(RunLoopTest, EventSourceRunsBeforeEachRefreshAndStopEndsTheRun) {
  std::vector<char> order;
  DisplayLink link([&] { order.push_back('L'); });
  link.addToRunLoop();
  RunLoop::main().setEventSource([&] {
    order.push_back('E');
    // The fifth entry is the third refresh's event, so stop() keeps that refresh's link from
    // firing and run returns 2. The -1 sets no limit on refreshes.
    if (order.size() == 5) RunLoop::main().stop();
  });
  EXPECT_EQ(RunLoop::main().run(-1), 2);
  // The source captures locals of this test, so it must be removed before they go.
  RunLoop::main().setEventSource(nullptr);
  EXPECT_EQ(std::string(order.begin(), order.end()), "ELELE");
}

TEST_F(RunLoopTest, ATargetMayReplaceItsOwnLink) {
  // A new animation interval rebuilds the display link from inside its call.
  std::unique_ptr<DisplayLink> link;
  int calls = 0;
  std::function<void()> target = [&] {
    ++calls;
    // The assignment destroys the link whose call is still running, after the new one has been
    // built.
    link = std::make_unique<DisplayLink>(target);
    link->setFrameInterval(calls);
    link->addToRunLoop();
  };
  link = std::make_unique<DisplayLink>(target);
  link->addToRunLoop();
  // Each call sets the wait for the next, so calls fall on refreshes 1, 2, 4 and 7.
  RunLoop::main().run(1 + 1 + 2 + 3);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(RunLoop::main().displayLinks().size(), 1u);
  link.reset();
  EXPECT_TRUE(RunLoop::main().displayLinks().empty());
}

TEST_F(RunLoopTest, PacedRefreshesFollowTheWallClock) {
  RunLoop::main().setPacing(RunLoop::Pacing::Paced, 200.0);
  const auto start = std::chrono::steady_clock::now();
  RunLoop::main().run(10);
  // Ten periods of 5 ms: at least 50 ms, whatever the machine's load.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace gx::test
