// Local reminders through the file-backed scheduler under a stepped wall
// clock.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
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
#include "support/OutOfDescriptors.h"

namespace gx {
namespace {

// Adds only shortcuts to its base: steps go through the service, and checks read the records of
// the scheduler behind it. The clock (now, advance) counts milliseconds, while PushLocalMsg takes
// its delay in whole seconds, so a delay of 60 becomes a fire date of now + 60000.
class PushServiceTest : public test::DeviceServicesTest {
 protected:
  // A queue closed before this call is read again from its file, so close() followed by
  // scheduled() shows what was really saved and not what was in memory.
  std::vector<LocalNotification> scheduled() { return scheduler->scheduledLocalNotifications(); }

  PushService* push = PushService::sharedPushService();
  FileNotificationScheduler* scheduler = FileNotificationScheduler::instance();
};

// The comparison is between absolute fire times, not delays: a new request for a pending key
// replaces it only when it would fire strictly later. An equal delay can therefore win and a
// shorter one can tie, depending on how far the clock has moved between the two requests.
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
    // Each case must start without the key. The 120 s reminder left by the second case would
    // otherwise outlast both 60 s requests of the third, and its expected 60000 could not come
    // out.
    ASSERT_TRUE(!push->IsPushExist("k") || push->deleteLocalNotification("k"));
    const int64_t start = now;
    push->PushLocalMsg("first", "k", c.first);
    advance(c.waitMs);
    push->PushLocalMsg("second", "k", c.second);
    const std::vector<LocalNotification> records = scheduled();
    ASSERT_EQ(records.size(), 1u) << c.first << " then " << c.second;
    EXPECT_EQ(records[0].fireDate - start, c.expectedFireFromStart) << c.first << " then " << c.second;
    // PushLocalMsg puts its one text into both the body and the action, so a reminder takes up
    // twice its text in the queue file.
    EXPECT_EQ(records[0].alertBody, records[0].alertAction);
    EXPECT_TRUE(records[0].hasAction);
    EXPECT_FALSE(records[0].timeZone.empty());
  }
}

TEST_F(PushServiceTest, DelayTimeExistenceAndDeletion) {
  // -1 is the fixed answer for a key with no reminder, so it can be compared exactly, unlike the
  // computed delay below.
  EXPECT_EQ(push->PushDelayTime("none"), -1.0f);
  EXPECT_FALSE(push->IsPushExist("none"));
  EXPECT_FALSE(push->deleteLocalNotification("none"));
  push->PushLocalMsg("a", "k", 30);
  advance(1250);
  // The answer is the time left, not the delay asked for: 30000 ms less the 1250 ms gone is 28750
  // ms, returned in seconds with the fraction kept.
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
  // Goes to the scheduler directly, because PushLocalMsg keeps one reminder for a key and could
  // not set up two.
  scheduler->scheduleLocalNotification(n);
  n.alertBody = "early";
  n.fireDate = now + 30000;
  scheduler->scheduleLocalNotification(n);
  // "First" means the first to fire, not the first added: "early" went in second and is the one
  // cancelled.
  EXPECT_TRUE(push->deleteLocalNotification("k"));
  ASSERT_EQ(scheduled().size(), 1u);
  EXPECT_EQ(scheduled()[0].alertBody, "late");
}

TEST_F(PushServiceTest, ReminderSurvivesReopeningAndTheFrameLoopDeliversItWhenDue) {
  // From here on the director's scheduler drives delivery, so updating it plays the part of the
  // frame loop. The hook lasts until the detach at the end, which keeps later tests from
  // delivering reminders in their own frames.
  FileNotificationScheduler::attach(CCDirector::sharedDirector()->getScheduler());
  scheduler->setReceiver(AppController::didReceiveLocalNotification);
  // The argument is subtracted, so -1 raises the count from 0 to 1. The delivery further down has
  // to bring it back to 0.
  push->disCountPushMsg(-1);  // one reminder counted as pending
  push->PushLocalMsg("The harvest is ready", "harvest", 10);
  push->PushLocalMsg("Troops are back", "march", 20);
  // No frame has run since the two requests, so close() itself has to save what is still
  // unwritten.
  scheduler->close();  // the process ends; the file stays
  ASSERT_EQ(scheduled().size(), 2u);
  EXPECT_EQ(scheduled()[0].key, "harvest");

  // One millisecond short of the 10 s: nothing may fire yet. After the next advance(1) the fire
  // date equals the clock, and that already counts as due.
  advance(9999);
  CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
  EXPECT_EQ(scheduled().size(), 2u);
  advance(1);
  testing::internal::CaptureStdout();
  CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: local notification \"harvest\" fires: The harvest is ready\n");
  EXPECT_FALSE(push->IsPushExist("harvest"));
  EXPECT_EQ(push->getPendingCount(), 0) << "the count goes down";
  // Reading the file again shows that the removal was saved too. A record removed in memory alone
  // would come back at the next start.
  scheduler->close();
  ASSERT_EQ(scheduled().size(), 1u) << "the delivered record left the file";
  EXPECT_EQ(scheduled()[0].key, "march");
  FileNotificationScheduler::detach(CCDirector::sharedDirector()->getScheduler());
}

TEST_F(PushServiceTest, RecordsDueWhileClosedAreDroppedNotDelivered) {
  push->PushLocalMsg("a", "gone", 5);
  push->PushLocalMsg("b", "kept", 50);
  scheduler->close();
  // 6000 ms is past the 5 s of "gone" and well short of the 50 s of "kept".
  advance(6000);
  std::vector<std::string> delivered;
  scheduler->setReceiver([&](const LocalNotification& n) { delivered.push_back(n.key); });
  testing::internal::CaptureStdout();
  // The first use since close(), so the file is read again here. A record already overdue at that
  // point is logged and dropped without reaching the receiver, unlike one that falls due while the
  // queue is open.
  scheduler->deliverDue();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: local notification \"gone\" fell due while the game was closed: the device showed it\n");
  EXPECT_TRUE(delivered.empty());
  ASSERT_EQ(scheduled().size(), 1u);
  EXPECT_EQ(scheduled()[0].key, "kept");
}

TEST_F(PushServiceTest, EachDamagedQueueFileIsKeptAsideAndTheQueueStartsEmpty) {
  const std::string path = folder / "Documents/local-notifications.json";
  // Three depths of damage: text that is not JSON, a records member that is not a list, and a list
  // whose record holds nothing but an id.
  const std::string contents[] = {"{not json", "{\"records\": 3}", "{\"records\": [{\"id\": \"x\"}]}"};
  // Each damaged file gets the next free name, so a second failure does not overwrite what the
  // first one set aside.
  const std::string asides[] = {path + ".bad", path + ".bad.1", path + ".bad.2"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(contents[i]);
    // Closing makes the next use read the file. A queue still open would answer from memory and
    // never see the damage.
    scheduler->close();
    folder.write("Documents/local-notifications.json", contents[i]);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(scheduled().empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: local notifications: cannot read " + path +
                                                          ": damaged; moved it to " + asides[i] +
                                                          " and starting with none\n");
    push->PushLocalMsg("a", "k", 5);
    scheduler->close();
    EXPECT_EQ(scheduled().size(), 1u) << "the file works again";
  }
  // Compared only after all three rounds, so that a later move overwriting an earlier file would
  // show.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(test::TemporaryFolder::read(asides[i]), contents[i]);
}

TEST_F(PushServiceTest, AQueueFileTooLargeToUseIsRefusedAndKeptAside) {
  scheduler->close();
  const std::string path = folder.write("Documents/local-notifications.json", "");
  // Stretches the empty file to 2^40 = 1099511627776 bytes without writing any data. Reading that
  // much into memory would fail, so the size has to be checked before the contents are read.
  ASSERT_EQ(truncate(path.c_str(), off_t{1} << 40), 0);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(scheduled().empty());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("local notifications: cannot read " + path + ": 1099511627776 bytes, over the"),
            std::string::npos)
      << log;
  struct stat info {};
  // A refused file is treated like a damaged one: it is moved to the .bad name and not cut short
  // or deleted.
  ASSERT_EQ(stat((path + ".bad").c_str(), &info), 0) << log;
  EXPECT_EQ(info.st_size, off_t{1} << 40) << "the refused file is kept as it was";
}

TEST_F(PushServiceTest, RemindersThatWouldTakeTheQueueOverWhatItReadsAreRefusedAndTheRestReadBack) {
  // Each record holds the text twice (body and action): some 800 KB.
  const std::string body(400000, 'b');
  // Taken again after each request, so it ends as the number kept after all eight. The keys
  // differ, so no reminder replaces another.
  size_t accepted = 0;
  testing::internal::CaptureStdout();
  for (int i = 0; i < 8; ++i) {
    push->PushLocalMsg(body, "k" + std::to_string(i), 600 + i);
    accepted = scheduled().size();
  }
  const std::string log = testing::internal::GetCapturedStdout();
  // Five records of about 800000 bytes come to some 4000000, under the limit of 4194304; a sixth
  // would make 4800000. The smaller records that came before stay in the queue.
  EXPECT_EQ(accepted, 5u);
  EXPECT_NE(log.find("local notifications: "), std::string::npos);
  EXPECT_NE(log.find("over the 4194304 that " + scheduler->filePath() + " can hold; not written"), std::string::npos);
  // The write limit must not exceed the read limit: a larger file would be refused at the next
  // start and every reminder in it lost.
  scheduler->close();
  EXPECT_EQ(scheduled().size(), accepted) << "every reminder written reads back";
  EXPECT_TRUE(push->IsPushExist("k0"));
}

// How many times `change` replaces the queue file. The creations of the
// temporary files are watched too: the kernel merges an event into the one
// queued before it when they are alike, so renames alone would count as one.
int queueWrites(const std::string& documents, const std::function<void()>& change) {
  // Non-blocking, so that the read loop below ends once the events are used up instead of waiting
  // for more.
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(fd, 0);
  // The folder is watched and not the file, because each write puts a new file in place by a
  // rename and a watch on the old file would not follow it. The watch must exist before change()
  // runs, or its events are missed.
  EXPECT_GE(inotify_add_watch(fd, documents.c_str(), IN_CREATE | IN_MOVED_TO), 0);
  change();
  int writes = 0;
  // The buffer is read as inotify_event structs, so it needs their alignment.
  alignas(inotify_event) char buffer[4096];
  for (ssize_t length; (length = read(fd, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // The creations and the moves of other files are skipped here. The name is padded with
      // nulls, so building a string from it stops at its real end.
      if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 &&
          std::string(event->name) == FileNotificationScheduler::kFileName) {
        ++writes;
      }
      // Events vary in length: the struct is followed by len bytes of name, padding included. A
      // step of the struct size alone would land inside the name.
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(fd);
  return writes;
}

TEST_F(PushServiceTest, TheChangesOfAFrameAreOneWriteOfTheQueue) {
  // The folder has to exist before it can be watched.
  const std::string documents = folder.makeFolder("Documents");
  // One frame is its changes followed by the scheduler's update, all inside the watch. The changes
  // only mark the queue as unsaved, and the update writes it once if anything changed.
  const auto frame = [&](const std::function<void()>& changes) {
    return queueWrites(documents, [&] {
      changes();
      scheduler->update(1.0f / 60);
    });
  };
  testing::internal::CaptureStdout();
  const int year = frame([&] {
    // The longest delay, 365 * 86400 = 31536000 s, fits an int, but its 31536000000 ms needs the
    // 64-bit fire date.
    for (int day = 1; day <= 365; ++day) push->PushLocalMsg("Come back", "day" + std::to_string(day), day * 86400);
  });
  const int moved = frame([&] {
    // 129600 s is later than day1's 86400, so the reminder moves, yet it stays before day2's
    // 172800. That is why day1 is still the first record at the end.
    push->PushLocalMsg("moved", "day1", 129600);
    push->PushLocalMsg("ignored", "day2", 60);
  });
  const int none = frame([] {});
  // An ignored request changes nothing, so it must not cause a write either.
  const int ignored = frame([&] { push->PushLocalMsg("ignored", "day3", 60); });
  bool deleted = false;
  const int deletion = frame([&] { deleted = push->deleteLocalNotification("day365"); });
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(year, 1) << "a year of daily reminders set in one frame";
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(none, 0) << "a frame without changes";
  EXPECT_EQ(ignored, 0);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(deletion, 1);
  scheduler->close();
  const std::vector<LocalNotification> records = scheduled();
  ASSERT_EQ(records.size(), 364u);
  EXPECT_EQ(records[0].key, "day1");
  EXPECT_EQ(records[0].alertBody, "moved");
  EXPECT_EQ(records[1].key, "day2");
  EXPECT_EQ(records[1].alertBody, "Come back");
  EXPECT_EQ(records.back().key, "day364");
}

TEST_F(PushServiceTest, AReminderRefreshedEveryFrameIsOneWriteAFrameAndLogsItsRefreshOnce) {
  const std::string documents = folder.makeFolder("Documents");
  const auto countLines = [](const std::string& log, const std::string& text) {
    int lines = 0;
    // Counts occurrences, which equals lines as long as the text appears once in a line.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++lines;
    return lines;
  };
  testing::internal::CaptureStdout();
  push->PushLocalMsg("Energy full", "energy", 600);
  int writes = 0;
  for (int frame = 0; frame < 30; ++frame) {
    // Moves the clock so that the first request of the frame fires 16 ms later than the pending
    // one and replaces it. The second asks for the same time again and is ignored.
    advance(16);
    // A game that sets its reminder anew every frame, twice.
    writes += queueWrites(documents, [&] {
      push->PushLocalMsg("Energy full", "energy", 600);
      push->PushLocalMsg("Energy full", "energy", 600);
      scheduler->update(1.0f / 60);
    });
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(writes, 30) << "one write a frame";
  EXPECT_EQ(countLines(log, "\"energy\" scheduled"), 1) << log;
  // Thirty refreshes leave one line: only the first after scheduling is logged, or a game doing
  // this would fill its log.
  EXPECT_EQ(countLines(log, "\"energy\" refreshed"), 1) << log;
  ASSERT_EQ(scheduled().size(), 1u);
  EXPECT_EQ(scheduled()[0].fireDate, now + 600000);
  // Scheduled anew after it went, it is logged again, and so is its next refresh.
  testing::internal::CaptureStdout();
  // Deleting the reminder also forgets that its refresh was logged.
  ASSERT_TRUE(push->deleteLocalNotification("energy"));
  push->PushLocalMsg("Energy full", "energy", 600);
  advance(16);
  push->PushLocalMsg("Energy full", "energy", 600);
  const std::string again = testing::internal::GetCapturedStdout();
  EXPECT_EQ(countLines(again, "\"energy\" scheduled"), 1) << again;
  EXPECT_EQ(countLines(again, "\"energy\" refreshed"), 1) << again;
}

TEST_F(PushServiceTest, AWriteThatFailsIsLoggedOnceKeptInMemoryAndMadeAgainAtTheNextFrame) {
  const std::string path = scheduler->filePath();
  push->PushLocalMsg("first", "k", 60);
  // Saves "first", so that there is a good file on disk before writes begin to fail.
  scheduler->update(1.0f / 60);
  // The temporary file cannot be made: no write can succeed.
  const std::string blocker = folder.makeFolder("Documents/local-notifications.json.tmp");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(push->deleteLocalNotification("k"));
  push->PushLocalMsg("other", "k2", 10);
  // Two frames try and fail; the log may name the failure only once.
  scheduler->update(1.0f / 60);
  scheduler->update(1.0f / 60);
  const std::string log = testing::internal::GetCapturedStdout();
  const std::string failed = "GX: local notifications: cannot write " + path +
                             " (Is a directory); the reminders are kept in memory and written at the next frame\n";
  EXPECT_NE(log.find(failed), std::string::npos) << log;
  // The second search starts one character after the first match, so it finds only a repeat.
  EXPECT_EQ(log.find(failed, log.find(failed) + 1), std::string::npos) << "logged once: " << log;
  ASSERT_EQ(scheduled().size(), 1u);
  EXPECT_EQ(scheduled()[0].key, "k2");
  // A write goes to the temporary file first, so one that fails there leaves the last good queue
  // file untouched.
  EXPECT_NE(test::TemporaryFolder::read(path).find("\"first\""), std::string::npos) << "the file as last written";

  ASSERT_EQ(rmdir(blocker.c_str()), 0);
  testing::internal::CaptureStdout();
  // No reminder changed since the failure, yet this frame writes: the queue stays marked as
  // unsaved until a write succeeds, and the success is logged.
  scheduler->update(1.0f / 60);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: local notifications: wrote " + path + "\n");
  scheduler->close();
  ASSERT_EQ(scheduled().size(), 1u);
  EXPECT_EQ(scheduled()[0].key, "k2");
}

TEST_F(PushServiceTest, AQueueFileThatCannotBeOpenedForAMomentStaysAsItIsAndIsReadAgainAtTheNextUse) {
  push->PushLocalMsg("The harvest is ready", "harvest", 60);
  push->PushLocalMsg("Troops are back", "march", 120);
  scheduler->close();
  const std::string path = scheduler->filePath();
  const std::string saved = test::TemporaryFolder::read(path);
  testing::internal::CaptureStdout();
  bool answeredMeanwhile = true;
  {
    // While this object lives the process can open no more files, so the queue file is there and
    // whole but cannot be read.
    test::OutOfDescriptors none;
    ASSERT_TRUE(none.exhausted());
    answeredMeanwhile = push->IsPushExist("harvest");
    push->PushLocalMsg("Come back", "daily", 30);
    // 300 s is later than the saved 120 s and would normally replace it. The fire date checked
    // below is still 120 s, so the request was not held back and applied afterwards.
    push->PushLocalMsg("Troops are back", "march", 300);
    // These frames must not write: the queue in memory is empty only because the file could not be
    // read, and saving it would wipe both reminders.
    scheduler->update(1.0f / 60);
    scheduler->update(1.0f / 60);
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(answeredMeanwhile);
  const std::string failed = "GX: local notifications: cannot read " + path + " now: Too many open files; it stays";
  EXPECT_NE(log.find(failed), std::string::npos) << log;
  EXPECT_EQ(log.find(failed, log.find(failed) + 1), std::string::npos) << "logged once: " << log;
  EXPECT_NE(log.find("GX: local notification \"daily\" not scheduled: " + path + " could not be read"),
            std::string::npos)
      << log;
  // Failing to open is not damage, so the file keeps its name and is not set aside.
  EXPECT_EQ(log.find("moved it"), std::string::npos) << log;
  EXPECT_EQ(test::TemporaryFolder::read(path), saved) << "the file is there, whole";

  const std::vector<LocalNotification> records = scheduled();
  ASSERT_EQ(records.size(), 2u) << "read again";
  EXPECT_EQ(records[0].key, "harvest");
  // The clock was not moved in this test, so now is still the moment of the first request.
  EXPECT_EQ(records[1].fireDate, now + 120000);
  push->PushLocalMsg("Come back", "daily", 30);
  scheduler->close();
  EXPECT_EQ(scheduled().size(), 3u);
}

TEST_F(PushServiceTest, ASettingsFileTooLargeToUseIsRefused) {
  const std::string path = folder.write("services.json", "");
  ASSERT_EQ(truncate(path.c_str(), off_t{1} << 40), 0);
  DeviceServiceSettings settings;
  testing::internal::CaptureStdout();
  // The settings reader follows the same rule as the queue: the size is checked first, and too
  // large a file is refused with a false result.
  EXPECT_FALSE(settings.loadFile(path));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("cannot read the device settings of " + path + ": 1099511627776 bytes, over the"),
            std::string::npos)
      << log;
}

TEST_F(PushServiceTest, PendingCountNeverGoesNegative) {
  // A delivery lowers the count by one, and at 0 it stays there.
  push->didReceiveLocalNotification(LocalNotification{});
  EXPECT_EQ(push->getPendingCount(), 0);
  push->disCountPushMsg(-2);
  EXPECT_EQ(push->getPendingCount(), 2);
  // 2 - 5 would be -3, which is held at 0.
  push->disCountPushMsg(5);
  EXPECT_EQ(push->getPendingCount(), 0);
  // Subtracting the smallest int from 0 gives 2147483648, one more than an int holds, so the count
  // stops at 2147483647. The value is written as a difference because 2147483648 is no int
  // literal.
  push->disCountPushMsg(-2147483647 - 1);
  EXPECT_EQ(push->getPendingCount(), 2147483647);
}

TEST_F(PushServiceTest, DeviceTokenComesFromTheSettingAsLowercaseHex) {
  // Besides the one usable setting there are an empty one, one that is not hex and one with an odd
  // number of digits; those three leave the token empty.
  for (const char* setting : {"", "0A1b", "zz", "abc"}) {
    // Without this, the token from "0A1b" would still be there when "zz" is tried.
    push->reset();
    DeviceServiceSettings::shared().deviceToken = setting;
    RemoteNotifications::registerForRemoteNotifications(
        7, AppController::didRegisterForRemoteNotificationsWithDeviceToken,
        AppController::didFailToRegisterForRemoteNotificationsWithError);
    // The callbacks do not run inside the registration: the token arrives with the next frame.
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
  // Two hex digits make a byte, so the 16 digits are 8 bytes. The length may be logged, the digits
  // may not.
  EXPECT_NE(log.find("GX: deviceToken: received (8 bytes)"), std::string::npos) << log;
  EXPECT_EQ(log.find("c0ffee"), std::string::npos) << log;
}

}  // namespace
}  // namespace gx
