/*
 * Puts the process-wide device services into a known state around each test. SetUp and TearDown
 * share one reset, so settings, queued tasks and fed answers do not pass from one test to the
 * next. Between the two, the folders and the wall clock belong to the fixture.
 */
#include "DeviceServicesTest.h"

#include "Classes/devices/LBSFinder.h"
#include "Classes/devices/PPSdkController.h"
#include "Classes/devices/PushService.h"
#include "Classes/devices/ViewController.h"
#include "engine/platform/linux/AlertView.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/FakeStoreChannelSdk.h"
#include "engine/platform/linux/FileNotificationScheduler.h"
#include "engine/platform/linux/MainThreadQueue.h"
#include "engine/platform/linux/PhotoPicker.h"
#include "engine/platform/linux/PlatformView.h"
#include "engine/platform/linux/RecordingShareSdk.h"
#include "engine/platform/linux/SettingsLocationProvider.h"
#include "engine/platform/linux/WallClock.h"

namespace gx::test {

namespace {

void resetServices() {
  // Assigns over the shared object instead of replacing it, so references to it stay valid while
  // its fields, such as a script's coordinates, return to their defaults.
  DeviceServiceSettings::shared() = DeviceServiceSettings();
  // Leftover tasks are dropped, not run: they could refer to objects of a finished test.
  MainThreadQueue::sharedQueue()->clear();
  FakeStoreChannelSdk::instance()->reset();
  PPSdkController::sharedPPSdkController()->reset();
  ViewController::instance()->clearToken();
  FileNotificationScheduler::instance()->close();
  FileNotificationScheduler::instance()->setReceiver(nullptr);
  PushService::sharedPushService()->reset();
  LBSFinder::sharedLBSFinder()->reset();
  SettingsLocationProvider::clearFed();
  RecordingShareSdk::instance("chat")->reset();
  RecordingShareSdk::instance("microblog")->reset();
  AlertView::clear();
  PhotoPicker::clearOffer();
}

}  // namespace

void DeviceServicesTest::SetUp() {
  EngineTest::SetUp();
  // Documents and Caches are only named here, while the bundle folder is also created.
  DeviceFolders::setDocumentsDirectory(folder / "Documents");
  DeviceFolders::setCachesDirectory(folder / "Caches");
  DeviceFolders::setBundleDirectory(folder.makeFolder("bundle"));
  resetServices();
  // Reads `now` at each call, so advance() takes effect at once. The lambda holds `this`, so
  // TearDown must remove it before the fixture dies.
  WallClock::setSource([this] { return now; });
}

void DeviceServicesTest::TearDown() {
  resetServices();
  WallClock::setSource(nullptr);
  DeviceFolders::setDocumentsDirectory("");
  DeviceFolders::setCachesDirectory("");
  DeviceFolders::setBundleDirectory("");
  EngineTest::TearDown();
}

// Runs the queue only; unlike the scripts' frame(), it does not update the scheduler.
void DeviceServicesTest::runFrame() { MainThreadQueue::sharedQueue()->runPending(); }

}  // namespace gx::test
