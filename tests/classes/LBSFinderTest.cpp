// Location fixes through the settings provider and its scripted answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include "Classes/devices/LBSFinder.h"
#include "Classes/devices/LocationController.h"
#include "DeviceServicesTest.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/SettingsLocationProvider.h"

namespace gx {
namespace {

// Each test queues answers or sets device settings, starts the shared finder and calls runFrame()
// to have the answer delivered, then reads the coordinates back. Fed answers are used up in order,
// one per controller, and stopFinder() has to come before startFinder() can take the next one.
class LBSFinderTest : public test::DeviceServicesTest {
 protected:
  static void feedFix(double latitude, double longitude) {
    SettingsLocationProvider::Answer answer;
    answer.fix = LocationFix{latitude, longitude};
    SettingsLocationProvider::feed(answer);
  }
  static void feedError() {
    SettingsLocationProvider::Answer answer;
    answer.code = LocationProvider::kErrorDenied;
    answer.reason = "denied";
    SettingsLocationProvider::feed(answer);
  }

  LBSFinder* finder = LBSFinder::sharedLBSFinder();
};

TEST_F(LBSFinderTest, SettingsFixArrivesOnTheNextFrame) {
  DeviceServiceSettings::shared().latitude = 31.2304;
  DeviceServiceSettings::shared().longitude = 121.4737;
  finder->startFinder();
  EXPECT_FALSE(finder->HasFix());
  runFrame();
  EXPECT_TRUE(finder->HasFix());
  // Exact equality holds only while the value stays a double: a pass through float would change
  // 31.2304.
  EXPECT_EQ(finder->GetLatitude(), 31.2304);
  EXPECT_EQ(finder->GetLongitude(), 121.4737);
}

TEST_F(LBSFinderTest, NoSettingsFixIsADenialThatLeavesNoFix) {
  finder->startFinder();
  runFrame();
  // The coordinates read 0 without a fix, so HasFix() is what tells a denial from a real position
  // at 0, 0.
  EXPECT_FALSE(finder->HasFix());
  EXPECT_EQ(finder->GetLatitude(), 0);
  EXPECT_EQ(finder->GetLongitude(), 0);
}

TEST_F(LBSFinderTest, OneFixPerControllerUntilStopped) {
  feedFix(1.5, 2.5);
  feedFix(3.5, 4.5);
  finder->startFinder();
  runFrame();
  EXPECT_EQ(finder->GetLatitude(), 1.5);
  finder->startFinder();  // the same controller: no delegate any more
  runFrame();
  // The second answer is still queued here: the repeated start neither took it nor lost it, as the
  // 3.5 after the stop shows.
  EXPECT_EQ(finder->GetLatitude(), 1.5);
  EXPECT_EQ(finder->GetLongitude(), 2.5);
  finder->stopFinder();
  finder->startFinder();
  runFrame();
  EXPECT_EQ(finder->GetLatitude(), 3.5);
  EXPECT_EQ(finder->GetLongitude(), 4.5);
}

TEST_F(LBSFinderTest, AnErrorKeepsThePreviousFix) {
  feedFix(10, 20);
  feedError();
  finder->startFinder();
  runFrame();
  finder->stopFinder();
  finder->startFinder();
  runFrame();
  // The second start got the error, yet 10, 20 from the first run stays readable and still counts
  // as a fix.
  EXPECT_TRUE(finder->HasFix());
  EXPECT_EQ(finder->GetLatitude(), 10);
  EXPECT_EQ(finder->GetLongitude(), 20);
}

TEST_F(LBSFinderTest, StopBeforeTheAnswerDropsIt) {
  feedFix(5, 6);
  finder->startFinder();
  finder->stopFinder();
  runFrame();
  EXPECT_FALSE(finder->HasFix());
}

TEST_F(LBSFinderTest, DiagnosticsReadTheSystem) {
  EXPECT_GT(LocationController::availableMemory(), 0);
  EXPECT_LT(LocationController::availableMemory(), 2147483647.0);
  EXPECT_GT(LocationController::usedMemory(), 0);
  EXPECT_LT(LocationController::usedMemory(), 2147483647.0);
  EXPECT_EQ(LocationController::getSysInfo(_SC_PAGESIZE), static_cast<uint32_t>(sysconf(_SC_PAGESIZE)));
  // sysconf gives -1 for a name it does not know; a plain cast to uint32_t would make that
  // 4294967295, so 0 has to be chosen explicitly.
  EXPECT_EQ(LocationController::getSysInfo(0x7fffffff), 0u);
}

}  // namespace
}  // namespace gx
