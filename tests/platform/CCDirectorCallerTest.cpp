#include <gtest/gtest.h>

#include "engine/core/CCDirector.h"
#include "engine/platform/CCApplication.h"
#include "engine/platform/CCDirectorCaller.h"
#include "engine/platform/linux/DisplayLink.h"
#include "engine/platform/linux/RunLoop.h"
#include "support/EngineTest.h"

namespace gx::test {
namespace {

// An application whose launch answers as the test says.
class TestApplication : public CCApplication {
 public:
  explicit TestApplication(bool launches) : m_launches(launches) {}
  bool applicationDidFinishLaunching() override {
    ++launches;
    return m_launches;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  int launches = 0;

 private:
  bool m_launches;
};

class CCDirectorCallerTest : public EngineTest {
 protected:
  void TearDown() override {
    CCDirectorCaller::destroy();
    EngineTest::TearDown();
  }
  static int linkInterval() {
    const auto& links = RunLoop::main().displayLinks();
    return links.size() == 1 ? links.front()->frameInterval() : -static_cast<int>(links.size());
  }
};

TEST_F(CCDirectorCallerTest, AnimationIntervalsBecomeRefreshCounts) {
  const struct {
    double seconds;
    int interval;
  } cases[] = {{1.0 / 60, 1}, {0.25, 15}, {1.0 / 30, 2}, {1.0 / 45, 1}};
  CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
  for (const auto& c : cases) {
    caller->setAnimationInterval(c.seconds);
    EXPECT_EQ(caller->interval(), c.interval) << c.seconds;
    EXPECT_EQ(linkInterval(), c.interval) << "exactly one link, with the interval";
  }
  caller->setAnimationInterval(1.0 / 60);
  caller->startMainLoop();
  EXPECT_EQ(linkInterval(), 1);
  CCDirectorCaller::destroy();
  EXPECT_TRUE(RunLoop::main().displayLinks().empty());
}

TEST_F(CCDirectorCallerTest, RunStartsTheMainLoopOnlyAfterASuccessfulLaunch) {
  {
    TestApplication failing(false);
    EXPECT_EQ(failing.run(), 0);
    EXPECT_EQ(failing.launches, 1);
    EXPECT_TRUE(RunLoop::main().displayLinks().empty());
  }
  TestApplication launching(true);
  EXPECT_EQ(launching.run(), 0);
  EXPECT_EQ(linkInterval(), 1);
}

TEST_F(CCDirectorCallerTest, TheDirectorReprogramsTheDisplayLinkThroughTheApplication) {
  TestApplication application(true);
  CCDirector* director = CCDirector::sharedDirector();
  director->setAnimationInterval(1.0 / 60);
  EXPECT_EQ(linkInterval(), 1);
  director->pause();
  EXPECT_EQ(linkInterval(), 15);
  director->resume();
  EXPECT_EQ(linkInterval(), 1);
  director->stopAnimation();
  director->setAnimationInterval(1.0 / 30);  // stored only while stopped
  EXPECT_EQ(linkInterval(), 1);
  director->startAnimation();
  EXPECT_EQ(linkInterval(), 2);
}

TEST_F(CCDirectorCallerTest, EachCallIsOnePassOfTheDirectorsMainLoop) {
  TestApplication application(true);
  CCDirector* director = CCDirector::sharedDirector();
  RunLoop::main().setPacing(RunLoop::Pacing::FixedStep, 60.0);
  director->setAnimationInterval(1.0 / 30);
  const unsigned int before = director->getTotalFrames();
  RunLoop::main().run(10);
  EXPECT_EQ(director->getTotalFrames() - before, 5u);
  RunLoop::main().setPacing(RunLoop::Pacing::Paced, 60.0);
}

}  // namespace
}  // namespace gx::test
