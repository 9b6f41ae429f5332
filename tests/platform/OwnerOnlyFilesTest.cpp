/*
 * Checks that files with the player's data end up as regular files of mode 0600, and that a link
 * standing at the temporary's name, the path with ".tmp" added, is not followed or written
 * through. Two tests call writeOwnerOnlyFile directly, and two go through the stores that keep
 * such files. The stores find their paths through DeviceFolders, which is shared by the whole
 * process, so the fixture aims it at a temporary folder before each test and resets it afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <functional>
#include <string>

#include "engine/core/CCFileUtils.h"
#include "engine/core/CCUserDefault.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/FileNotificationScheduler.h"
#include "engine/platform/linux/KeychainStore.h"
#include "engine/platform/linux/OwnerOnlyFile.h"
#include "engine/platform/linux/RecordingShareSdk.h"
#include "engine/platform/linux/WallClock.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

// A file that is missing gives 0, so it fails a comparison with 0600 instead of passing unseen.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Files of what the player shared or scheduled: owner-only under the usual
// umask 022, however the folder they are in was made.
class OwnerOnlyFilesTest : public ::testing::Test {
 protected:
  // umask() returns the mask it replaces, so m_umask holds the one to put back. The scheduler and
  // the share SDK are shared instances too, and are closed and reset so that nothing from an
  // earlier test reaches these folders.
  OwnerOnlyFilesTest() : m_umask(umask(022)) {
    DeviceFolders::setCachesDirectory(m_folder.makeFolder("Caches"));
    DeviceFolders::setDocumentsDirectory(m_folder.makeFolder("Documents"));
    FileNotificationScheduler::instance()->close();
    RecordingShareSdk::instance("chat")->reset();
  }
  // Members are destroyed after this body, so m_folder still exists while the scheduler closes and
  // the SDK resets.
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
  // The old file is open to others on purpose: keeping its mode on overwriting would give 0644,
  // not 0600.
  chmod(path.c_str(), 0644);
  ASSERT_TRUE(writeOwnerOnlyFile(path, "new"));
  EXPECT_EQ(test::TemporaryFolder::read(path), "new");
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_FALSE(writeOwnerOnlyFile(m_folder / "missing/x.txt", "x"));
}

TEST_F(OwnerOnlyFilesTest, SpooledSharesAndScheduledNotificationsAreOwnerOnly) {
  // Others may enter and list this folder, so the protection has to come from the mode of each
  // file.
  chmod(DeviceFolders::cachesDirectory().c_str(), 0755);
  ShareMessage message;
  message.kind = "image";
  message.image = "\x89PNG bytes";
  message.thumbnail = "thumb";
  testing::internal::CaptureStdout();
  RecordingShareSdk::instance("chat")->sendRequest(message);
  LocalNotification notification;
  // One hour ahead, 3600 * 1000 = 3600000 ms, so the notification is not yet due while the test
  // runs.
  notification.fireDate = WallClock::nowMilliseconds() + 3600 * 1000;
  notification.alertBody = "come back";
  EXPECT_NE(FileNotificationScheduler::instance()->scheduleLocalNotification(notification), 0u);
  EXPECT_TRUE(FileNotificationScheduler::instance()->writeChanges());
  testing::internal::GetCapturedStdout();
  const std::string spool = RecordingShareSdk::spoolDirectory();
  // One request leaves three files, the message and its image and thumbnail, and each needs the
  // mode for itself.
  for (const std::string& path : {spool + "/chat-1.json", spool + "/chat-1-image.bin", spool + "/chat-1-thumb.bin",
                                  FileNotificationScheduler::filePath()}) {
    EXPECT_EQ(modeOf(path), 0600u) << path;
  }
}

// symlink and link take the same arguments, the existing path and then the new name, so one plain
// function pointer holds either.
struct Planted {
  const char* what;
  // Plants it at `at`, aimed at `victim`.
  int (*plant)(const char* victim, const char* at);
};

// Whatever a stale temporary's name holds (a link to another file, one to a
// file not there yet, a hard link): the write makes a new file and the
// other file is never written, created or changed.
TEST_F(OwnerOnlyFilesTest, AnythingAtTheTemporarysNameIsNeverWrittenThrough) {
  const Planted planted[] = {{"a link to a file", symlink},
                             {"a link to no file yet", symlink},
                             {"a hard link", link}};
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.what);
    const std::string victim = m_folder / "victim.txt";
    // The wording of "what" decides here whether the victim is made, so the text in the table and
    // this one must stay the same.
    const bool victimExists = std::string(p.what) != "a link to no file yet";
    if (victimExists) {
      m_folder.write("victim.txt", "keep");
      chmod(victim.c_str(), 0644);
    }
    const std::string path = m_folder.write("save.txt", "old");
    ASSERT_EQ(p.plant(victim.c_str(), (path + ".tmp").c_str()), 0);
    ASSERT_TRUE(writeOwnerOnlyFile(path, "new"));
    EXPECT_EQ(test::TemporaryFolder::read(path), "new");
    struct stat info {};
    // lstat looks at the name itself; stat would follow a link left there and report the regular
    // file behind it.
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the save is a file of its own";
    EXPECT_EQ(lstat((path + ".tmp").c_str(), &info), -1);
    if (victimExists) {
      // A hard link shares its inode with the victim, so content or mode changed through the
      // ".tmp" name would show here.
      EXPECT_EQ(test::TemporaryFolder::read(victim), "keep");
      EXPECT_EQ(modeOf(victim), 0644u);
    } else {
      EXPECT_NE(access(victim.c_str(), F_OK), 0) << "made through the link";
    }
    // The next round may need the victim to be absent, as the link to no file yet does; where
    // there is none this does nothing.
    unlink(victim.c_str());
  }
}

// The stores' own files, as a link planted beside them finds them.
TEST_F(OwnerOnlyFilesTest, TheStoresNeverWriteThroughALinkAtTheirTemporary) {
  const std::string victim = m_folder.write("victim.txt", "keep");
  chmod(victim.c_str(), 0644);
  LocalNotification notification;
  notification.fireDate = WallClock::nowMilliseconds() + 3600 * 1000;
  notification.key = "daily";
  struct Store {
    std::string path;
    std::function<bool()> write;
  };
  // A KeychainStore made without a path keeps its file as "keychain" in the documents folder. The
  // lambda for the user defaults returns true whatever happens, so for that store the checks on
  // the file tell whether it was written.
  const Store stores[] = {
      {FileNotificationScheduler::filePath(),
       [&] {
         return FileNotificationScheduler::instance()->scheduleLocalNotification(notification) != 0 &&
                FileNotificationScheduler::instance()->writeChanges();
       }},
      {DeviceFolders::documentsDirectory() + "/keychain", [] { return KeychainStore().setData("udid", "1234"); }},
      {DeviceFolders::documentsDirectory() + "/UserDefault.xml",
       [] {
         CCUserDefault::sharedUserDefault()->setIntegerForKey("best", 50);
         CCUserDefault::sharedUserDefault()->flush();
         return true;
       }},
  };
  testing::internal::CaptureStdout();
  for (const Store& store : stores) {
    SCOPED_TRACE(store.path);
    // All three links lead to the same victim, so one look at it after the loop covers every
    // store.
    ASSERT_EQ(symlink(victim.c_str(), (store.path + ".tmp").c_str()), 0);
    EXPECT_TRUE(store.write());
    struct stat info {};
    ASSERT_EQ(lstat(store.path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the store's file is a file of its own";
    EXPECT_EQ(modeOf(store.path), 0600u);
  }
  // These shared objects would outlast the test, so they are purged while its folders are still
  // there.
  CCUserDefault::purgeSharedUserDefault();
  CCFileUtils::purgeSharedFileUtils();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(test::TemporaryFolder::read(victim), "keep");
  EXPECT_EQ(modeOf(victim), 0644u);
}

}  // namespace
}  // namespace gx
