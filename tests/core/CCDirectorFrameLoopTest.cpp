#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirectorTest.h"
#include "engine/actions/CCActionManager.h"
#include "engine/core/CCAutoreleasePool.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/FileNotificationScheduler.h"
#include "engine/platform/linux/WallClock.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// A node of the running scene that makes `perFrame` autoreleased nodes in
// each of its updates and notes the frame times it gets.
class NodeFactory : public CCNode {
 public:
  explicit NodeFactory(int perFrame) : m_perFrame(perFrame) {}
  void update(float dt) override {
    frameTimes.push_back(dt);
    for (int i = 0; i < m_perFrame; ++i) CCNode::create();
  }
  std::vector<float> frameTimes;

 private:
  int m_perFrame;
};

// Counts its per-frame updates and notes the frame times.
class FrameProbe : public CCObject {
 public:
  void update(float dt) override { frameTimes.push_back(dt); }
  std::vector<float> frameTimes;
};

class CCDirectorFrameLoopTest : public DirectorTest {
 protected:
  unsigned int pendingInPool() const {
    return CCPoolManager::sharedPoolManager()->getCurrentPool()->count();
  }
};

TEST_F(CCDirectorFrameLoopTest, SixHundredFramesDrainThePoolAndEndLeavesNothingAlive) {
  CCScene* scene = CCScene::create();
  auto* factory = new NodeFactory(1000);
  scene->addChild(factory);
  factory->release();
  factory->scheduleUpdate();
  director->runWithScene(scene);

  for (int frame = 0; frame < 600; ++frame) {
    tick(1.0 / 60);
    ASSERT_EQ(pendingInPool(), 0u) << "frame " << frame;
  }
  EXPECT_EQ(director->getTotalFrames(), 600u);
  EXPECT_EQ(view->swaps, 600);
  // The scene enters at the end of the first frame's scheduler step, so its
  // updates start with the second frame.
  ASSERT_EQ(factory->frameTimes.size(), 599u);
  for (float dt : factory->frameTimes) EXPECT_NEAR(dt, 1.0f / 60, 1e-6f);

  director->end();
  tick();
  director = nullptr;
  EXPECT_EQ(view->ends, 1);
  EXPECT_EQ(CCObject::liveObjectCount(), liveObjectsBefore);
}

TEST_F(CCDirectorFrameLoopTest, FrameTimesFollowTheClock) {
  auto* probe = new FrameProbe();
  director->getScheduler()->scheduleUpdateForTarget(probe, 0, false);

  // The clock starts with the director: a frame drawn before the animation
  // was ever started measures from then, not from the clock's zero.
  clock.advanceSeconds(0.5);
  director->drawScene();
  tick(0.25);
  tick(0);      // no time passed
  tick(-1.0);   // the clock went back: no negative frame
  tick(0.125);  // measured from the clock's last reading
  EXPECT_EQ(probe->frameTimes, (std::vector<float>{0.5f, 0.25f, 0, 0, 0.125f}));

  // Stopped: ticks do nothing. Started again: the first frame time is
  // measured from the start, not from the last frame before the stop.
  director->stopAnimation();
  tick(3);
  EXPECT_EQ(probe->frameTimes.size(), 5u);
  EXPECT_EQ(director->getTotalFrames(), 5u);
  clock.advanceSeconds(1);
  director->startAnimation();
  tick(0.0625);
  EXPECT_EQ(probe->frameTimes.back(), 0.0625f);

  director->getScheduler()->unscheduleUpdateForTarget(probe);
  probe->release();
}

TEST_F(CCDirectorFrameLoopTest, PauseDrawsWithoutSteppingAndResumeRestoresTheInterval) {
  auto* probe = new FrameProbe();
  director->getScheduler()->scheduleUpdateForTarget(probe, 0, false);
  director->setAnimationInterval(1.0 / 30);

  director->pause();
  director->pause();  // the second pause must not save 0.25
  EXPECT_TRUE(director->isPaused());
  EXPECT_EQ(director->getAnimationInterval(), 0.25);
  tick(0.25);
  tick(0.25);
  EXPECT_EQ(director->getTotalFrames(), 2u) << "still drawing";
  EXPECT_TRUE(probe->frameTimes.empty()) << "but not stepping";

  clock.advanceSeconds(10);
  director->resume();
  EXPECT_FALSE(director->isPaused());
  EXPECT_EQ(director->getAnimationInterval(), 1.0 / 30);
  tick(0.5);
  EXPECT_EQ(probe->frameTimes, (std::vector<float>{0.5f})) << "measured from the resume";

  director->resume();  // not paused: nothing
  EXPECT_EQ(director->getAnimationInterval(), 1.0 / 30);

  director->getScheduler()->unscheduleUpdateForTarget(probe);
  probe->release();
}

// The frame shown last, drawn and shown again (a window keeping its picture
// as drawing stops): no update, no scene switch, no frame counted, and the
// next frame's time still measured from the last frame's.
TEST_F(CCDirectorFrameLoopTest, DrawingTheSceneAgainRunsNoUpdateAndSwitchesNoScene) {
  auto* probe = new FrameProbe();
  director->getScheduler()->scheduleUpdateForTarget(probe, 0, false);
  CCScene* first = CCScene::create();
  director->runWithScene(first);
  tick(0.25);
  director->replaceScene(CCScene::create());
  const int swaps = view->swaps;

  clock.advanceSeconds(0.5);
  director->drawSceneAgain();
  EXPECT_EQ(view->swaps, swaps + 1);
  EXPECT_EQ(probe->frameTimes, (std::vector<float>{0.25f}));
  EXPECT_EQ(director->getTotalFrames(), 1u);
  EXPECT_EQ(director->getRunningScene(), first);

  tick(0.125);
  EXPECT_EQ(probe->frameTimes, (std::vector<float>{0.25f, 0.625f}));
  EXPECT_NE(director->getRunningScene(), first);

  director->getScheduler()->unscheduleUpdateForTarget(probe);
  probe->release();
}

TEST_F(CCDirectorFrameLoopTest, IntervalSetWhileStoppedIsOnlyStored) {
  director->stopAnimation();
  director->setAnimationInterval(0.5);
  EXPECT_EQ(director->getAnimationInterval(), 0.5);
  tick();
  EXPECT_EQ(director->getTotalFrames(), 0u) << "setting the interval does not start";
  director->startAnimation();
  tick();
  EXPECT_EQ(director->getTotalFrames(), 1u);
}

TEST_F(CCDirectorFrameLoopTest, SchedulerAndActionManagerCanBeReplaced) {
  CCScheduler* oldScheduler = director->getScheduler();
  CCActionManager* oldManager = director->getActionManager();
  oldScheduler->retain();
  oldManager->retain();
  const unsigned int oldSchedulerHeld = oldScheduler->retainCount();
  const unsigned int oldManagerHeld = oldManager->retainCount();  // the old scheduler holds it too
  auto* scheduler = new CCScheduler();
  auto* manager = new CCActionManager();
  auto* probe = new FrameProbe();
  scheduler->scheduleUpdateForTarget(probe, 0, false);

  for (int round = 0; round < 2; ++round) {  // the second time they are the current ones: nothing
    director->setScheduler(scheduler);
    director->setActionManager(manager);
    EXPECT_EQ(director->getScheduler(), scheduler);
    EXPECT_EQ(director->getActionManager(), manager);
    EXPECT_EQ(scheduler->retainCount(), 2u);
    EXPECT_EQ(manager->retainCount(), 2u);
    EXPECT_EQ(oldScheduler->retainCount(), oldSchedulerHeld - 1) << "released by the director";
    EXPECT_EQ(oldManager->retainCount(), oldManagerHeld - 1) << "released by the director";
  }
  tick(0.5);
  EXPECT_EQ(probe->frameTimes, (std::vector<float>{0.5f})) << "the frame steps the new scheduler";

  scheduler->unscheduleAll();
  oldScheduler->unscheduleAll();
  for (CCObject* object : {static_cast<CCObject*>(scheduler), static_cast<CCObject*>(manager),
                           static_cast<CCObject*>(oldScheduler), static_cast<CCObject*>(oldManager),
                           static_cast<CCObject*>(probe)}) {
    object->release();
  }
}

TEST_F(CCDirectorFrameLoopTest, StatisticCountersAreZeroedEveryFrameWithStatisticsOff) {
  ASSERT_FALSE(director->isDisplayStats());
  ccDrawCallCount = 4000000000u;
  ccVisibilityTestCount = 7;
  ccSequenceUpdateCount = 8;
  ccSpawnUpdateCount = 9;
  ccPeakSampleCount = 10;
  tick();
  EXPECT_EQ(ccDrawCallCount, 0u);
  EXPECT_EQ(ccVisibilityTestCount, 0u);
  EXPECT_EQ(ccSequenceUpdateCount, 0u);
  EXPECT_EQ(ccSpawnUpdateCount, 0u);
  EXPECT_EQ(ccPeakSampleCount, 0u);
}

TEST_F(CCDirectorFrameLoopTest, FrameClearsToTheClearColourAndDrawsTheNotificationNode) {
  // A notification node that paints a corner through a scissored clear.
  class CornerNode : public CCNode {
   public:
    void draw() override {
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, 8, 8);
      glClearColor(0, 1, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
      glClearColor(1, 0, 0, 1);
      ++draws;
    }
    int draws = 0;
  };
  auto* corner = new CornerNode();
  director->setNotificationNode(corner);
  corner->release();

  glClearColor(0, 0, 1, 1);
  tick();
  EXPECT_EQ(corner->draws, 1);
  EXPECT_EQ(readPixel(100, 100), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(readPixel(2, 2), (Rgba{0, 255, 0, 255}));

  director->setNotificationNode(nullptr);
  tick();
  EXPECT_EQ(readPixel(2, 2), (Rgba{255, 0, 0, 255})) << "cleared, not drawn again";
}

// Reminders set from a pause menu: the scheduler runs no updates while the
// director is paused, and the frame's changes reach the file at its end.
TEST_F(CCDirectorFrameLoopTest, RemindersSetWhilePausedReachTheirFileAtTheFramesEnd) {
  TemporaryFolder documents;
  DeviceFolders::setDocumentsDirectory(documents.path());
  FileNotificationScheduler* reminders = FileNotificationScheduler::instance();
  FileNotificationScheduler::attach(director->getScheduler());
  director->runWithScene(CCScene::create());
  tick();
  director->pause();
  testing::internal::CaptureStdout();
  for (const char* key : {"harvest", "march", "daily"}) {
    LocalNotification reminder;
    reminder.fireDate = WallClock::nowMilliseconds() + 3600 * 1000;
    reminder.key = key;
    EXPECT_NE(reminders->scheduleLocalNotification(reminder), 0u);
  }
  tick();
  testing::internal::GetCapturedStdout();
  const std::string saved = TemporaryFolder::read(FileNotificationScheduler::filePath());
  FileNotificationScheduler::detach(director->getScheduler());
  reminders->close();
  DeviceFolders::setDocumentsDirectory("");
  for (const char* key : {"harvest", "march", "daily"}) {
    EXPECT_NE(saved.find(std::string("\"key\":\"") + key + "\""), std::string::npos) << key << " in " << saved;
  }
}

}  // namespace
}  // namespace gx::test
