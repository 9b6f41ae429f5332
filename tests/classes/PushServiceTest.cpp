// Local reminders through the file-backed scheduler under a stepped wall
// clock.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Classes/AppController.h"
#include "Classes/devices/PushService.h"
#include "DeviceServicesTest.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCScheduler.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/FileNotificationScheduler.h"
#include "engine/platform/linux/RemoteNotifications.h"

namespace gx {
namespace {

class PushServiceTest : public test::DeviceServicesTest {
 protected:
  std::vector<LocalNotification> scheduled() { return scheduler->scheduledLocalNotifications(); }

  PushService* push = PushService::sharedPushService();
  FileNotificationScheduler* scheduler = FileNotificationScheduler::instance();
};

TEST_F(PushServiceTest, ForOneKeyTheReminderThatFiresLastWins) {
  struct Case {
    int first;
    int64_t waitMs;
    int second;
    int64_t expectedFireFromStart;  // ms after the first request
  };
  const Case cases[] = {
      {60, 0, 120, 120000},      // later: moved
      {120, 0, 60, 120000},      // earlier: ignored
      {60, 0, 60, 60000},        // the same time: ignored
      {60, 500, 60, 60500},      // the same delay a moment later: replaced
      {60, 10000, 50, 60000},    // 50 s from 10 s on is exactly 60 s: ignored
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(!push->IsPushExist("k") || push->deleteLocalNotification("k"));
    const int64_t start = now;
    push->PushLocalMsg("first", "k", c.first);
    advance(c.waitMs);
    push->PushLocalMsg("second", "k", c.second);
    const std::vector<LocalNotification> records = scheduled();
    ASSERT_EQ(records.size(), 1u) << c.first << " then " << c.second;
    EXPECT_EQ(records[0].fireDate - start, c.expectedFireFromStart) << c.first << " then " << c.second;
    EXPECT_EQ(records[0].alertBody, records[0].alertAction);
    EXPECT_TRUE(records[0].hasAction);
    EXPECT_FALSE(records[0].timeZone.empty());
  }
}

TEST_F(PushServiceTest, DelayTimeExistenceAndDeletion) {
  EXPECT_EQ(push->PushDelayTime("none"), -1.0f);
  EXPECT_FALSE(push->IsPushExist("none"));
  EXPECT_FALSE(push->deleteLocalNotification("none"));
  push->PushLocalMsg("a", "k", 30);
  advance(1250);
  EXPECT_FLOAT_EQ(push->PushDelayTime("k"), 28.75f);
  EXPECT_TRUE(push->IsPushExist("k"));
  EXPECT_TRUE(push->deleteLocalNotification("k"));
  EXPECT_FALSE(push->IsPushExist("k"));
  EXPECT_EQ(push->PushDelayTime("k"), -1.0f);
}

TEST_F(PushServiceTest, DeleteCancelsOnlyTheFirstOfTwoWithOneKey) {
  LocalNotification n;
  n.key = "k";
  n.alertBody = "late";
  n.fireDate = now + 90000;
  scheduler->scheduleLocalNotification(n);
  n.alertBody = "early";
  n.fireDate = now + 30000;
  scheduler->scheduleLocalNotification(n);
  EXPECT_TRUE(push->deleteLocalNotification("k"));
  ASSERT_EQ(scheduled().size(), 1u);
  EXPECT_EQ(scheduled()[0].alertBody, "late");
}

TEST_F(PushServiceTest, ReminderSurvivesReopeningAndTheFrameLoopDeliversItWhenDue) {
  FileNotificationScheduler::attach(CCDirector::sharedDirector()->getScheduler());
  scheduler->setReceiver(AppController::didReceiveLocalNotification);
  push->disCountPushMsg(-1);  // one reminder counted as pending
  push->PushLocalMsg("The harvest is ready", "harvest", 10);
  push->PushLocalMsg("Troops are back", "march", 20);
  scheduler->close();  // the process ends; the file stays
  ASSERT_EQ(scheduled().size(), 2u);
  EXPECT_EQ(scheduled()[0].key, "harvest");

  advance(9999);
  CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
  EXPECT_EQ(scheduled().size(), 2u);
  advance(1);
  testing::internal::CaptureStdout();
  CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: local notification \"harvest\" fires: The harvest is ready\n");
  EXPECT_FALSE(push->IsPushExist("harvest"));
  EXPECT_EQ(push->getPendingCount(), 0) << "the count goes down";
  scheduler->close();
  ASSERT_EQ(scheduled().size(), 1u) << "the delivered record left the file";
  EXPECT_EQ(scheduled()[0].key, "march");
  FileNotificationScheduler::detach(CCDirector::sharedDirector()->getScheduler());
}

TEST_F(PushServiceTest, RecordsDueWhileClosedAreDroppedNotDelivered) {
  push->PushLocalMsg("a", "gone", 5);
  push->PushLocalMsg("b", "kept", 50);
  scheduler->close();
  advance(6000);
  std::vector<std::string> delivered;
  scheduler->setReceiver([&](const LocalNotification& n) { delivered.push_back(n.key); });
  testing::internal::CaptureStdout();
  scheduler->deliverDue();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: local notification \"gone\" fell due while the game was closed: the device showed it\n");
  EXPECT_TRUE(delivered.empty());
  ASSERT_EQ(scheduled().size(), 1u);
  EXPECT_EQ(scheduled()[0].key, "kept");
}

TEST_F(PushServiceTest, DamagedQueueFileLoadsAsEmpty) {
  for (const char* content : {"{not json", "{\"records\": 3}", "{\"records\": [{\"id\": \"x\"}]}"}) {
    scheduler->close();
    folder.write("Documents/local-notifications.json", content);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(scheduled().empty()) << content;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("is damaged; starting with none"), std::string::npos);
    push->PushLocalMsg("a", "k", 5);
    scheduler->close();
    EXPECT_EQ(scheduled().size(), 1u) << "the file works again after " << content;
  }
}

TEST_F(PushServiceTest, AQueueFileTooLargeToUseIsRefusedAndLeftAsItIs) {
  scheduler->close();
  const std::string path = folder.write("Documents/local-notifications.json", "");
  ASSERT_EQ(truncate(path.c_str(), off_t{1} << 40), 0);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(scheduled().empty());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("local notifications: cannot read " + path + ": 1099511627776 bytes, over the"),
            std::string::npos)
      << log;
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, off_t{1} << 40) << "the refused file is not written over";
}

TEST_F(PushServiceTest, ASettingsFileTooLargeToUseIsRefused) {
  const std::string path = folder.write("services.json", "");
  ASSERT_EQ(truncate(path.c_str(), off_t{1} << 40), 0);
  DeviceServiceSettings settings;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(settings.loadFile(path));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("cannot read the device settings of " + path + ": 1099511627776 bytes, over the"),
            std::string::npos)
      << log;
}

TEST_F(PushServiceTest, PendingCountNeverGoesNegative) {
  push->didReceiveLocalNotification(LocalNotification{});
  EXPECT_EQ(push->getPendingCount(), 0);
  push->disCountPushMsg(-2);
  EXPECT_EQ(push->getPendingCount(), 2);
  push->disCountPushMsg(5);
  EXPECT_EQ(push->getPendingCount(), 0);
  push->disCountPushMsg(-2147483647 - 1);
  EXPECT_EQ(push->getPendingCount(), 2147483647);
}

TEST_F(PushServiceTest, DeviceTokenComesFromTheSettingAsLowercaseHex) {
  for (const char* setting : {"", "0A1b", "zz", "abc"}) {
    push->reset();
    DeviceServiceSettings::shared().deviceToken = setting;
    RemoteNotifications::registerForRemoteNotifications(
        7, AppController::didRegisterForRemoteNotificationsWithDeviceToken,
        AppController::didFailToRegisterForRemoteNotificationsWithError);
    EXPECT_EQ(push->getDeviceToken(), "");
    runFrame();
    EXPECT_EQ(push->getDeviceToken(), std::string(setting) == "0A1b" ? "0a1b" : "") << setting;
  }
}

TEST_F(PushServiceTest, TheLogSaysATokenCameButNotWhichOne) {
  DeviceServiceSettings::shared().deviceToken = "C0FFEE0123456789";
  testing::internal::CaptureStdout();
  RemoteNotifications::registerForRemoteNotifications(
      7, AppController::didRegisterForRemoteNotificationsWithDeviceToken,
      AppController::didFailToRegisterForRemoteNotificationsWithError);
  runFrame();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(push->getDeviceToken(), "c0ffee0123456789");
  EXPECT_NE(log.find("GX: deviceToken: received (8 bytes)"), std::string::npos) << log;
  EXPECT_EQ(log.find("c0ffee"), std::string::npos) << log;
}

}  // namespace
}  // namespace gx
