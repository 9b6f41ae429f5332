/*
 * Feeds raw window touches into the view and checks that they reach delegates registered with the
 * director's touch dispatcher, converted to GL points and node coordinates. The tests read either
 * a log of callbacks or the touch object a recorder has kept. The rest covers how a design
 * resolution changes the window size, and who holds references to dispatchers and delegates, seen
 * through retain counts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DirectorTest.h"
#include "TouchRecorder.h"
#include "engine/core/CCKeypadDispatcher.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/platform/CCAccelerometerBridge.h"
#include "engine/platform/CCEGLViewProtocol.h"

namespace gx::test {
namespace {

// A targeted delegate that keeps the touches it is offered.
class KeepingRecorder : public TouchRecorder {
 public:
  using TouchRecorder::TouchRecorder;
  bool touchBegan(CCTouch* touch, CCEvent* event) override {
    // The pointer is kept without a retain, so the test reads it while the touch is still down and
    // clears it once the touch has ended.
    began = touch;
    return TouchRecorder::touchBegan(touch, event);
  }
  CCTouch* began = nullptr;
};

using CCDirectorInputTest = DirectorTest;

TEST_F(CCDirectorInputTest, TheViewHandsItsTouchesToTheDirectorsDispatcher) {
  ASSERT_NE(director->getTouchDispatcher(), nullptr);
  ASSERT_NE(director->getKeypadDispatcher(), nullptr);
  ASSERT_NE(director->getAccelerometer(), nullptr);
  EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());

  std::vector<std::string> log;
  auto* recorder = new KeepingRecorder("A", &log, true);
  director->getTouchDispatcher()->addTargetedDelegate(recorder, 0, true);
  const intptr_t id = 7;
  const float x = 64, y = 32;
  view->onTouchesBegan(1, &id, &x, &y);
  view->onTouchesEnded(1, &id, &x, &y);
  EXPECT_EQ(log, (std::vector<std::string>{"A began 0", "A ended 0"}));
  recorder->release();
}

TEST_F(CCDirectorInputTest, TouchesConvertToGLAndIntoNodeSpace) {
  std::vector<std::string> log;
  auto* recorder = new KeepingRecorder("A", &log, true);
  director->getTouchDispatcher()->addTargetedDelegate(recorder, 0, true);
  CCNode* node = CCNode::create();
  node->setContentSize(CCSize(40, 20));
  node->setAnchorPoint(CCPoint(0.5f, 0.5f));
  node->setPosition(CCPoint(100, 50));
  node->setScale(2);

  // Results are floats below 256: a few roundings of 1.5e-5 each.
  const float tolerance = 1e-3f;
  for (int projection : {kCCDirectorProjection2D, kCCDirectorProjection3D}) {
    SCOPED_TRACE(projection);
    director->setProjection(projection);
    const intptr_t id = 1;
    // Window y runs down: with a height of 128 this is y = 78, which is 50 in GL. The move to
    // (110, 68) then goes 10 right and 10 up.
    const float x0 = 100, y0 = kHeight - 50;  // the node's position, in window pixels
    const float x1 = 110, y1 = kHeight - 60;
    view->onTouchesBegan(1, &id, &x0, &y0);
    view->onTouchesMoved(1, &id, &x1, &y1);
    CCTouch* touch = recorder->began;
    ASSERT_NE(touch, nullptr);
    const CCPoint expected = director->convertToGL(CCPoint(x1, y1));
    EXPECT_NEAR(touch->getLocation().x, expected.x, tolerance);
    EXPECT_NEAR(touch->getLocation().y, expected.y, tolerance);
    const CCPoint start = director->convertToGL(CCPoint(x0, y0));
    EXPECT_NEAR(touch->getDelta().x, expected.x - start.x, tolerance);
    EXPECT_NEAR(touch->getDelta().y, expected.y - start.y, tolerance);
    EXPECT_GT(touch->getDelta().y, 9.9f) << "y up";
    // In node space: (world - position) / scale + anchor in points.
    const CCPoint inNode = node->convertTouchToNodeSpace(touch);
    // In 2D the touch is now at GL (110, 60), which gives (110 - 100) / 2 + 20 = 25 and (60 - 50)
    // / 2 + 10 = 15; 20 and 10 are half of the content size. The AR variant measures from the
    // anchor, so it gives 5 and 5.
    EXPECT_NEAR(inNode.x, (expected.x - 100) / 2 + 20, tolerance);
    EXPECT_NEAR(inNode.y, (expected.y - 50) / 2 + 10, tolerance);
    const CCPoint inNodeAR = node->convertTouchToNodeSpaceAR(touch);
    EXPECT_NEAR(inNodeAR.x, (expected.x - 100) / 2, tolerance);
    EXPECT_NEAR(inNodeAR.y, (expected.y - 50) / 2, tolerance);
    view->onTouchesEnded(1, &id, &x1, &y1);
    // Cleared so that the null check above fails if the next projection's round delivers no touch.
    recorder->began = nullptr;
  }
  recorder->release();
}

TEST_F(CCDirectorInputTest, ADesignResolutionOfTheDirectorsViewResizesTheWindow) {
  view->setFrameSize(1136, 640);
  // No border takes the larger of 1136 / 1024 = 1.109 and 640 / 768 = 0.833. The width then fits
  // exactly and about 577 of the 768 points of height stay visible.
  view->setDesignResolutionSize(1024, 768, kResolutionNoBorder);
  EXPECT_EQ(director->getWinSize().width, 1024);
  EXPECT_EQ(director->getWinSize().height, 768);
  EXPECT_NEAR(director->getVisibleSize().height, 640 / (1136.f / 1024), 1e-3f);
}

TEST_F(CCDirectorInputTest, PurgeRemovesEveryTouchHandler) {
  std::vector<std::string> log;
  auto* recorder = new TouchRecorder("A", &log);
  director->getTouchDispatcher()->addTargetedDelegate(recorder, 0, true);
  director->getTouchDispatcher()->addStandardDelegate(recorder, 0);
  // One reference is the test's own and each of the two registrations adds one; after the purge
  // just the first may remain.
  EXPECT_EQ(recorder->retainCount(), 3u);
  director->end();
  tick();
  director = nullptr;
  EXPECT_EQ(recorder->retainCount(), 1u);
  recorder->release();
}

TEST_F(CCDirectorInputTest, SettersRetainTheNewDispatcherAndReleaseTheOld) {
  auto* touchDispatcher = new CCTouchDispatcher();
  touchDispatcher->init();
  director->setTouchDispatcher(touchDispatcher);
  EXPECT_EQ(touchDispatcher->retainCount(), 2u);
  // Setting the current dispatcher again must neither add nor drop a reference: one stays with the
  // test, one with the director.
  director->setTouchDispatcher(touchDispatcher);
  EXPECT_EQ(touchDispatcher->retainCount(), 2u);
  auto* keypadDispatcher = new CCKeypadDispatcher();
  director->setKeypadDispatcher(keypadDispatcher);
  EXPECT_EQ(keypadDispatcher->retainCount(), 2u);
  director->setAccelerometer(new CCAccelerometerBridge());
  director->release();
  director = nullptr;
  EXPECT_EQ(touchDispatcher->retainCount(), 1u);
  EXPECT_EQ(keypadDispatcher->retainCount(), 1u);
  touchDispatcher->release();
  keypadDispatcher->release();
}

}  // namespace
}  // namespace gx::test
