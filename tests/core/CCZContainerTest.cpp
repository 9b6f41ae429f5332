/*
 * Packs known bytes into CCZ containers, writes them to a temporary folder and reads them back
 * through the engine, comparing length, bytes and log output. Enciphered containers are made with
 * the engine's own decoding routine, because applying it twice restores the input. The key and
 * initial block outlive a single call, so they must be set before a container is enciphered or
 * read; the fixture does this before each of its tests. The last two tests look at the key stream
 * itself by running it over zero words.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/CCFileUtils.h"
#include "engine/core/support/CCZContainer.h"
#include "support/CompressedFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

using test::cczBytes;
using test::kTestKey;
using test::patternBytes;

void useTestKey() {
  ccSetPvrEncryptionKey(kTestKey[0], kTestKey[1], kTestKey[2], kTestKey[3]);
  ccSetPvrEncryptionInitialBlock(test::testKeyBlock().data());
}

// Enciphers a container in place, as the tool that makes them does.
std::string encipher(std::string file) {
  // The first 12 bytes stay readable, and only whole words after them are enciphered. A 30-byte
  // file gives (30 - 12) / 4 = 4 words, and its last 2 bytes stay as they are. The file must hold
  // at least 12 bytes, or the unsigned subtraction wraps.
  std::vector<unsigned int> words((file.size() - 12) / 4);
  std::memcpy(words.data(), file.data() + 12, words.size() * 4);
  ccDecodeCCZpPayload(words.data(), static_cast<int>(words.size()));
  std::memcpy(file.data() + 12, words.data(), words.size() * 4);
  return file;
}

struct Read {
  int length;
  std::string bytes;
  std::string log;
};

Read readCCZ(const std::string& path) {
  // A non-null marker that is never a real buffer: a failing read must set it to null itself for
  // the "<null>" result to appear.
  unsigned char* out = reinterpret_cast<unsigned char*>(1);
  testing::internal::CaptureStdout();
  const int length = ccInflateCCZFile(path.c_str(), &out);
  // The length is used only with a non-null buffer. A failed read returns -1, which would turn
  // into a huge string size.
  Read result{length, out != nullptr ? std::string(reinterpret_cast<char*>(out), length) : "<null>",
              testing::internal::GetCapturedStdout()};
  // The bytes have been copied into the result by now. The buffer is released with free, not
  // delete[], and freeing null after a failed read does nothing.
  std::free(out);
  return result;
}

class CCZContainerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Purging comes first so that the popup setting lands on the instance the test will use.
    CCFileUtils::purgeSharedFileUtils();
    CCFileUtils::sharedFileUtils()->setPopupNotify(false);
    useTestKey();
  }
  void TearDown() override {
    CCFileUtils::sharedFileUtils()->setPopupNotify(true);
    CCFileUtils::purgeSharedFileUtils();
  }
  test::TemporaryFolder m_folder;
};

TEST_F(CCZContainerTest, PlainAndEncipheredContainersRoundTrip) {
  struct Case {
    const char* what;
    std::string content;
    bool enciphered;
    uint16_t version;
  };
  const Case cases[] = {
      {"plain v0", patternBytes(4096), false, 0},
      {"plain v2", patternBytes(300000), false, 2},
      {"enciphered, short", "0123456789abcdef", true, 0},
      {"enciphered, past 512 words", patternBytes(300000), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = cczBytes(c.content, c.enciphered ? "CCZp" : "CCZ!", 0, c.version);
    if (c.enciphered) {
      const std::string plain = file;
      file = encipher(file);
      ASSERT_NE(file.substr(12, 4), plain.substr(12, 4));  // the length field is enciphered too
      // The magic and version must stay in the clear, since the reader needs them to tell how to
      // treat the rest.
      ASSERT_EQ(file.substr(0, 12), plain.substr(0, 12));
    }
    const Read result = readCCZ(m_folder.write("tex.pvr.ccz", file));
    EXPECT_EQ(result.length, static_cast<int>(c.content.size()));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing up to 300000 bytes.
    EXPECT_TRUE(result.bytes == c.content);
    EXPECT_EQ(result.log, "");
  }
}

TEST_F(CCZContainerTest, RejectsBadContainersQuicklyWithALogLine) {
  const std::string content = patternBytes(5000);
  const std::string good = cczBytes(content);
  struct Case {
    const char* what;
    std::string file;
    const char* logged;
  };
  // The header is 16 bytes, so 15 is the longest input that is too short. A claim of 1 GiB for
  // 5000 bytes of content is refused as implausible, while claims of 5001 and 4999 are found wrong
  // only by inflating. The 13-byte string needs its explicit length because the literal contains
  // zero bytes.
  const Case cases[] = {
      {"10 bytes", good.substr(0, 10), "shorter than the header"},
      {"15 bytes", good.substr(0, 15), "shorter than the header"},
      {"enciphered, 13 bytes", std::string("CCZp\0\0\0\0\0\0\0\0\0", 13), "shorter than the header"},
      {"version 3", cczBytes(content, "CCZ!", 0, 3), "unsupported version"},
      {"enciphered version 1", cczBytes(content, "CCZp", 0, 1), "unsupported version"},
      {"compression type 1", cczBytes(content, "CCZ!", 1, 0), "unsupported compression type"},
      {"PVR file", "PVR!" + good.substr(4), "not a CCZ container"},
      {"claims 1 GiB", cczBytes(content, "CCZ!", 0, 2, 1ll << 30), "claims more data"},
      {"claims more than it holds", cczBytes(content, "CCZ!", 0, 2, 5001), "does not inflate"},
      {"claims less than it holds", cczBytes(content, "CCZ!", 0, 2, 4999), "does not inflate"},
      {"truncated payload", good.substr(0, good.size() - 10), "does not inflate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read result = readCCZ(m_folder.write("bad.ccz", c.file));
    EXPECT_EQ(result.length, -1);
    EXPECT_EQ(result.bytes, "<null>");
    EXPECT_NE(result.log.find("GX: CCZ: "), std::string::npos) << result.log;
    EXPECT_NE(result.log.find(c.logged), std::string::npos) << result.log;
    // The enciphered cases here fail on their size or version, so the log must not blame the key.
    EXPECT_EQ(result.log.find("key may be wrong"), std::string::npos) << result.log;
  }
}

TEST_F(CCZContainerTest, MissingFileFails) {
  const Read result = readCCZ(m_folder / "none.ccz");
  EXPECT_EQ(result.length, -1);
  EXPECT_EQ(result.bytes, "<null>");
}

TEST_F(CCZContainerTest, AnotherKeyCannotReadTheContainer) {
  const std::string path = m_folder.write("k.ccz", encipher(cczBytes(patternBytes(3000), "CCZp", 0, 0)));
  // The container was enciphered under the fixture's key; flipping one bit of the last key word is
  // enough to make it unreadable.
  ccSetPvrEncryptionKey(kTestKey[0], kTestKey[1], kTestKey[2], kTestKey[3] ^ 1u);
  const Read wrong = readCCZ(path);
  EXPECT_EQ(wrong.length, -1);
  EXPECT_NE(wrong.log.find("(it is enciphered: the container key may be wrong)"), std::string::npos) << wrong.log;
  // Reading the same file again shows that the file was good and that setting a key replaces the
  // stream of the previous one.
  ccSetPvrEncryptionKey(kTestKey[0], kTestKey[1], kTestKey[2], kTestKey[3]);
  EXPECT_EQ(readCCZ(path).length, 3000);
}

// The key stream is XXTEA of the initial block under the key; these words
// were computed by an independent implementation checked against the
// published vector (zero key, block {0, 0} -> {0x053704ab, 0x575d8c80}).
TEST_F(CCZContainerTest, KeyStreamTouchesTheLeadingWordsAndEvery64thAfter) {
  // Zero words come out as the key stream itself, so the expected values below are stream words.
  std::vector<unsigned int> words(2000, 0);
  ccDecodeCCZpPayload(words.data(), static_cast<int>(words.size()));
  EXPECT_EQ(words[0], 0xe41c3eebu);
  EXPECT_EQ(words[1], 0xdb989733u);
  EXPECT_EQ(words[511], 0x49f69652u);
  EXPECT_EQ(words[512], 0x5b2b2771u);
  EXPECT_EQ(words[576], 0xc5d4dbcbu);
  // After word 512 only multiples of 64 change: 512, 576 and so on up to 1984. Every word between
  // them must still be zero.
  for (size_t i = 512; i < words.size(); ++i) {
    if (i % 64 != 0) {
      ASSERT_EQ(words[i], 0u) << i;
    }
  }
  // A second pass cancels the first, the property that encipher relies on.
  ccDecodeCCZpPayload(words.data(), static_cast<int>(words.size()));
  EXPECT_EQ(words, std::vector<unsigned int>(2000, 0));
}

TEST(CCZKeyStreamTest, StreamWrapsAfter1024Words) {
  // This test does not use the fixture, so it has to set the key itself.
  useTestKey();
  // 512 leading words plus 512 every-64th words of a long payload use the
  // stream's 1024 words once; the next one starts again at the first.
  const int count = 512 + 513 * 64;
  std::vector<unsigned int> words(count, 0);
  ccDecodeCCZpPayload(words.data(), count);
  // Tail word k sits at 512 + k * 64 and takes stream word 512 + k. For k = 512 that is 1024,
  // which wraps to 0; k = 511 takes the last one, 1023.
  EXPECT_EQ(words[512 + 512 * 64], words[0]);
  EXPECT_EQ(words[512 + 511 * 64], 0x21dd08ecu);
}

}  // namespace
}  // namespace gx
