#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/AccelerometerDispatcher.h"
#include "engine/platform/CCAccelerometerBridge.h"
#include "engine/platform/linux/DeviceAccelerometer.h"

namespace gx::test {
namespace {

class RecordingAccelerometerDelegate : public CCAccelerometerDelegate {
 public:
  void didAccelerate(CCAcceleration* acceleration) override { samples.push_back(*acceleration); }
  std::vector<CCAcceleration> samples;
};

class AccelerometerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    AccelerometerDispatcher::purgeSharedDispatcher();
    DeviceAccelerometer::shared().setInterfaceOrientation(kInterfaceOrientationLandscapeRight);
  }
  CCAccelerometerBridge bridge;
  RecordingAccelerometerDelegate delegate;
};

TEST_F(AccelerometerTest, SamplesArriveTurnedToTheInterfaceOrientation) {
  struct Case {
    int orientation;
    double x, y;
  };
  // The device sample is (0.5, 0.25, -1).
  const Case cases[] = {
      {kInterfaceOrientationPortrait, 0.5, 0.25},
      {kInterfaceOrientationPortraitUpsideDown, -0.25, -0.5},
      {kInterfaceOrientationLandscapeRight, -0.25, 0.5},
      {kInterfaceOrientationLandscapeLeft, 0.25, -0.5},
      {0, 0.5, 0.25},
  };
  bridge.setDelegate(&delegate);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    DeviceAccelerometer::shared().setInterfaceOrientation(c.orientation);
    delegate.samples.clear();
    DeviceAccelerometer::shared().injectSample(0.5, 0.25, -1, 12.5);
    ASSERT_EQ(delegate.samples.size(), 1u);
    EXPECT_EQ(delegate.samples[0].x, c.x);
    EXPECT_EQ(delegate.samples[0].y, c.y);
    EXPECT_EQ(delegate.samples[0].z, -1);
    EXPECT_EQ(delegate.samples[0].timestamp, 12.5);
  }
}

TEST_F(AccelerometerTest, ANullDelegateStopsTheSamplesAndAnotherReplacesTheFirst) {
  RecordingAccelerometerDelegate second;
  bridge.setDelegate(&delegate);
  bridge.setAccelerometerInterval(0.05f);
  EXPECT_FLOAT_EQ(DeviceAccelerometer::shared().getUpdateInterval(), 0.05f);
  DeviceAccelerometer::shared().injectSample(0, 0, 1, 1);
  bridge.setDelegate(nullptr);
  EXPECT_EQ(DeviceAccelerometer::shared().getListener(), nullptr);
  DeviceAccelerometer::shared().injectSample(0, 0, 1, 2);
  bridge.setDelegate(&delegate);
  bridge.setDelegate(&second);
  DeviceAccelerometer::shared().injectSample(0, 0, 1, 3);
  ASSERT_EQ(delegate.samples.size(), 1u);
  EXPECT_EQ(delegate.samples[0].timestamp, 1);
  ASSERT_EQ(second.samples.size(), 1u) << "one delegate is served";
  EXPECT_EQ(second.samples[0].timestamp, 3);
}

}  // namespace
}  // namespace gx::test
