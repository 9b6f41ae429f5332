#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/FileNotificationScheduler.h"
#include "engine/platform/linux/OwnerOnlyFile.h"
#include "engine/platform/linux/RecordingShareSdk.h"
#include "engine/platform/linux/WallClock.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

mode_t modeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Files of what the player shared or scheduled: owner-only under the usual
// umask 022, however the folder they are in was made.
class OwnerOnlyFilesTest : public ::testing::Test {
 protected:
  OwnerOnlyFilesTest() : m_umask(umask(022)) {
    DeviceFolders::setCachesDirectory(m_folder.makeFolder("Caches"));
    DeviceFolders::setDocumentsDirectory(m_folder.makeFolder("Documents"));
    FileNotificationScheduler::instance()->close();
    RecordingShareSdk::instance("chat")->reset();
  }
  ~OwnerOnlyFilesTest() override {
    FileNotificationScheduler::instance()->close();
    RecordingShareSdk::instance("chat")->reset();
    DeviceFolders::setCachesDirectory("");
    DeviceFolders::setDocumentsDirectory("");
    umask(m_umask);
  }

  test::TemporaryFolder m_folder;
  mode_t m_umask;
};

TEST_F(OwnerOnlyFilesTest, AWrittenFileIsTheOwnersAloneEvenWhenItWasOpenBefore) {
  const std::string path = m_folder.write("open.txt", "old");
  chmod(path.c_str(), 0644);
  ASSERT_TRUE(writeOwnerOnlyFile(path, "new"));
  EXPECT_EQ(test::TemporaryFolder::read(path), "new");
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_FALSE(writeOwnerOnlyFile(m_folder / "missing/x.txt", "x"));
}

TEST_F(OwnerOnlyFilesTest, SpooledSharesAndScheduledNotificationsAreOwnerOnly) {
  chmod(DeviceFolders::cachesDirectory().c_str(), 0755);
  ShareMessage message;
  message.kind = "image";
  message.image = "\x89PNG bytes";
  message.thumbnail = "thumb";
  testing::internal::CaptureStdout();
  RecordingShareSdk::instance("chat")->sendRequest(message);
  LocalNotification notification;
  notification.fireDate = WallClock::nowMilliseconds() + 3600 * 1000;
  notification.alertBody = "come back";
  EXPECT_NE(FileNotificationScheduler::instance()->scheduleLocalNotification(notification), 0u);
  EXPECT_TRUE(FileNotificationScheduler::instance()->writeChanges());
  testing::internal::GetCapturedStdout();
  const std::string spool = RecordingShareSdk::spoolDirectory();
  for (const std::string& path : {spool + "/chat-1.json", spool + "/chat-1-image.bin", spool + "/chat-1-thumb.bin",
                                  FileNotificationScheduler::filePath()}) {
    EXPECT_EQ(modeOf(path), 0600u) << path;
  }
}

}  // namespace
}  // namespace gx
