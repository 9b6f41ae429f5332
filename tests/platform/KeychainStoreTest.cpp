#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/platform/linux/KeychainStore.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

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
  const std::string odd = "tab\there\nline\\ end\r";
  {
    KeychainStore first(folder / "keychain");
    ASSERT_TRUE(first.setData("id", "value one"));
    ASSERT_TRUE(first.setAccount("id", "account"));
    ASSERT_TRUE(first.setData("odd\tkey", odd));
    ASSERT_TRUE(first.setData("id", "value two"));
  }
  KeychainStore second(folder / "keychain");
  EXPECT_EQ(second.data("id"), "value two");
  EXPECT_EQ(second.account("id"), "account");
  EXPECT_EQ(second.data("odd\tkey"), odd);
}

TEST(KeychainStoreTest, FileIsReadableByItsOwnerOnly) {
  test::TemporaryFolder folder;
  const mode_t previous = umask(0);
  KeychainStore store(folder / "keychain");
  EXPECT_TRUE(store.setData("id", "secret"));
  umask(previous);
  EXPECT_EQ(modeOf(store.path()), 0600u);
}

TEST(KeychainStoreTest, WideOpenFileBecomesOwnerOnlyAtTheNextWrite) {
  test::TemporaryFolder folder;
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
  const std::string file = folder.write("plain", "x");
  KeychainStore store(file + "/keychain");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(store.setData("id", "value"));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.rfind("GX: keychain: cannot", 0), 0u) << log;
  EXPECT_EQ(store.data("id"), "");
}

TEST(KeychainStoreTest, FileLargerThanAStoreCanUseIsRefusedAndKept) {
  test::TemporaryFolder folder;
  const std::string path = folder.write("keychain", "id\t\told\n");
  ASSERT_EQ(truncate(path.c_str(), (off_t{1} << 20) + 1), 0);  // then zeros, sparse
  KeychainStore store(path);
  testing::internal::CaptureStdout();
  EXPECT_EQ(store.data("id"), "");
  EXPECT_FALSE(store.setData("id", "new"));
  const std::string line =
      "GX: keychain: cannot read " + path + ": 1048577 bytes, over the 1048576 this kind of file can use\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), line + line);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, (off_t{1} << 20) + 1) << "the file is left as it was";
}

}  // namespace
}  // namespace gx
