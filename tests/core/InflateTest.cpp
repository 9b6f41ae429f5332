/*
 * Compresses known bytes, inflates them from memory or from a file, and compares the length, the
 * bytes and the log. Two helpers wrap the engine calls, copy the output into a string and release
 * the buffer, so the tests handle plain values. The two paths differ in their contract: a failed
 * memory call returns 0 and its buffer is released with delete[], while a failed file call returns
 * -1 and its buffer is released with free. Both must null the buffer on failure and log a line
 * with their own prefix.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/support/Inflate.h"
#include "support/CompressedFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

using test::deflateBytes;
using test::gzipBytes;
using test::patternBytes;

struct Inflated {
  int length;
  std::string bytes;  // "<null>" when the buffer is null
  std::string log;
};

Inflated inflateMemory(const std::string& in, unsigned int hint, unsigned int limit = kCCInflateDefaultLimit) {
  unsigned char* out = reinterpret_cast<unsigned char*>(1);  // must be overwritten
  testing::internal::CaptureStdout();
  const int length = ccInflateMemoryWithHint(reinterpret_cast<const unsigned char*>(in.data()),
                                             static_cast<unsigned int>(in.size()), &out, hint, limit);
  // The string copies exactly the returned number of bytes, so zero bytes inside the content
  // survive, and the copy is complete before the buffer is released.
  Inflated result{length, out != nullptr ? std::string(reinterpret_cast<char*>(out), length) : "<null>",
                  testing::internal::GetCapturedStdout()};
  delete[] out;
  return result;
}

Inflated inflateFile(const std::string& path, unsigned int limit = kCCInflateDefaultLimit) {
  unsigned char* out = reinterpret_cast<unsigned char*>(1);
  testing::internal::CaptureStdout();
  const int length = ccInflateGZipFile(path.c_str(), &out, limit);
  Inflated result{length, out != nullptr ? std::string(reinterpret_cast<char*>(out), length) : "<null>",
                  testing::internal::GetCapturedStdout()};
  // This must stay free: the file path does not hand out a new[] buffer as the memory path does.
  std::free(out);
  return result;
}

TEST(InflateMemoryTest, InflatesZlibAndGzipWhateverTheHint) {
  const std::string content = patternBytes(100000);
  for (const std::string& packed : {deflateBytes(content), gzipBytes(content)}) {
    // The hint is only a starting size. The values cover none, far too small, exact and ten times
    // too large for 100000 bytes, and the result must not depend on it.
    for (unsigned int hint : {0u, 1u, 4096u, 100000u, 1000000u}) {
      SCOPED_TRACE(hint);
      const Inflated result = inflateMemory(packed, hint);
      EXPECT_EQ(result.length, 100000);
      EXPECT_TRUE(result.bytes == content);
      EXPECT_EQ(result.log, "");
    }
  }
}

TEST(InflateMemoryTest, DefaultHintServesLargeOutput) {
  const std::string content = patternBytes(1000000);
  const std::string packed = deflateBytes(content);
  unsigned char* out = nullptr;
  const int length = ccInflateMemory(reinterpret_cast<const unsigned char*>(packed.data()),
                                     static_cast<unsigned int>(packed.size()), &out);
  // Stops the test on a wrong length, before that length is used to build a string from the
  // buffer.
  ASSERT_EQ(length, 1000000);
  EXPECT_TRUE(std::string(reinterpret_cast<char*>(out), length) == content);
  delete[] out;
}

TEST(InflateMemoryTest, FailsWithALogLineOnBadInput) {
  const std::string content = patternBytes(50000);
  const std::string packed = deflateBytes(content);
  // 8 MiB of zeros deflate to a very small input, so the input size gives no warning of the output
  // size.
  const std::string bomb = deflateBytes(std::string(8 * 1024 * 1024, '\0'));
  struct Case {
    const char* what;
    std::string input;
    unsigned int hint;
    unsigned int limit;
    const char* logged;
  };
  // Cutting 4 bytes removes the zlib checksum: all 50000 bytes can be produced, yet the stream has
  // no proper end and must still fail. The 8 MiB case starts from a hint of 4096 and has to be
  // stopped while the output grows past 1 MiB. The last case allows 49999 bytes for 50000.
  const Case cases[] = {
      {"plain text", "not a compressed stream at all", 64, kCCInflateDefaultLimit, "not a zlib or gzip stream"},
      {"empty input", "", 64, kCCInflateDefaultLimit, "truncated"},
      {"truncated zlib", packed.substr(0, packed.size() / 2), 64, kCCInflateDefaultLimit, "truncated"},
      {"truncated, exact hint", packed.substr(0, packed.size() - 4), 50000, kCCInflateDefaultLimit,
       "truncated"},
      {"corrupted checksum", packed.substr(0, packed.size() - 1) + "\x01", 50000, kCCInflateDefaultLimit,
       "not a zlib or gzip stream"},
      {"beyond the caller's limit", bomb, 4096, 1024 * 1024, "exceeds the limit"},
      {"one byte beyond", packed, 49999, 49999, "exceeds the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Inflated result = inflateMemory(c.input, c.hint, c.limit);
    EXPECT_EQ(result.length, 0);
    EXPECT_EQ(result.bytes, "<null>");
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the log begins with the prefix.
    EXPECT_EQ(result.log.rfind("GX: inflate: ", 0), 0u) << result.log;
    EXPECT_NE(result.log.find(c.logged), std::string::npos) << result.log;
  }
}

TEST(InflateMemoryTest, ExactLimitIsEnough) {
  const std::string content = patternBytes(50000);
  // The limit is inclusive: 50000 bytes pass with a limit of 50000, the counterpart of the failing
  // 49999 case above.
  const Inflated result = inflateMemory(deflateBytes(content), 50000, 50000);
  EXPECT_EQ(result.length, 50000);
  EXPECT_TRUE(result.bytes == content);
}

TEST(InflateGZipFileTest, ReadsGzipAndPlainFiles) {
  test::TemporaryFolder folder;
  const std::string content = patternBytes(3 * 1024 * 1024 + 17);  // past two growth steps
  // The second file is not compressed at all; its bytes must come back unchanged through the same
  // call.
  for (const std::string& path : {folder.write("a.gz", gzipBytes(content)), folder.write("b.bin", content)}) {
    SCOPED_TRACE(path);
    const Inflated result = inflateFile(path);
    EXPECT_EQ(result.length, static_cast<int>(content.size()));
    EXPECT_TRUE(result.bytes == content);
    EXPECT_EQ(result.log, "");
  }
  // The file path treats its limit as inclusive too.
  const Inflated exact = inflateFile(folder.write("c.gz", gzipBytes(content)),
                                     static_cast<unsigned int>(content.size()));
  EXPECT_EQ(exact.length, static_cast<int>(content.size()));
}

TEST(InflateGZipFileTest, FailsWithALogLine) {
  test::TemporaryFolder folder;
  const std::string packed = gzipBytes(patternBytes(200000));
  struct Case {
    const char* what;
    std::string path;
    unsigned int limit;
    const char* logged;
  };
  // The missing path is only composed, never written. The limit of 199999 is one byte short of the
  // 200000 that the intact file inflates to.
  const Case cases[] = {
      {"missing", folder / "missing.gz", kCCInflateDefaultLimit, "cannot open"},
      {"truncated", folder.write("t.gz", packed.substr(0, packed.size() / 2)), kCCInflateDefaultLimit,
       "corrupt or truncated"},
      {"beyond the limit", folder.write("l.gz", packed), 199999, "exceeds the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Inflated result = inflateFile(c.path, c.limit);
    // Even where part of the data could be inflated, as with the truncated file, the caller gets
    // -1 and no buffer, not a partial result.
    EXPECT_EQ(result.length, -1);
    EXPECT_EQ(result.bytes, "<null>");
    EXPECT_EQ(result.log.rfind("GX: gzip: ", 0), 0u) << result.log;
    EXPECT_NE(result.log.find(c.logged), std::string::npos) << result.log;
  }
}

}  // namespace
}  // namespace gx
