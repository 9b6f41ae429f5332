#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/platform/AccelerometerDispatcher.h"
#include "engine/platform/CCAccelerometerBridge.h"
#include "engine/platform/linux/AccelerometerSource.h"
#include "engine/platform/linux/DeviceAccelerometer.h"
#include "support/TemporaryFolder.h"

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
    DeviceAccelerometer::shared().setSource(nullptr);
    DeviceAccelerometer::shared().setUpdateInterval(0);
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

/// A sensor that always has a reading and counts how often it was read.
class FakeSource : public AccelerometerSource {
 public:
  explicit FakeSource(int* reads) : m_reads(reads) {}
  bool latest(AccelerometerReading& out) override {
    ++*m_reads;
    out = {0.5, 0.25, -1};
    return true;
  }

 private:
  int* m_reads;
};

TEST_F(AccelerometerTest, TheSourceIsReadAtMostOncePerInterval) {
  int reads = 0;
  DeviceAccelerometer::shared().setSource(std::make_unique<FakeSource>(&reads));
  DeviceAccelerometer::shared().poll(0.0);
  EXPECT_EQ(reads, 0) << "nobody listens";
  bridge.setDelegate(&delegate);
  bridge.setAccelerometerInterval(0.25f);
  // Refreshes every 1/8 s (exact in binary), then a stall of 3/8 s.
  const double polls[] = {1.0, 1.125, 1.25, 1.375, 1.5, 1.875, 2.0, 2.125};
  for (double t : polls) DeviceAccelerometer::shared().poll(t);
  std::vector<double> times;
  for (const CCAcceleration& a : delegate.samples) times.push_back(a.timestamp);
  // 1.875 is late for the slot at 1.75, by less than an interval: the
  // slots keep their pace and the next is at 2.0. One sample per slot.
  EXPECT_EQ(times, (std::vector<double>{1.0, 1.25, 1.5, 1.875, 2.0}));
  EXPECT_EQ(reads, 5) << "a sample that is not due is not read";
  EXPECT_EQ(delegate.samples[0].x, -0.25) << "turned to landscape right like every sample";

  // Late by a whole interval or more: the slots start again from there.
  DeviceAccelerometer::shared().poll(2.625);
  DeviceAccelerometer::shared().poll(2.75);
  DeviceAccelerometer::shared().poll(2.875);
  EXPECT_EQ(delegate.samples.back().timestamp, 2.875);
  EXPECT_EQ(delegate.samples.size(), 7u);
  bridge.setAccelerometerInterval(0);
  for (double t : {3.0, 3.0 + 1 / 64.0, 3.0 + 2 / 64.0}) DeviceAccelerometer::shared().poll(t);
  EXPECT_EQ(delegate.samples.size(), 10u) << "interval 0: every refresh";
  bridge.setDelegate(nullptr);
  DeviceAccelerometer::shared().poll(4.0);
  EXPECT_EQ(delegate.samples.size(), 10u);
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST_F(AccelerometerTest, AKernelAccelerometerIsReadInG) {
  TemporaryFolder root;
  // A device that is no accelerometer, then one lying flat: 1 g (in m/s²)
  // as raw 1000 times scale 0.00980665, reaction to gravity upward.
  const std::string other = root.path() + "/iio:device0";
  const std::string accel = root.path() + "/iio:device1";
  mkdir(other.c_str(), 0755);
  mkdir(accel.c_str(), 0755);
  writeText(other + "/in_illuminance_raw", "12\n");
  writeText(accel + "/in_accel_scale", "0.00980665\n");
  writeText(accel + "/in_accel_x_raw", "0\n");
  writeText(accel + "/in_accel_y_raw", "-500\n");
  writeText(accel + "/in_accel_z_raw", "1000\n");
  auto source = openMachineAccelerometer(root.path());
  ASSERT_NE(source, nullptr);
  AccelerometerReading reading;
  ASSERT_TRUE(source->latest(reading));
  // Each axis is one product and one quotient of doubles: within 4 ulps of 1.
  EXPECT_NEAR(reading.x, 0.0, 1e-15);
  EXPECT_NEAR(reading.y, 0.5, 4e-16);
  EXPECT_NEAR(reading.z, -1.0, 8e-16);
}

TEST_F(AccelerometerTest, NoSensorGivesNoSourceAndOneLogLine) {
  TemporaryFolder root;
  testing::internal::CaptureStdout();
  EXPECT_EQ(openMachineAccelerometer(root.path()), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("no accelerometer"), std::string::npos);
  EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
}

}  // namespace
}  // namespace gx::test
