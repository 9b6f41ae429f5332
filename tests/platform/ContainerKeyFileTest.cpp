/*
 * Checks that a container key is loaded from a text file of hexadecimal words, and refused when
 * the file is malformed, too large or absent. The tests build their text with one helper, write it
 * to a temporary folder and observe the result through the decoder's output, the return value or
 * captured stdout. The installed key is state shared by the whole process, so it carries over from
 * one test to the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/support/CCZContainer.h"
#include "engine/platform/linux/ContainerKeyFile.h"
#include "support/CompressedFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

// Puts four key words before the block, then cuts or zero-pads the list to exactly `words`
// entries, so 1027 and 1029 miss the accepted 1028 by one either way.
std::string keyFileText(size_t words) {
  std::string text = "# test key, then the initial block\n";
  std::vector<unsigned int> all(test::kTestKey, test::kTestKey + 4);
  const std::vector<unsigned int> block = test::testKeyBlock();
  all.insert(all.end(), block.begin(), block.end());
  all.resize(words, 0);
  char word[16];
  for (size_t i = 0; i < all.size(); ++i) {
    // Even entries are prefixed and padded, odd ones bare: the value 10 is written 0x0000000a or
    // a, so one load covers both spellings.
    std::snprintf(word, sizeof(word), i % 2 == 0 ? "0x%08x" : "%x", all[i]);
    text += word;
    // A separator follows the last word too: with 1028 words, index 1027 leaves remainder 3 and
    // the text ends in a comma and a space.
    text += i % 8 == 7 ? "\n" : ", ";
  }
  return text;
}

TEST(ContainerKeyFileTest, LoadsKeyAndBlockThatDecipherContainers) {
  test::TemporaryFolder folder;
  // Leave a different key in place first, so the load must replace it.
  ccSetPvrEncryptionKey(1, 2, 3, 4);
  ASSERT_TRUE(loadContainerKeyFile(folder.write("key.txt", keyFileText(1028)).c_str()));
  // Deciphering zeros leaves the key's stream itself in the words, so the first one can be
  // compared with a constant.
  std::vector<unsigned int> words(600, 0);
  ccDecodeCCZpPayload(words.data(), static_cast<int>(words.size()));
  EXPECT_EQ(words[0], 0xe41c3eebu);  // the test key's stream
  EXPECT_TRUE(ccHasPvrEncryptionKey());
}

TEST(ContainerKeyFileTest, AFileSavedWithAByteOrderMarkLoads) {
  test::TemporaryFolder folder;
  // Without this, a key left by an earlier test could satisfy the check below even if the load
  // installed nothing.
  ccSetPvrEncryptionKey(1, 2, 3, 4);
  ASSERT_TRUE(loadContainerKeyFile(folder.write("key.txt", "\xEF\xBB\xBF" + keyFileText(1028)).c_str()));
  std::vector<unsigned int> words(600, 0);
  ccDecodeCCZpPayload(words.data(), static_cast<int>(words.size()));
  EXPECT_EQ(words[0], 0xe41c3eebu);  // the test key's stream
}

TEST(ContainerKeyFileTest, RejectsMalformedFilesWithoutLoggingTheirContent) {
  test::TemporaryFolder folder;
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"too few words", keyFileText(1027)},
      {"too many words", keyFileText(1029)},
      {"not hexadecimal", "0x0123456z " + keyFileText(1027)},
      {"more than 32 bits", "123456789 " + keyFileText(1027)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loadContainerKeyFile(folder.write("key.txt", c.text).c_str()));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GX: container key: "), std::string::npos);
    EXPECT_EQ(log.find("01234567"), std::string::npos);
  }
  testing::internal::CaptureStdout();
  EXPECT_FALSE(loadContainerKeyFile((folder / "missing.txt").c_str()));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot read"), std::string::npos);
  // Sparse, a byte over the bound: refused on its size, never read.
  const std::string huge = folder.write("huge.txt", "");
  // Extends the empty file to 256 * 1024 + 1 = 262145 bytes without writing any data.
  ASSERT_EQ(truncate(huge.c_str(), (off_t{256} << 10) + 1), 0);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(loadContainerKeyFile(huge.c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: container key: cannot read " + huge +
                                                        ": 262145 bytes, over the 262144 this kind of file can use\n");
}

TEST(ContainerKeyFileTest, EnvironmentNamesTheFile) {
  test::TemporaryFolder folder;
  // Clears any value inherited from the shell, which would otherwise decide the first check.
  unsetenv("GX_CCZ_KEY_FILE");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(loadContainerKeyFromEnvironment());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX_CCZ_KEY_FILE is not set"), std::string::npos);
  setenv("GX_CCZ_KEY_FILE", folder.write("key.txt", keyFileText(1028)).c_str(), 1);
  EXPECT_TRUE(loadContainerKeyFromEnvironment());
  unsetenv("GX_CCZ_KEY_FILE");
}

}  // namespace
}  // namespace gx
