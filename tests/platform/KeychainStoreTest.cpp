/*
 * Checks how the keychain store keeps its items in one text file: what one store writes another
 * store on the same file reads back, the file ends with mode 0600, and a file that cannot be used
 * is moved aside or left alone depending on the cause. Every test works in a TemporaryFolder of
 * its own, so items do not carry over between tests. The log is part of what is checked: stdout is
 * captured around the failing calls and compared with the expected wording.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/platform/linux/KeychainStore.h"
#include "support/OutOfDescriptors.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

// The mask 07777 drops the file type and keeps the permission bits with setuid, setgid and sticky,
// so a stray special bit would fail a comparison with 0600 too.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(KeychainStoreTest, ItemNeverWrittenIsEmpty) {
  test::TemporaryFolder folder;
  KeychainStore store(folder / "keychain");
  EXPECT_EQ(store.data("missing"), "");
  EXPECT_EQ(store.account("missing"), "");
}

TEST(KeychainStoreTest, SecondStoreOnTheSameFileReadsWhatTheFirstWrote) {
  test::TemporaryFolder folder;
  // Tab and newline part the fields and items of the file, so they have to be escaped on the way
  // in and restored on the way out, as must the backslash.
  const std::string odd = "tab\there\nline\\ end\r";
  {
    // The first store is gone before the second is made, so the values have to outlive the object
    // that wrote them.
    KeychainStore first(folder / "keychain");
    ASSERT_TRUE(first.setData("id", "value one"));
    ASSERT_TRUE(first.setAccount("id", "account"));
    ASSERT_TRUE(first.setData("odd\tkey", odd));
    // Writing the data again must leave the account set before it in place: "id" ends with
    // "account" and "value two".
    ASSERT_TRUE(first.setData("id", "value two"));
  }
  KeychainStore second(folder / "keychain");
  EXPECT_EQ(second.data("id"), "value two");
  EXPECT_EQ(second.account("id"), "account");
  EXPECT_EQ(second.data("odd\tkey"), odd);
}

TEST(KeychainStoreTest, FileIsReadableByItsOwnerOnly) {
  test::TemporaryFolder folder;
  // With umask 0 nothing is taken off the mode a file is created with, so 0600 has to come from
  // the store. The umask belongs to the whole process: until it is put back the checks are EXPECT,
  // since an ASSERT would return early and leave it at 0 for later tests.
  const mode_t previous = umask(0);
  KeychainStore store(folder / "keychain");
  EXPECT_TRUE(store.setData("id", "secret"));
  umask(previous);
  EXPECT_EQ(modeOf(store.path()), 0600u);
}

TEST(KeychainStoreTest, WideOpenFileBecomesOwnerOnlyAtTheNextWrite) {
  test::TemporaryFolder folder;
  // A line holds key, account and data parted by tabs; the account is empty here, hence two tabs
  // together.
  const std::string path = folder.write("keychain", "id\t\told\n");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  KeychainStore store(path);
  EXPECT_EQ(store.data("id"), "old");
  EXPECT_TRUE(store.setData("id", "new"));
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(store.data("id"), "new");
}

TEST(KeychainStoreTest, UnwritableFolderFailsWithALogLine) {
  test::TemporaryFolder folder;
  // A plain file stands where the path needs a folder, so the write fails even for root, whom
  // permission bits would not stop.
  const std::string file = folder.write("plain", "x");
  KeychainStore store(file + "/keychain");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(store.setData("id", "value"));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.rfind("GX: keychain: cannot", 0), 0u) << log;
  EXPECT_EQ(store.data("id"), "");
}

TEST(KeychainStoreTest, EachFileItCannotReadIsMovedAsideKeptAndTheStoreStartsEmpty) {
  test::TemporaryFolder folder;
  const std::string path = folder / "keychain";
  // One store serves both rounds, so in the second it must notice that the file it wrote itself
  // has been replaced on disk.
  KeychainStore store(path);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    folder.write("keychain", "id\t\told\n");
    // The sizes are 1048577 and then 1048578 bytes, one and two over the bound; the difference
    // tells the two kept files apart at the end.
    ASSERT_EQ(truncate(path.c_str(), (off_t{1} << 20) + 1 + i), 0);  // then zeros, sparse
    const std::string aside = path + (i == 0 ? ".bad" : ".bad.1");
    testing::internal::CaptureStdout();
    EXPECT_EQ(store.data("id"), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "GX: keychain: cannot read " + path + ": " + std::to_string((1 << 20) + 1 + i) +
                  " bytes, over the 1048576 this kind of file can use; moved it to " + aside + " and starting empty\n");
    EXPECT_TRUE(store.setData("id", "new"));
    EXPECT_EQ(store.data("id"), "new");
  }
  struct stat info {};
  ASSERT_EQ(stat((path + ".bad").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, (off_t{1} << 20) + 1) << "the first file is kept as it was";
  ASSERT_EQ(stat((path + ".bad.1").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, (off_t{1} << 20) + 2);
}

TEST(KeychainStoreTest, AFileThatCannotBeOpenedForAMomentStaysAsItIsAndIsReadAgainAtTheNextUse) {
  struct Case {
    const char* name;
    bool readBefore;
    const char* answeredMeanwhile;
  };
  const Case cases[] = {
      {"never read in this process: nothing to answer", false, ""},
      {"read before: answered as read", true, "device-1"},
  };
  const std::string content = "deviceID\tNYCJ\tdevice-1\ntoken\t\tt-1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TemporaryFolder folder;
    const std::string path = folder.write("keychain", content);
    KeychainStore store(path);
    if (c.readBefore) {
      ASSERT_EQ(store.data("deviceID"), "device-1");
    }
    testing::internal::CaptureStdout();
    {
      // While this object lives no descriptor is free and opening the file fails. The closing
      // brace gives them back, which the reads after it need.
      test::OutOfDescriptors none;
      ASSERT_TRUE(none.exhausted());
      EXPECT_EQ(store.data("deviceID"), c.answeredMeanwhile);
      EXPECT_FALSE(store.setData("deviceID", "device-2")) << "a write would replace what the file holds";
      EXPECT_FALSE(store.setAccount("other", "x"));
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GX: keychain: cannot read " + path +
                       " now: Too many open files; it stays as it is, and is read again at the next use\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("GX: keychain: the item \"deviceID\" is not stored: " + path + " is not read"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("moved it"), std::string::npos) << log;
    EXPECT_EQ(test::TemporaryFolder::read(path), content) << "the file is there, whole";
    struct stat info {};
    // Nothing is moved aside: a failure to open says nothing about the content, unlike a file over
    // the bound.
    EXPECT_NE(stat((path + ".bad").c_str(), &info), 0);
    EXPECT_EQ(store.data("deviceID"), "device-1") << "read again";
    EXPECT_EQ(store.account("deviceID"), "NYCJ");
    EXPECT_TRUE(store.setData("token", "t-2"));
    EXPECT_EQ(KeychainStore(path).data("deviceID"), "device-1");
  }
}

TEST(KeychainStoreTest, AnItemThatWouldTakeTheStoreOverWhatItReadsIsRefusedAndTheRestStaysReadable) {
  constexpr size_t kBound = size_t{1} << 20;
  struct Case {
    const char* name;
    bool account;
    std::string value;
  };
  // The second value fits by itself, but key, tabs and newline take the line over. The third is
  // 524289 tabs, under the bound as they stand; at two bytes or more each once escaped they need
  // at least 1048578.
  const Case cases[] = {
      {"data larger than the store", false, std::string(kBound + 1, 'd')},
      {"an account larger than the store", true, std::string(kBound, 'a')},
      {"data within the bound, over it escaped", false, std::string(kBound / 2 + 1, '\t')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TemporaryFolder folder;
    KeychainStore store(folder / "keychain");
    ASSERT_TRUE(store.setData("deviceID", "kept"));
    ASSERT_TRUE(store.setData("big", "old"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c.account ? store.setAccount("big", c.value) : store.setData("big", c.value));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.rfind("GX: keychain: the item \"big\" would take " + store.path() + " to ", 0), 0u) << log;
    EXPECT_NE(log.find(" bytes, over the 1048576 it can hold; not stored\n"), std::string::npos) << log;
    KeychainStore again(folder / "keychain");
    EXPECT_EQ(again.data("deviceID"), "kept");
    EXPECT_EQ(again.data("big"), "old");
    EXPECT_EQ(again.account("big"), "");
  }
  // The largest item that fits is written and reads back.
  test::TemporaryFolder folder;
  KeychainStore store(folder / "keychain");
  // Key, two tabs and newline take 6 bytes, so the data may have 1048576 - 6 = 1048570. The file
  // is then exactly as large as the bound, which is still accepted.
  const std::string largest(kBound - std::string("big\t\t\n").size(), 'x');
  EXPECT_TRUE(store.setData("big", largest));
  EXPECT_EQ(store.data("big"), largest);
}

}  // namespace
}  // namespace gx
